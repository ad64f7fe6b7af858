/*
 * Gives each window test a folder of its own under the temp path and points the shared settings
 * and profiles at it, with the message box replaced by a recorder. A test writes its files and
 * settings, opens the dialog modeless, drives it, and reads the notices back from the one list
 * that recorder and tests share. Teardown releases the dialog before it empties the player table
 * and deletes the folder.
 */
#include "LoginWindows_winTest.h"

#include <cstdio>

#include "host/PlayerManager.h"
#include "host/Profiles.h"
#include "host/Settings.h"

namespace {

// Answers IDOK at once, so a notice can't hold up a test that has nobody to click it. A null text
// is recorded as empty, since a std::string can't be built from null.
int RecordMessage(const char* text, int seconds, UINT type)
{
    ShownMessages().push_back(ShownMessage{text ? text : "", seconds, type});
    return IDOK;
}

// Works depth first, because RemoveDirectoryA takes only an empty folder.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // Without this skip the recursion would enter the folder itself again and then its
            // parent, deleting files outside the test's folder.
            if (name == "." || name == "..") continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                ::DeleteFileA(path.c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::vector<ShownMessage>& ShownMessages()
{
    static std::vector<ShownMessage> shown;
    return shown;
}

void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

std::string TinyPng()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49,
        0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x10, 0x0A, 0x00, 0x1F, 0xEE, 0x03, 0xFD,
        0x8B, 0x5F, 0x14, 0xD4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed along because the image holds zero bytes, the first right after its
    // 8-byte signature, where a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void LoginWindowTest::SetUp()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    char name[64];
    std::snprintf(name, sizeof name, "login_win_%lu_%lu", ::GetCurrentProcessId(), ::GetTickCount());
    m_folder = std::string(temp) + name;
    ::CreateDirectoryA(m_folder.c_str(), nullptr);
    ::CreateDirectoryA((m_folder + "\\Data").c_str(), nullptr);
    Settings.m_strInstallDir = m_folder.c_str();
    Settings.Reset();
    // Set after Reset, like the values below, so that Reset can't overwrite them.
    Settings.m_strDataDir = (m_folder + "\\Data").c_str();
    Settings.m_strImage1Name.Empty();
    Settings.m_strImage2Name.Empty();
    Settings.m_strWebSite = "http://127.0.0.1:8080";
    Profiles.SetBaseFolder(m_folder.c_str());
    // The list outlives a test, so it is emptied here for counts to start at zero.
    ShownMessages().clear();
    g_logonMessageBox = &RecordMessage;
}

void LoginWindowTest::TearDown()
{
    ReleaseLogonDlg();
    PumpMessages();
    Profiles.FreeXML("Diction");
    while (IGameObject* player = PlayerManager.GetFirst()) PlayerManager.RemoveObject(static_cast<DWORD>(player->GetValue(0)));
    RemoveTree(m_folder);
}

CLogonDlg* LoginWindowTest::OpenDialog()
{
    CLogonDlg* dialog = GetLogonDlg();
    EXPECT_TRUE(dialog->Create(10063, nullptr));
    dialog->ShowWindow(SW_SHOWNOACTIVATE);
    dialog->UpdateWindow();
    PumpMessages();
    return dialog;
}

void LoginWindowTest::WriteFile(const std::string& path, const std::string& bytes) const
{
    // Binary mode keeps the bytes as given; text mode would write each 0A of a PNG as 0D 0A.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void LoginWindowTest::WriteDiction(const char* logonItems) const
{
    // The items go in as raw XML, so the caller passes whole elements, already escaped.
    WriteFile(m_folder + "\\Diction.xml", std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Diction><Keyword><Logon>") +
                                              logonItems + "</Logon><Sys/></Keyword></Diction>\n");
}
