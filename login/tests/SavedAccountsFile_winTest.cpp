// The data folder's Profiles.xml as the dialog finds it: a file that cannot be read is set aside
// beside itself under a name that says so, and logged, before a new one is written; the entries
// that read whole are kept; a file of any size fills the list with the 16 most recent.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AccountList_win.h"
#include "LoginPage_win.h"
#include "LoginWindows_winTest.h"
#include "SavedAccounts.h"
#include "common/XML.h"
#include "host/Profiles.h"
#include "netkernel/EventService.h"

namespace {

std::mutex g_logLock;
std::vector<std::string> g_log;
void RecordLog(void*, int, const char* text)
{
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.push_back(text);
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "<missing>";
    char chunk[65536];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, read);
    std::fclose(file);
    return bytes;
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A saved-account file as the program writes it, with entries user0 to user<count - 1>.
std::string Entries(int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += "<UserItem UserName=\"user" + std::to_string(i) + "\" LockMach=\"1\"/>\r\n";
    return text;
}
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LogonInfo>\r\n<UserItem License=\"1\">\r\n";
const std::string kTail = "</UserItem>\r\n</LogonInfo>\r\n";

// The names of the document's entries, oldest first.
std::string Names(CXMLElement* logonInfo)
{
    std::string names;
    CXMLElement* container = logonInfo ? logonInfo->GetElementByName("UserItem") : nullptr;
    POSITION pos = container ? container->GetElementIterator() : nullptr;
    while (pos) names += std::string(container->GetNextElement(pos)->GetAttributeValue("UserName")) + " ";
    return names;
}

std::string NamesInFile(const std::string& path)
{
    std::unique_ptr<CXMLElement> document(CXMLElement::FromFile(path.c_str()));
    return document ? Names(document.get()) : "<unreadable>";
}

class SavedAccountsFile : public LoginWindowTest {
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        std::lock_guard<std::mutex> hold(g_logLock);
        g_log.clear();
        CEventService::SetLogSink(&RecordLog, nullptr);
    }
    void TearDown() override
    {
        CEventService::SetLogSink(nullptr, nullptr);
        LoginWindowTest::TearDown();
    }
    static std::string Log()
    {
        std::lock_guard<std::mutex> hold(g_logLock);
        std::string all;
        for (const std::string& line : g_log) all += line + "\n";
        return all;
    }
};

TEST_F(SavedAccountsFile, AnUnreadableFileIsSetAsideAndItsWholeEntriesKept)
{
    const std::string fiftyMegabyteComment = "<!--" + std::string(50 * 1024 * 1024, 'c') + "-->\r\n";
    const struct {
        const char* label;
        std::string file;
        bool setAside;
        std::string listed;   // the rows of the list, oldest first
        std::string written;  // the names in the data folder's Profiles.xml afterwards
    } rows[] = {
        {"cut short after two whole entries", kHead + Entries(0, 2) + "<UserItem UserNa", true, "user0 user1 ",
         "user0 user1 "},
        {"five good entries and a 50 MB comment", kHead + Entries(0, 5) + fiftyMegabyteComment + kTail, true,
         "user0 user1 user2 user3 user4 ", "user0 user1 user2 user3 user4 "},
        {"nothing whole in it", "\xEF\xBB\xBF<LogonInfo><UserItem License=\"1\"><UserItem User", true, "", "<missing>"},
        {"a document of something else", "<Diction><Keyword/></Diction>", true, "", "<missing>"},
        {"a thousand entries read well and stay", kHead + Entries(0, 1000) + kTail, false,
         [] {
             std::string names;
             for (int i = 984; i < 1000; ++i) names += "user" + std::to_string(i) + " ";
             return names;
         }(),
         "<same>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string path = DataPath("Profiles.xml"), aside = path + ".unreadable";
        WriteFile(path, row.file);
        {
            std::lock_guard<std::mutex> hold(g_logLock);
            g_log.clear();
        }
        CLogonDlg* dialog = OpenDialog();
        ASSERT_NE(nullptr, dialog->m_pAccountList);

        EXPECT_EQ(row.setAside, Exists(aside));
        if (row.setAside) {
            EXPECT_TRUE(ReadFile(aside) == row.file) << "the file set aside is the file as it was";
            EXPECT_NE(std::string::npos, Log().find("cannot be read; the file is kept as " + aside)) << Log();
            EXPECT_EQ(row.written, ReadFile(path) == "<missing>" ? "<missing>" : NamesInFile(path));
        } else {
            EXPECT_TRUE(ReadFile(path) == row.file) << "a file that reads is left as it is";
        }
        std::string listed;
        for (CXMLElement* entry : ListSavedAccounts(Profiles["LogonInfo"]))
            listed += std::string(entry->GetAttributeValue("UserName")) + " ";
        EXPECT_EQ(row.listed, listed);
        const int rowsListed = static_cast<int>(std::count(row.listed.begin(), row.listed.end(), ' '));
        EXPECT_EQ(rowsListed, dialog->m_pAccountList->GetCount());
        if (rowsListed) {
            const std::string last = row.listed.substr(row.listed.rfind(' ', row.listed.size() - 2) + 1);
            EXPECT_EQ(last.substr(0, last.size() - 1), std::string(dialog->m_pLoginPage->GetAccountText()))
                << "the most recent account is in the page";
        }
        ReleaseLogonDlg();
        PumpMessages();
        ::DeleteFileA(aside.c_str());
        ::DeleteFileA(path.c_str());
    }
}

// A second unreadable file does not replace the first one set aside; a file that cannot be moved
// is left alone and not written over.
TEST_F(SavedAccountsFile, NoCopyIsEverReplaced)
{
    const std::string path = DataPath("Profiles.xml");
    WriteFile(path + ".unreadable", "the first copy");
    WriteFile(path, kHead + Entries(0, 1));
    ReleaseLogonDlg();
    OpenDialog();
    EXPECT_EQ("the first copy", ReadFile(path + ".unreadable"));
    EXPECT_EQ(kHead + Entries(0, 1), ReadFile(path + ".unreadable-2"));
    EXPECT_EQ("user0 ", NamesInFile(path));
    ReleaseLogonDlg();
    PumpMessages();

    // Held open without leave to delete or rename it, the file cannot be set aside.
    const std::string broken = kHead + Entries(5, 1);
    WriteFile(path, broken);
    HANDLE held = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    CLogonDlg* dialog = OpenDialog();
    EXPECT_FALSE(Exists(path + ".unreadable-3"));
    EXPECT_NE(std::string::npos, Log().find("nor set aside")) << Log();
    EXPECT_EQ(1, dialog->m_pAccountList->GetCount()) << "what reads whole is still offered";
    dialog->SaveLogonInfo();
    ::CloseHandle(held);
    EXPECT_EQ(broken, ReadFile(path)) << "not written over";
}

}  // namespace
