// libFuzzer target: any wide text through the part-name rule. An accepted name must be one
// that cannot leave the Show folder, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "avatarshow/PartName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two bytes a character, as UTF-16 code units.
    std::vector<wchar_t> name;
    for (size_t i = 0; i + 1 < size; i += 2)
        name.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    name.push_back(0);
    if (!avatarshow::IsBarePngName(name.data()))
        return 0;
    const wchar_t* text = name.data();
    if (std::wcschr(text, L'\\') || std::wcschr(text, L'/') || std::wcschr(text, L':') || std::wcsstr(text, L".."))
        std::abort();
    const size_t length = std::wcslen(text);
    if (length < 5 || text[length - 4] != L'.')
        std::abort();
    return 0;
}
