/*
 * Exercises the saved account list as an XML tree: a LogonInfo root, one UserItem container inside
 * it, and in that one UserItem per account, oldest first. Saving, listing and reading passwords
 * work directly on the tree, with a predictable codec in place of the system's. The later tests
 * turn the tree into file bytes and back, and recover entries from damaged bytes with
 * SalvageSavedAccounts, whose result is listed by the same functions.
 */
#include "SavedAccounts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/XML.h"
#include "common/XOREncrypt.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

// A reversible stand-in for the system's protection: the text reversed.
BOOL Protect(const char* clear, CString& stored)
{
    std::string text(clear);
    // One chosen word drives the failure path; any other text succeeds, so "demo123" is stored as
    // "321omed".
    if (text == "unprotectable") return FALSE;
    stored = CString(std::string(text.rbegin(), text.rend()));
    return TRUE;
}
BOOL Unprotect(const char* stored, CString& clear)
{
    std::string text(stored);
    // Reached with the stored text "DPAPI:broken", whose prefix is taken off before the codec is
    // called.
    if (text == "broken") return FALSE;
    clear = CString(std::string(text.rbegin(), text.rend()));
    return TRUE;
}
const TPasswordCodec kCodec{Protect, Unprotect};

// The tests free only this root. The entry pointers obtained from it are borrowed and are used
// only while it lives.
std::unique_ptr<CXMLElement> NewDocument() { return std::make_unique<CXMLElement>(nullptr, "LogonInfo"); }

// Every name is followed by a space, the last one too, so a search for "user5 " cannot match
// "user50 ".
std::string Names(CXMLElement* logonInfo)
{
    std::string names;
    for (CXMLElement* entry : ListSavedAccounts(logonInfo)) names += std::string(entry->GetAttributeValue("UserName")) + " ";
    return names;
}

// Saves names alone, through the same function the program's entries go through, so the limit on
// entries applies here as well.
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
    // The 17th account pushed out the oldest, user0, from the front.
    EXPECT_EQ("user1", std::string(entries.front()->GetAttributeValue("UserName")));
    EXPECT_EQ("user16", std::string(entries.back()->GetAttributeValue("UserName")));

    // Saving one of the 16 again moves it and drops nobody.
    SaveAccountEntry(document.get(), "USER5", nullptr, false, kCodec);
    // The list is a snapshot of pointers taken before the save, so it has to be fetched again to
    // see the new order.
    entries = ListSavedAccounts(document.get());
    ASSERT_EQ(16u, entries.size());
    EXPECT_EQ("user1", std::string(entries.front()->GetAttributeValue("UserName")));
    // Names match without regard to case and the entry takes the spelling saved last; the check
    // below shows that the old spelling is gone.
    EXPECT_EQ("USER5", std::string(entries.back()->GetAttributeValue("UserName")));
    EXPECT_EQ(std::string::npos, Names(document.get()).find("user5 "));
}

