// A library with its own copy of the configuration reader, as each module of the program links
// one: the tests load it beside the copy in their own program.
#include <windows.h>

#include <cstring>

#include "toolkit/HallConfig.h"

// Url of Provider/name in dataDir's App.config, read by this library's copy, into url (size
// bytes with the terminator); the length of the whole Url.
extern "C" __declspec(dllexport) int ReadProviderUrlInModule(const char* dataDir, const char* name, char* url, int size)
{
    const CString text = CHallConfig(dataDir, dataDir, dataDir).ReadProviderUrl(name);
    if (size > 0) {
        const int copied = text.GetLength() < size ? text.GetLength() : size - 1;
        std::memcpy(url, text.GetString(), static_cast<size_t>(copied));
        url[copied] = '\0';
    }
    return text.GetLength();
}
