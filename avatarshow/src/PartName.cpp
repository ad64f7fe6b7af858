/*
 * Decides by the text alone, without touching the disk. The suffix is tested first, then the
 * characters are scanned, and a null name is refused before its length is taken.
 */
#include "avatarshow/PartName.h"

#include <cwchar>

namespace avatarshow {

namespace {

bool EndsWithPng(const wchar_t* name, size_t length)
{
    static const wchar_t kSuffix[] = L".png";
    const size_t suffixLength = 4;
    if (length <= suffixLength)
        return false;
    // For "HAT.PNG" the length is 7, so the tail starts at index 3 and folds to ".png".
    const wchar_t* tail = name + length - suffixLength;
    for (size_t i = 0; i < suffixLength; ++i) {
        wchar_t c = tail[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != kSuffix[i])
            return false;
    }
    return true;
}

}  // namespace

bool IsBarePngName(const wchar_t* name)
{
    if (!name)
        return false;
    const size_t length = std::wcslen(name);
    if (!EndsWithPng(name, length))
        return false;
    for (size_t i = 0; i < length; ++i) {
        const wchar_t c = name[i];
        if (c == L'\\' || c == L'/' || c == L':' || c < 0x20)
            return false;
        if (c == L'.' && i + 1 < length && name[i + 1] == L'.')
            return false;
    }
    return true;
}

}  // namespace avatarshow
