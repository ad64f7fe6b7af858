/*
 * Keeps login entries as XML elements under one container, with document order standing for age:
 * the last child is the most recent. Saving puts an entry at the end, and listing returns the tail
 * of that order. Both the save path and the old-form read path store passwords through
 * StorePassword. Changes are made to the element tree; writing it to a file is left to the caller.
 */
#include "SavedAccounts.h"

#include <cstring>

#include "common/XML.h"
#include "common/XOREncrypt.h"

namespace {

const char kEntry[] = "UserItem";

// Leaves the entry with a prefixed protected password or with no Password attribute; a null or
// empty password, a missing Protect or a failing one all take the second way.
void StorePassword(CXMLElement* entry, const char* password, const TPasswordCodec& codec)
{
    CString stored;
    if (password && *password && codec.Protect && codec.Protect(password, stored))
        entry->AddAttribute("Password", CString(SAVED_PASSWORD_PREFIX) + stored);
    else
        entry->DeleteAttribute("Password");
}

CXMLElement* FindByName(CXMLElement* container, const char* account)
{
    POSITION pos = container->GetElementIterator();
    while (pos) {
        CXMLElement* entry = container->GetNextElement(pos);
        CXMLAttribute* name = entry->GetAttribute("UserName");
        if (name && name->GetValue().CompareNoCase(account) == 0) return entry;
    }
    return nullptr;
}

}  // namespace

CXMLElement* SavedAccountContainer(CXMLElement* logonInfo, bool create)
{
    if (!logonInfo) return nullptr;
    return create ? logonInfo->GetElementByName(kEntry, TRUE) : logonInfo->GetElementByName(kEntry);
}

std::vector<CXMLElement*> ListSavedAccounts(CXMLElement* logonInfo)
{
    std::vector<CXMLElement*> entries;
    CXMLElement* container = SavedAccountContainer(logonInfo, false);
    if (!container) return entries;
    POSITION pos = container->GetElementIterator();
    while (pos) {
        CXMLElement* entry = container->GetNextElement(pos);
        if (entry->GetAttribute("UserName")) entries.push_back(entry);
    }
    // Trims the returned vector, not the document: of 20 named entries the first 4 are left out.
    if (entries.size() > static_cast<size_t>(kMaxSavedAccounts))
        entries.erase(entries.begin(), entries.end() - kMaxSavedAccounts);
    return entries;
}

CXMLElement* SaveAccountEntry(CXMLElement* logonInfo, const char* account, const char* password, bool lockMachine,
                              const TPasswordCodec& codec)
{
    CXMLElement* container = SavedAccountContainer(logonInfo, true);
    if (!container) return nullptr;
    container->AddAttribute("License", "1");
    // The search comes before the eviction loop, so saving a known name in a full list drops
    // nothing; a new one takes it from 16 to 15 and back to 16.
    CXMLElement* entry = FindByName(container, account ? account : "");
    if (entry) {
        entry->Detach();
        container->AddElement(entry);
    } else {
        while (container->GetElementCount() >= kMaxSavedAccounts) container->GetFirstElement()->Delete();
        entry = container->AddElement(kEntry);
    }
    entry->AddAttribute("UserName", account ? account : "");
    StorePassword(entry, password, codec);
    if (lockMachine)
        entry->AddAttribute("LockMach", "1");
    else
        entry->DeleteAttribute("LockMach");
    return entry;
}

CString ReadSavedPassword(CXMLElement* entry, const TPasswordCodec& codec, bool& rewritten)
{
    rewritten = false;
    CXMLAttribute* attribute = entry ? entry->GetAttribute("Password") : nullptr;
    if (!attribute) return CString();
    CString stored = attribute->GetValue();
    const size_t prefix = std::strlen(SAVED_PASSWORD_PREFIX);
    CString clear;
    if (stored.Left(static_cast<int>(prefix)) == SAVED_PASSWORD_PREFIX) {
        // A protected password that does not open reads as empty, and its stored text is left as
        // it is.
        if (!codec.Unprotect || !codec.Unprotect(stored.Mid(static_cast<int>(prefix)), clear)) return CString();
        return clear;
    }
    char old[32] = {};
    if (CXOREncrypt::CrevasseData(stored, old, sizeof old) == 0 || old[0] == '\0') return CString();
    clear = old;
    // If protecting fails here, the old attribute is removed, yet the clear password is still
    // returned and rewritten is set, because the entry changed either way.
    StorePassword(entry, clear, codec);
    rewritten = true;
    return clear;
}
