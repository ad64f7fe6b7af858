// Reading documents from files through the C library (the native build).
#include <cstdio>
#include <memory>
#include <vector>

#include "XMLInternal.h"
#include "common/XML.h"

CXMLElement* CXMLElement::FromFile(const char* pszPath, BOOL bHeader)
{
    if (!pszPath) return nullptr;
    // The deleter closes the file on every return below; it is not run when fopen gave null.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(pszPath, "rb"), &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    const long size = std::ftell(file.get());
    // A failed ftell gives -1. The upper limit is tested before any memory is taken for the
    // contents.
    if (size < 0 || size > static_cast<long>(xmlimpl::kMaxFileSize)) return nullptr;
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
    const size_t count = static_cast<size_t>(size);
    // The extra byte gives an empty file a buffer too; the count passed on leaves it out.
    std::vector<BYTE> bytes(count + 1);
    if (std::fread(bytes.data(), 1, count, file.get()) != count) return nullptr;
    return FromBytes(bytes.data(), static_cast<DWORD>(size), bHeader);
}
