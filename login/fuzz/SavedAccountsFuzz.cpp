// libFuzzer target over the saved-account document as it is read from Profiles.xml: whatever the
// file holds, listing the accounts, opening their passwords (the protected form and the old
// coded one) and saving an account again keep the list's rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "SavedAccounts.h"
#include "common/XML.h"

namespace {

// Stands in for the system's protection: the stored text is the clear text, so whatever the file
// holds after the prefix opens as itself.
BOOL Keep(const char* in, CString& out)
{
    out = in;
    return TRUE;
}
const TPasswordCodec kCodec{Keep, Keep};

CXMLElement* LastEntry(CXMLElement* logonInfo)
{
    const std::vector<CXMLElement*> entries = ListSavedAccounts(logonInfo);
    return entries.empty() ? nullptr : entries.back();
}

bool HasAccount(CXMLElement* logonInfo, const char* account)
{
    for (CXMLElement* entry : ListSavedAccounts(logonInfo))
        if (entry->GetAttribute("UserName")->GetValue().CompareNoCase(account) == 0) return true;
    return false;
}

void CheckSaved(CXMLElement* root, const char* account, bool known)
{
    CXMLElement* container = SavedAccountContainer(root, false);
    const int before = container ? container->GetElementCount() : 0;
    CXMLElement* entry = SaveAccountEntry(root, account, "pass1234", true, kCodec);
    container = SavedAccountContainer(root, false);
    if (!entry || !container || LastEntry(root) != entry) std::abort();
    // A known name moves without dropping anyone; a new one leaves at most 16 children.
    if (known && container->GetElementCount() != before) std::abort();
    if (!known && container->GetElementCount() > kMaxSavedAccounts) std::abort();
    bool rewritten = false;
    if (ReadSavedPassword(entry, kCodec, rewritten) != "pass1234" || rewritten) std::abort();
}

// What is read whole out of a file that does not read as a document: at most 16 entries, each
// with a name, in a document that reads back as itself once written (the text is the file's
// bytes, UTF-8, read as a file is).
void CheckSalvage(const uint8_t* data, size_t size)
{
    std::unique_ptr<CXMLElement> kept(SalvageSavedAccounts(reinterpret_cast<const char*>(data), size));
    if (!kept) return;
    CXMLElement* container = SavedAccountContainer(kept.get(), false);
    if (!container || container->GetElementCount() < 1 || container->GetElementCount() > kMaxSavedAccounts) std::abort();
    if (ListSavedAccounts(kept.get()).size() != static_cast<size_t>(container->GetElementCount())) std::abort();
    CString text = kept->ToString(TRUE, TRUE);
    std::vector<BYTE> written(text.GetString(), text.GetString() + text.GetLength());
    std::unique_ptr<CXMLElement> again(
        CXMLElement::FromBytes(written.data(), static_cast<DWORD>(written.size()), TRUE));
    if (!again || !again->Equals(kept.get())) std::abort();
    CheckSaved(kept.get(), "fuzz-new-account-name", HasAccount(kept.get(), "fuzz-new-account-name"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckSalvage(data, size);
    std::vector<BYTE> bytes(data, data + size);
    std::unique_ptr<CXMLElement> root(CXMLElement::FromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), FALSE));
    if (!root) return 0;
    for (CXMLElement* entry : ListSavedAccounts(root.get())) {
        bool rewritten = false;
        const CString password = ReadSavedPassword(entry, kCodec, rewritten);
        // An old coded password opens into the 32-byte field or not at all.
        if (rewritten && (password.IsEmpty() || password.GetLength() > 31)) std::abort();
    }
    if (CXMLElement* last = LastEntry(root.get())) {
        const CString name = last->GetAttribute("UserName")->GetValue();
        CheckSaved(root.get(), name, true);
    }
    const char* fresh = "fuzz-new-account-name";
    CheckSaved(root.get(), fresh, HasAccount(root.get(), fresh));
    return 0;
}
