#include "SavedAccounts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/XML.h"
#include "common/XOREncrypt.h"

namespace {

// A reversible stand-in for the system's protection: the text reversed.
BOOL Protect(const char* clear, CString& stored)
{
    std::string text(clear);
    if (text == "unprotectable") return FALSE;
    stored = CString(std::string(text.rbegin(), text.rend()));
    return TRUE;
}
BOOL Unprotect(const char* stored, CString& clear)
{
    std::string text(stored);
    if (text == "broken") return FALSE;
    clear = CString(std::string(text.rbegin(), text.rend()));
    return TRUE;
}
const TPasswordCodec kCodec{Protect, Unprotect};

std::unique_ptr<CXMLElement> NewDocument() { return std::make_unique<CXMLElement>(nullptr, "LogonInfo"); }

std::string Names(CXMLElement* logonInfo)
{
    std::string names;
    for (CXMLElement* entry : ListSavedAccounts(logonInfo)) names += std::string(entry->GetAttributeValue("UserName")) + " ";
    return names;
}

void Fill(CXMLElement* logonInfo, int count)
{
    for (int i = 0; i < count; ++i)
        SaveAccountEntry(logonInfo, ("user" + std::to_string(i)).c_str(), nullptr, false, kCodec);
}

TEST(SavedAccounts, SixteenEntriesAreKeptMostRecentLast)
{
    auto document = NewDocument();
    Fill(document.get(), 16);
    EXPECT_EQ(16u, ListSavedAccounts(document.get()).size());
    EXPECT_EQ("1", std::string(SavedAccountContainer(document.get(), false)->GetAttributeValue("License")));

    SaveAccountEntry(document.get(), "user16", nullptr, false, kCodec);  // a 17th distinct account
    auto entries = ListSavedAccounts(document.get());
    ASSERT_EQ(16u, entries.size());
    EXPECT_EQ("user1", std::string(entries.front()->GetAttributeValue("UserName")));
    EXPECT_EQ("user16", std::string(entries.back()->GetAttributeValue("UserName")));

    // Saving one of the 16 again moves it and drops nobody.
    SaveAccountEntry(document.get(), "USER5", nullptr, false, kCodec);
    entries = ListSavedAccounts(document.get());
    ASSERT_EQ(16u, entries.size());
    EXPECT_EQ("user1", std::string(entries.front()->GetAttributeValue("UserName")));
    EXPECT_EQ("USER5", std::string(entries.back()->GetAttributeValue("UserName")));
    EXPECT_EQ(std::string::npos, Names(document.get()).find("user5 "));
}

TEST(SavedAccounts, PasswordAndLockFollowTheBoxes)
{
    auto document = NewDocument();
    CXMLElement* entry = SaveAccountEntry(document.get(), "demo", "demo123", true, kCodec);
    EXPECT_EQ("DPAPI:321omed", std::string(entry->GetAttributeValue("Password")));
    EXPECT_EQ("1", std::string(entry->GetAttributeValue("LockMach")));
    bool rewritten = true;
    EXPECT_EQ("demo123", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_FALSE(rewritten);

    entry = SaveAccountEntry(document.get(), "Demo", nullptr, false, kCodec);  // boxes unchecked
    EXPECT_EQ(nullptr, entry->GetAttribute("Password"));
    EXPECT_EQ(nullptr, entry->GetAttribute("LockMach"));
    EXPECT_EQ("", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_EQ(1u, ListSavedAccounts(document.get()).size());

    // A password that cannot be protected is not stored at all, never in the clear.
    entry = SaveAccountEntry(document.get(), "demo", "unprotectable", false, kCodec);
    EXPECT_EQ(nullptr, entry->GetAttribute("Password"));
}

TEST(SavedAccounts, OldCodedPasswordIsReadOnceAndRewritten)
{
    auto document = NewDocument();
    CXMLElement* entry = SaveAccountEntry(document.get(), "demo", nullptr, false, kCodec);
    char code[256];
    ASSERT_GT(CXOREncrypt::EncryptData("old-secret", code, sizeof code), 0);
    entry->AddAttribute("Password", code);
    bool rewritten = false;
    EXPECT_EQ("old-secret", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_TRUE(rewritten);
    EXPECT_EQ("DPAPI:terces-dlo", std::string(entry->GetAttributeValue("Password")));
    EXPECT_EQ("old-secret", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_FALSE(rewritten);

    struct Row {
        const char* label;
        const char* stored;
    } rows[] = {{"old form that does not decode", "zz"}, {"protected form that does not open", "DPAPI:broken"}};
    for (const Row& row : rows) {
        entry->AddAttribute("Password", row.stored);
        EXPECT_EQ("", std::string(ReadSavedPassword(entry, kCodec, rewritten))) << row.label;
        EXPECT_FALSE(rewritten) << row.label;
    }
}

TEST(SavedAccounts, ListSkipsEntriesWithoutANameAndToleratesNoContainer)
{
    EXPECT_TRUE(ListSavedAccounts(nullptr).empty());
    auto document = NewDocument();
    EXPECT_TRUE(ListSavedAccounts(document.get()).empty());
    EXPECT_EQ(nullptr, SavedAccountContainer(document.get(), false));
    SavedAccountContainer(document.get(), true)->AddElement("UserItem")->AddAttribute("Other", "x");
    SaveAccountEntry(document.get(), "demo", nullptr, false, kCodec);
    EXPECT_EQ("demo ", Names(document.get()));
}

}  // namespace