TEST(SavedAccounts, PasswordAndLockFollowTheBoxes)
{
    auto document = NewDocument();
    CXMLElement* entry = SaveAccountEntry(document.get(), "demo", "demo123", true, kCodec);
    // The prefix marks the protected form, and what follows it is the codec's output.
    EXPECT_EQ("DPAPI:321omed", std::string(entry->GetAttributeValue("Password")));
    EXPECT_EQ("1", std::string(entry->GetAttributeValue("LockMach")));
    // Starts as true so that the check below proves the call clears it, rather than merely leaving
    // it alone.
    bool rewritten = true;
    EXPECT_EQ("demo123", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_FALSE(rewritten);

    // "Demo" finds the entry saved as "demo". A null password and a false lock remove the
    // attributes stored before, so unchecking the boxes forgets the earlier values.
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
    // Stops the test if nothing was encoded, because code would then be used uninitialised below.
    // The coded text carries no "DPAPI:" prefix, which is how the two forms differ.
    ASSERT_GT(CXOREncrypt::EncryptData("old-secret", code, sizeof code), 0);
    entry->AddAttribute("Password", code);
    bool rewritten = false;
    // Reading changes the tree: an old-form password is decoded, protected again and put back in
    // the entry. The flag tells the caller that the document now differs from its file.
    EXPECT_EQ("old-secret", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_TRUE(rewritten);
    EXPECT_EQ("DPAPI:terces-dlo", std::string(entry->GetAttributeValue("Password")));
    // The second read finds the protected form, so the flag, still true from the first, has to be
    // set back to false.
    EXPECT_EQ("old-secret", std::string(ReadSavedPassword(entry, kCodec, rewritten)));
    EXPECT_FALSE(rewritten);

    struct Row {
        const char* label;
        const char* stored;
    } rows[] = {{"old form that does not decode", "zz"}, {"protected form that does not open", "DPAPI:broken"}};
    for (const Row& row : rows) {
        // Takes the place of the value left by the step before. Neither form can be opened, so the
        // password comes back empty and the entry is not reported as rewritten.
        entry->AddAttribute("Password", row.stored);
        EXPECT_EQ("", std::string(ReadSavedPassword(entry, kCodec, rewritten))) << row.label;
        EXPECT_FALSE(rewritten) << row.label;
    }
}

TEST(SavedAccounts, ListSkipsEntriesWithoutANameAndToleratesNoContainer)
{
    // A null root, a root without a container and an entry without a name all have to be
    // tolerated, since the list is read from a file that may hold anything.
    EXPECT_TRUE(ListSavedAccounts(nullptr).empty());
    auto document = NewDocument();
    EXPECT_TRUE(ListSavedAccounts(document.get()).empty());
    // With false the container is only looked up and may be null; with true, as below, it is
    // created when absent.
    EXPECT_EQ(nullptr, SavedAccountContainer(document.get(), false));
    SavedAccountContainer(document.get(), true)->AddElement("UserItem")->AddAttribute("Other", "x");
    SaveAccountEntry(document.get(), "demo", nullptr, false, kCodec);
    EXPECT_EQ("demo ", Names(document.get()));
}

// A file written elsewhere with more entries than the program keeps lists the most recent 16;
// saving an old one of them still finds it.
TEST(SavedAccounts, AThousandEntriesListTheMostRecentSixteen)
{
    auto document = NewDocument();
    CXMLElement* container = SavedAccountContainer(document.get(), true);
    // Elements are added directly, because SaveAccountEntry would hold the list to 16.
    for (int i = 0; i < 1000; ++i) container->AddElement("UserItem")->AddAttribute("UserName", ("user" + std::to_string(i)).c_str());
    auto entries = ListSavedAccounts(document.get());
    ASSERT_EQ(16u, entries.size());
    EXPECT_EQ("user984", std::string(entries.front()->GetAttributeValue("UserName")));
    EXPECT_EQ("user999", std::string(entries.back()->GetAttributeValue("UserName")));
    SaveAccountEntry(document.get(), "user3", nullptr, false, kCodec);
    // The count stays at 1000: saving a name already present takes it to the end and does not trim
    // the others, even those beyond the 16 that are listed.
    EXPECT_EQ(1000, container->GetElementCount()) << "an old entry moved, no duplicate made";
    EXPECT_EQ("user3", std::string(ListSavedAccounts(document.get()).back()->GetAttributeValue("UserName")));
}

// A saved-account file as the program writes it, and where each of its entries ends.
struct TWrittenFile {
    std::string text;
    std::vector<size_t> entryEnds;
};

TWrittenFile WrittenFile(int entries)
{
    TWrittenFile file;
    file.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogonInfo>\r\n<UserItem License=\"1\">\r\n";
    for (int i = 0; i < entries; ++i) {
        file.text += "<UserItem UserName=\"user" + std::to_string(i) + "\" Password=\"DPAPI:0a1b\" LockMach=\"1\"/>\r\n";
        // The 2 takes off the line break appended after the tag.
        file.entryEnds.push_back(file.text.size() - 2);
    }
    file.text += "</UserItem>\r\n</LogonInfo>\r\n";
    return file;
}

// Returns the names recovered from the bytes, or "none" when there is no document at all. A
// container without a License reports "-", while license stays untouched when nothing was
// recovered; that is why the "none" rows below expect an empty one.
std::string SalvagedNames(const std::string& bytes, std::string* license = nullptr)
{
    std::unique_ptr<CXMLElement> kept(SalvageSavedAccounts(bytes.data(), bytes.size()));
    if (!kept) return "none";
    if (license) *license = SavedAccountContainer(kept.get(), false)->GetAttributeValue("License", "-");
    return Names(kept.get());
}

TEST(SavedAccounts, NamesKeepEveryDoubleByteCharacterInTheFileAndBack)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        auto document = NewDocument();
        SaveAccountEntry(document.get(), "first", nullptr, false, kCodec);
        SaveAccountEntry(document.get(), t.gbk.c_str(), nullptr, true, kCodec);
        // The file is UTF-8 with the name's characters whole.
        std::string file = document->ToString(TRUE, TRUE).GetString();
        // The tree holds names in the program's double-byte text, and only the file form is UTF-8.
        // Conversion has to go by whole characters, or a second byte that equals an ASCII
        // delimiter would be taken for markup.
        EXPECT_NE(std::string::npos, file.find("UserName=\"" + t.utf8 + "\"")) << file;

        std::unique_ptr<CXMLElement> read(
            CXMLElement::FromBytes(reinterpret_cast<BYTE*>(&file[0]), static_cast<DWORD>(file.size()), TRUE));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ("first " + t.gbk + " ", Names(read.get()));
        // Saved again under the same name, it moves and stays one entry.
        SaveAccountEntry(read.get(), t.gbk.c_str(), nullptr, false, kCodec);
        // The saved name must match the one read back from the file byte for byte, or a second
        // entry would appear and the count would be 3.
        EXPECT_EQ(2u, ListSavedAccounts(read.get()).size());
        EXPECT_EQ("first " + t.gbk + " ", SalvagedNames(file));
    }
}

