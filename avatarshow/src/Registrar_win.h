// The plug-in's own registrar: registry entries described by a table, written by registration
// and taken away by unregistration, with %NAME% placeholders filled in from a list.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace avatarshow {

enum class RegistryAction {
    // A key that registration deletes with its subkeys and writes anew, and that
    // unregistration deletes with its subkeys; data (when given) is its default value.
    OwnKey,
    // A value written under a key (made when missing); unregistration deletes the value only
    // and leaves the keys, which others may share. A null name is the key's default value.
    Value,
};

struct RegistryEntry {
    HKEY root;
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* data;
    RegistryAction action;
};

// Placeholders and what they stand for ({L"%MODULE%", path}, ...).
using RegistrySubstitutions = std::vector<std::pair<std::wstring, std::wstring>>;

// The text with each placeholder replaced, in one pass from left to right: what a
// substitution put in is not looked at again (a path may hold a percent sign).
std::wstring ExpandRegistryText(const wchar_t* text, const RegistrySubstitutions& substitutions);

// Writes the entries in order; stops at the first failure and gives its Win32 error code.
LONG WriteRegistryEntries(const RegistryEntry* entries, size_t count, const RegistrySubstitutions& substitutions);

// Takes the entries away in reverse order; what is already gone counts as taken away. Gives
// the first Win32 error met (ERROR_SUCCESS when all went).
LONG RemoveRegistryEntries(const RegistryEntry* entries, size_t count, const RegistrySubstitutions& substitutions);

}  // namespace avatarshow
