// Reading documents from files through Win32 handles.
#include <vector>

#include "XMLInternal.h"
#include "common/XML.h"

CXMLElement* CXMLElement::FromFile(const char* pszPath, BOOL bHeader)
{
    if (!pszPath) return nullptr;
    // Shared read: a file that another program holds open for reading can still be read.
    HANDLE file = ::CreateFileA(pszPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    CXMLElement* root = FromFile(file, bHeader);
    ::CloseHandle(file);
    return root;
}

CXMLElement* CXMLElement::FromFile(HANDLE hFile, BOOL bHeader)
{
    LARGE_INTEGER size;
    if (hFile == INVALID_HANDLE_VALUE || !::GetFileSizeEx(hFile, &size)) return nullptr;
    if (size.QuadPart < 0 || size.QuadPart > static_cast<LONGLONG>(xmlimpl::kMaxFileSize)) return nullptr;
    const DWORD count = static_cast<DWORD>(size.QuadPart);
    std::vector<BYTE> bytes(static_cast<size_t>(count) + 1);
    DWORD total = 0;
    while (total < count) {
        DWORD read = 0;
        if (!::ReadFile(hFile, bytes.data() + total, count - total, &read, nullptr)) return nullptr;
        if (read == 0) break;  // the file shrank while it was read
        total += read;
    }
    return FromBytes(bytes.data(), total, bHeader);
}