// Cut anywhere, the file gives back exactly the entries that end before the cut, each with all
// its attributes.
TEST(SavedAccountsSalvage, EveryCutKeepsTheEntriesThatEndBeforeIt)
{
    const TWrittenFile file = WrittenFile(3);
    // The upper bound is included so that the complete file is tried too. A cut at 0 gives an
    // empty input, which like any cut before the first entry's end must give "none".
    for (size_t cut = 0; cut <= file.text.size(); ++cut) {
        std::string expected;
        for (size_t i = 0; i < file.entryEnds.size(); ++i)
            if (file.entryEnds[i] <= cut) expected += "user" + std::to_string(i) + " ";
        EXPECT_EQ(expected.empty() ? "none" : expected, SalvagedNames(file.text.substr(0, cut))) << "cut at " << cut;
    }
    // Five bytes past the second entry cover the line break and "<Us", the start of the third tag,
    // so user1 is the last one kept.
    std::unique_ptr<CXMLElement> kept(SalvageSavedAccounts(file.text.data(), file.entryEnds[1] + 5));
    ASSERT_NE(nullptr, kept);
    CXMLElement* entry = ListSavedAccounts(kept.get()).back();
    EXPECT_EQ("DPAPI:0a1b", std::string(entry->GetAttributeValue("Password")));
    EXPECT_EQ("1", std::string(entry->GetAttributeValue("LockMach")));
    EXPECT_EQ("1", std::string(SavedAccountContainer(kept.get(), false)->GetAttributeValue("License")));
}

