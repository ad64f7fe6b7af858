// The saved accounts of the login view in the "LogonInfo" document (Profiles.xml):
//   <LogonInfo><UserItem License="1"><UserItem UserName=".." Password=".." LockMach="1"/>...
// oldest entry first, at most 16. Passwords are kept in the system's per-user protection
// (TPasswordCodec, DPAPI in the program) behind the prefix "DPAPI:"; a password in the old
// reversible hexadecimal form is still read, and rewritten in the protected form when read.
//   TPasswordCodec, SaveAccountEntry, ListSavedAccounts, ReadSavedPassword, SalvageSavedAccounts
#pragma once

#include <cstddef>
#include <vector>

#include "platform/CString.h"
#include "platform/Types.h"

class CXMLElement;

constexpr int kMaxSavedAccounts = 16;
#define SAVED_PASSWORD_PREFIX "DPAPI:"

// Turns a password into its stored text and back; FALSE when it cannot.
struct TPasswordCodec {
    BOOL (*Protect)(const char* clear, CString& stored);
    BOOL (*Unprotect)(const char* stored, CString& clear);
};

// The container element ("UserItem" under the root); created when create is set.
CXMLElement* SavedAccountContainer(CXMLElement* logonInfo, bool create);

// Saves the account as the most recent entry: an entry of the same name (without regard to
// case) is found first and moved to the end; only a new name drops the oldest entries to make
// room. The entry takes the name as given, the protected password (none when password is null,
// or when it cannot be protected: never the clear text), and LockMach="1" or none. The
// container gets License="1". Returns the entry.
CXMLElement* SaveAccountEntry(CXMLElement* logonInfo, const char* account, const char* password, bool lockMachine,
                              const TPasswordCodec& codec);

// The entries that carry a UserName, oldest first: the most recent kMaxSavedAccounts of them
// (a file written elsewhere may hold more; the list shows no more than the program keeps).
std::vector<CXMLElement*> ListSavedAccounts(CXMLElement* logonInfo);

// The entry's password: empty when it has none or it does not open. An old-form password is
// rewritten in the protected form (rewritten is then set; the caller saves the file).
CString ReadSavedPassword(CXMLElement* entry, const TPasswordCodec& codec, bool& rewritten);

// How much of an unreadable file SalvageSavedAccounts looks at: far more than 16 entries take.
constexpr size_t kSalvageBytes = 1024 * 1024;

// The entries that can be read whole from a saved-account file that does not read as a
// document (cut short, or holding more than the reader takes): each "UserItem" element written
// as one empty-element tag with a UserName, read on its own, in file order, the most recent
// kMaxSavedAccounts of them. Only the first kSalvageBytes of bytes are looked at; comments,
// processing instructions and CDATA sections are skipped, and a tag the end cuts is not taken.
// A new "LogonInfo" document holding them (its container with License="1" when the file's
// container said so), or null when none was found. bytes are the file's (UTF-8).
CXMLElement* SalvageSavedAccounts(const char* bytes, size_t length);
