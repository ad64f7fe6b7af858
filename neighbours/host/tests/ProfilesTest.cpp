// The profile store: documents by root name, sections and keys, saving in place.
#include <gtest/gtest.h>

#include "host/Profiles.h"
#include "testsupport/DelimiterCharacters.h"
#include "testsupport/TempFolder.h"

namespace {

// Root, container and section are the three names SeekXML walks through, so "Diction", "Keyword",
// "Logon" reaches the first pair of items. Keys 5 and 100 stand only under Logon and 10060 only
// under Sys, so a lookup that strays into the other section is noticed.
const char kDiction[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Diction><Keyword>"
    "<Logon><Item Key=\"5\" Text=\"five\"/><Item Key=\"100\" Text=\"refused\"/></Logon>"
    "<Sys><Item Key=\"10060\" Text=\"timed out\"/></Sys>"
    "</Keyword></Diction>";

// Starts a test with a new folder holding Diction.xml and a store based on it. Nothing is loaded
// yet: the test calls LoadXML itself.
class ProfilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteTextFile(folder / "Diction.xml", kDiction);
        profiles.SetBaseFolder(folder.Path().c_str());
    }
    // Declared before the store, so it is destroyed after it.
    CTestFolder folder;
    CProfiles profiles;
};

// A plain TEST needs a suite name other than ProfilesTest, since GoogleTest fails a suite that
// mixes TEST and TEST_F.
TEST(Profiles, BaseFoldersEndingInADoubleByteCharacterGetTheirSeparator)
{
#if defined(_WIN32)
    const CString separator = "\\";
#else
    const CString separator = "/";
#endif
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        if (t.delimiter != '\\') continue;
        SCOPED_TRACE(t.label);
        const CString base = "C:\\Users\\" + CString(t.gbk.data(), static_cast<int>(t.gbk.size()));
        CProfiles profiles;
        profiles.SetBaseFolder(base);
        // With aloneAt at 0 or more the base already ends in a real backslash and gets no second
        // one. Below 0 the final 5C byte is half of a character, so the separator must still be
        // added.
        EXPECT_EQ(base + (t.aloneAt >= 0 ? CString() : separator) + "Profiles.xml", profiles.ResolvePath("Profiles.xml"));
    }
}

TEST_F(ProfilesTest, SeeksSectionsAndLooksUpKeys)
{
    ASSERT_TRUE(profiles.LoadXML("Diction.xml")) << "a relative name is taken from the base folder";
    // The null rows ask for keys that exist only in the other section, and for "05", which shows
    // that keys are compared as text and not as numbers.
    struct Row {
        const char* section;
        const char* key;
        const char* text;  // null: no entry
    } rows[] = {
        {"Logon", "5", "five"},     {"Logon", "100", "refused"}, {"Sys", "10060", "timed out"},
        {"Logon", "10060", nullptr}, {"Logon", "05", nullptr},    {"Sys", "5", nullptr},
    };
    for (const Row& row : rows) {
        CXMLElement* section = profiles.SeekXML("Diction", "Keyword", row.section);
        ASSERT_NE(section, nullptr) << row.section;
        CXMLElement* entry = profiles.LookupKey(section, row.key);
        if (!row.text) {
            EXPECT_EQ(entry, nullptr) << row.section << " " << row.key;
        } else {
            ASSERT_NE(entry, nullptr) << row.section << " " << row.key;
            EXPECT_EQ(entry->GetAttributeValue("Text"), row.text);
        }
    }
    // These three calls go wrong at the section, the container and the root in turn. Each gives
    // null, which LookupKey accepts, so the two calls can be chained.
    EXPECT_EQ(profiles.SeekXML("Diction", "Keyword", "Other"), nullptr);
    EXPECT_EQ(profiles.SeekXML("Diction", "Missing", "Logon"), nullptr);
    EXPECT_EQ(profiles.SeekXML("LogonInfo", "Keyword", "Logon"), nullptr);
    EXPECT_EQ(profiles.LookupKey(nullptr, "5"), nullptr);
    EXPECT_NE(profiles["diction"], nullptr) << "root names match without regard to case";
}

TEST_F(ProfilesTest, ReloadReplacesAndFailedLoadKeeps)
{
    ASSERT_TRUE(profiles.LoadXML("Diction.xml"));
    WriteTextFile(folder / "Diction.xml", "<Diction><Keyword><Logon><Item Key=\"5\" Text=\"new\"/></Logon></Keyword></Diction>");
    ASSERT_TRUE(profiles.LoadXML("Diction.xml"));
    EXPECT_EQ(profiles.GetElementCount(), 1) << "one document per root name";
    EXPECT_EQ(profiles.LookupKey(profiles.SeekXML("Diction", "Keyword", "Logon"), "5")->GetAttributeValue("Text"), "new");

    // The broken text opens with the root name already loaded, so a load that dropped the old
    // document before parsing the new one would be caught below.
    WriteTextFile(folder / "Broken.xml", "<Diction><Keyword>");
    EXPECT_FALSE(profiles.LoadXML("Broken.xml"));
    EXPECT_FALSE(profiles.LoadXML("Missing.xml"));
    EXPECT_FALSE(profiles.LoadXML(""));
    EXPECT_NE(profiles["Diction"], nullptr);
}

TEST_F(ProfilesTest, SavesAndFreesDocuments)
{
    WriteTextFile(folder / "Profiles.xml", u8"<LogonInfo><UserItem License=\"1\"><UserItem UserName=\"张三\"/></UserItem></LogonInfo>");
    ASSERT_TRUE(profiles.LoadXML((folder / "Profiles.xml").c_str())) << "an absolute path is used as given";
    CXMLElement* container = profiles["LogonInfo"]->GetElementByName("UserItem");
    // This changes the document in memory; the file gets the second user from SaveXML.
    container->AddElement("UserItem")->AddAttribute("UserName", "李四");
    ASSERT_TRUE(profiles.SaveXML("Profiles.xml", "LogonInfo"));
    EXPECT_FALSE(profiles.SaveXML("Profiles.xml", "Nothing"));
    // The two are Diction.xml from SetUp and Profiles.xml.
    EXPECT_EQ(folder.FileCount(), 2) << "no temporary file stays behind";

    profiles.FreeXML("LogonInfo");
    EXPECT_EQ(profiles["LogonInfo"], nullptr);
    // Freeing a name that is no longer loaded must do nothing.
    profiles.FreeXML("LogonInfo");

    // The document was freed above, so what follows can come only from the saved file.
    ASSERT_TRUE(profiles.LoadXML("Profiles.xml"));
    CXMLElement* reloaded = profiles["LogonInfo"]->GetElementByName("UserItem");
    ASSERT_EQ(reloaded->GetElementCount(), 2);
    POSITION pos = reloaded->GetElementIterator();
    EXPECT_EQ(reloaded->GetNextElement(pos)->GetAttributeValue("UserName"), "张三");
    EXPECT_EQ(reloaded->GetNextElement(pos)->GetAttributeValue("UserName"), "李四");
    // The six bytes are 李四 in UTF-8, sought in the raw file because a reloaded text would not show
    // how it was stored.
    EXPECT_NE(ReadTextFile(folder / "Profiles.xml").find("\xE6\x9D\x8E\xE5\x9B\x9B"), std::string::npos)
        << "texts are UTF-8 on disk";
}

}  // namespace