TEST(SavedAccountsSalvage, WhatIsTakenAndWhatIsNot)
{
    // No row closes these two elements, so none of the inputs is a complete document and the
    // entries have to be found without their parents' end tags.
    const std::string head = "<LogonInfo><UserItem License=\"1\">";
    // Tags are recognised only where markup can stand: not in comments, CDATA or instructions, and
    // with quotes respected, so "a>b" does not end its tag early. One refused entry, such as the
    // unquoted UserName=a, costs only itself. Names are converted on the way out: the UTF-8 bytes
    // E5 BC A0 come back as D5 C5.
    const struct {
        const char* label;
        std::string bytes;
        std::string names;
        std::string license;
    } rows[] = {
        {"entries, then a comment that never ends",
         head + "<UserItem UserName=\"a\"/><UserItem UserName=\"b\"/><!--" + std::string(100000, 'x'), "a b ", "1"},
        {"an entry inside a comment is no entry", head + "<!-- <UserItem UserName=\"ghost\"/> --><UserItem UserName=\"a\"/><x",
         "a ", "1"},
        {"CDATA and instructions are skipped", head + "<![CDATA[<UserItem UserName=\"c\"/>]]><?pi <UserItem UserName=\"p\"/>?>"
                                                      "<UserItem UserName=\"a\"/>",
         "a ", "1"},
        {"an entry without a name is skipped", head + "<UserItem Other=\"1\"/><UserItem UserName=\"a\"/>", "a ", "1"},
        {"an entry the reader refuses is skipped, later ones kept",
         head + "<UserItem UserName=a/><UserItem UserName=\"d\"/>", "d ", "1"},
        {"a '>' inside quotes is part of the value", head + "<UserItem UserName=\"a>b\"/>", "a>b ", "1"},
        {"no container License, none is made up", "<LogonInfo><UserItem><UserItem UserName=\"a\"/>", "a ", "-"},
        {"a tag that merely begins the same is no entry", head + "<UserItemX UserName=\"x\"/><UserItem UserName=\"a\"/>",
         "a ", "1"},
        {"UTF-8 names come back in the program's text", head + "<UserItem UserName=\"\xE5\xBC\xA0\"/>", "\xD5\xC5 ", "1"},
        {"nothing whole", head + "<UserItem UserName=\"a\"", "none", ""},
        {"not XML at all", std::string("\x00\xFF\xFE garbage", 12), "none", ""},
    };
    for (const auto& row : rows) {
        std::string license;
        EXPECT_EQ(row.names, SalvagedNames(row.bytes, &license)) << row.label;
        EXPECT_EQ(row.license, license) << row.label;
    }
}

// Only the most recent 16 entries are kept, and only the first mebibyte is looked at.
TEST(SavedAccountsSalvage, BoundedInEntriesAndInBytes)
{
    const TWrittenFile many = WrittenFile(1000);
    // The closing tags and their line breaks take 27 bytes, so cutting 20 leaves "</UserI" and all
    // 1000 entries whole.
    const std::string cut = many.text.substr(0, many.text.size() - 20);  // the closing tags cut
    std::unique_ptr<CXMLElement> kept(SalvageSavedAccounts(cut.data(), cut.size()));
    ASSERT_NE(nullptr, kept);
    const auto entries = ListSavedAccounts(kept.get());
    ASSERT_EQ(16u, entries.size());
    // Here the container itself holds just 16, unlike a file that reads well, where the older
    // entries stay in the tree and are merely not listed.
    EXPECT_EQ(16, SavedAccountContainer(kept.get(), false)->GetElementCount());
    EXPECT_EQ("user984", std::string(entries.front()->GetAttributeValue("UserName")));
    EXPECT_EQ("user999", std::string(entries.back()->GetAttributeValue("UserName")));

    std::string distant = "<LogonInfo><UserItem License=\"1\"><UserItem UserName=\"near\"/>";
    // The padding alone is as long as the limit, so "far" starts beyond it whatever the value of
    // kSalvageBytes, and is dropped although it is a whole entry.
    distant += std::string(kSalvageBytes, ' ') + "<UserItem UserName=\"far\"/>";
    EXPECT_EQ("near ", SalvagedNames(distant));
}

}  // namespace
