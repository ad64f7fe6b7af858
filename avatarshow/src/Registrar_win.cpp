/*
 * Applies a table of registry entries in either direction. An entry's texts go through
 * ExpandRegistryText, then WriteEntry or RemoveEntry picks the registry calls by the entry's
 * action. Table order matters: an own key has to come before the entries beneath it, since writing
 * it deletes its whole tree.
 */
#include "Registrar_win.h"

#include <cwchar>

namespace avatarshow {

namespace {

// Removal treats a missing key or value as success, which lets an unregistration be repeated.
bool IsGone(LONG error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

LONG SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& data)
{
    HKEY handle = nullptr;
    LONG error = RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                                 &handle, nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    // REG_SZ data is sized in bytes with its final null: "Apartment" gives (9 + 1) * 2 = 20.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    error = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    RegCloseKey(handle);
    return error;
}

LONG MakeKey(HKEY root, const std::wstring& key)
{
    HKEY handle = nullptr;
    LONG error = RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr,
                                 &handle, nullptr);
    if (error == ERROR_SUCCESS)
        RegCloseKey(handle);
    return error;
}

LONG DeleteValue(HKEY root, const std::wstring& key, const wchar_t* name)
{
    HKEY handle = nullptr;
    LONG error = RegOpenKeyExW(root, key.c_str(), 0, KEY_SET_VALUE, &handle);
    if (error != ERROR_SUCCESS)
        return IsGone(error) ? ERROR_SUCCESS : error;
    error = RegDeleteValueW(handle, name);
    RegCloseKey(handle);
    return IsGone(error) ? ERROR_SUCCESS : error;
}

LONG DeleteTree(HKEY root, const std::wstring& key)
{
    // An empty key would be the root itself.
    if (key.empty())
        return ERROR_INVALID_PARAMETER;
    LONG error = RegDeleteTreeW(root, key.c_str());
    // RegDeleteTreeW may already have taken the key itself; this call then reports it missing,
    // which IsGone turns into success.
    if (error == ERROR_SUCCESS)
        error = RegDeleteKeyW(root, key.c_str());
    return IsGone(error) ? ERROR_SUCCESS : error;
}

LONG WriteEntry(const RegistryEntry& entry, const RegistrySubstitutions& substitutions)
{
    const std::wstring key = ExpandRegistryText(entry.key, substitutions);
    if (entry.action == RegistryAction::OwnKey) {
        LONG error = DeleteTree(entry.root, key);
        if (error != ERROR_SUCCESS)
            return error;
        // Without data there is no default value to set, but the key deleted above must still come
        // back.
        if (!entry.data)
            return MakeKey(entry.root, key);
    }
    // An own key with data gets here too, and SetText makes its key again while writing the value.
    return SetText(entry.root, key, entry.name, ExpandRegistryText(entry.data, substitutions));
}

LONG RemoveEntry(const RegistryEntry& entry, const RegistrySubstitutions& substitutions)
{
    const std::wstring key = ExpandRegistryText(entry.key, substitutions);
    if (entry.action == RegistryAction::OwnKey)
        return DeleteTree(entry.root, key);
    return DeleteValue(entry.root, key, entry.name);
}

}  // namespace

std::wstring ExpandRegistryText(const wchar_t* text, const RegistrySubstitutions& substitutions)
{
    std::wstring out;
    if (!text)
        return out;
    const size_t length = std::wcslen(text);
    for (size_t i = 0; i < length;) {
        bool replaced = false;
        for (const auto& [placeholder, value] : substitutions) {
            const size_t size = placeholder.size();
            // The size test keeps the comparison inside the remaining text. An empty placeholder
            // is passed over, because it would match without moving i on.
            if (size != 0 && size <= length - i && std::wcsncmp(text + i, placeholder.c_str(), size) == 0) {
                out += value;
                // In "CLSID\%CLSID%\ProgID" the match is at index 6, and i moves on by the
                // placeholder's 7 characters to 13, whatever the length of the value.
                i += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

LONG WriteRegistryEntries(const RegistryEntry* entries, size_t count, const RegistrySubstitutions& substitutions)
{
    for (size_t i = 0; i < count; ++i) {
        LONG error = WriteEntry(entries[i], substitutions);
        if (error != ERROR_SUCCESS)
            return error;
    }
    return ERROR_SUCCESS;
}

LONG RemoveRegistryEntries(const RegistryEntry* entries, size_t count, const RegistrySubstitutions& substitutions)
{
    LONG first = ERROR_SUCCESS;
    // The test comes before the step down, so the unsigned index runs from count - 1 to 0 and an
    // empty table does nothing.
    for (size_t i = count; i-- > 0;) {
        LONG error = RemoveEntry(entries[i], substitutions);
        if (error != ERROR_SUCCESS && first == ERROR_SUCCESS)
            first = error;
    }
    return first;
}

}  // namespace avatarshow
