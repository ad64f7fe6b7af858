// The sibling modules' stand-ins as the hall's tests and runs rely on them: the download
// service's update check and download against a loopback web server, and the server tree's
// records from its fixture file.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "HallTestHost_win.h"
#include "testsupport/LoopbackServer.h"
#include "modules/DownloadDigest.h"
#include "modules/Ebbrathine.h"
#include "modules/Quorradine.h"

namespace {

void Fill(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

// Answers GET requests from a table of targets; other targets get 404.
class CWebDouble {
public:
    explicit CWebDouble(std::vector<std::pair<std::string, std::string>> pages)
        : m_pages(std::move(pages)), m_server([this](SOCKET s) { Serve(s); })
    {
    }
    WORD Port() const { return m_server.Port(); }
    std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(Port()) + target; }

private:
    void Serve(SOCKET s)
    {
        const std::string head = ReceiveHead(s);
        std::istringstream line(head);
        std::string method, target;
        line >> method >> target;
        for (const auto& page : m_pages) {
            if (page.first != target) continue;
            SendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.second.size()) +
                           "\r\nConnection: close\r\n\r\n" + page.second);
            return;
        }
        SendAll(s, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    std::vector<std::pair<std::string, std::string>> m_pages;
    CLoopbackServer m_server;
};

class ModuleStandIns : public HallTest {};

TEST_F(ModuleStandIns, DownloadServiceChecksAndDownloads)
{
    CEbbrathineHelper helper;
    ASSERT_TRUE(helper.CreateInstance());
    IEbbrathine* download = helper.GetInterface();
    CWebDouble web({{"/update/check.php?version=&gid=12", ""}, {"/cab/Game12.cab", "MSCF cabinet bytes"}});
    // The cab's address from the check's reply.
    CWebDouble check({{"/update/check.php?version=&gid=12", "{\"count\":1,\"cab\":\"" + web.Url("/cab/Game12.cab") + "\"}"},
                      {"/update/check.php?version=1.0.0.1&gid=13", "{\"count\":0}"},
                      {"/update/check.php?version=&gid=14", "{\"count\":1,\"sha256\":\"" + std::string(64, 'A') + "\"}"}});
    const std::string folder = InstallDir() + "\\Data\\Download\\";
    tagDownloadInfo info{};
    Fill(info.szName, sizeof info.szName, "四川麻将");
    Fill(info.szCabName, sizeof info.szCabName, "Game12.cab");
    Fill(info.szDownloadFolder, sizeof info.szDownloadFolder, folder);
    Fill(info.szCheckUrl, sizeof info.szCheckUrl, check.Url("/update/check.php?version=&gid=12"));
    EXPECT_EQ(1, download->CheckUpdate(&info));
    EXPECT_TRUE(download->Download(&info, 1, 0));
    EXPECT_EQ(1, download->GetDownloadResult());
    std::ifstream cab(folder + "Game12.cab", std::ios::binary);
    EXPECT_EQ("MSCF cabinet bytes", std::string(std::istreambuf_iterator<char>(cab), {}));

    // The digest comes through an interface of its own: none was named for Game12.cab.
    auto* digests = static_cast<IDownloadDigest*>(download->QueryInterface(IID_IDownloadDigest, VER_IDownloadDigest));
    ASSERT_NE(nullptr, digests);
    char digest[65] = "x";
    EXPECT_FALSE(digests->GetCabinetDigest(&info, digest));
    EXPECT_STREQ("", digest);
    Fill(info.szCheckUrl, sizeof info.szCheckUrl, check.Url("/update/check.php?version=&gid=14"));
    EXPECT_EQ(1, download->CheckUpdate(&info));
    EXPECT_TRUE(digests->GetCabinetDigest(&info, digest));
    EXPECT_EQ(std::string(64, 'A'), digest);
    EXPECT_EQ(nullptr, download->QueryInterface(IID_IDownloadDigest, MakeInterfaceVersion(8, 1, 2)));

    Fill(info.szCheckUrl, sizeof info.szCheckUrl, check.Url("/update/check.php?version=1.0.0.1&gid=13"));
    EXPECT_EQ(0, download->CheckUpdate(&info));
    EXPECT_FALSE(digests->GetCabinetDigest(&info, digest)) << "a later check without one forgets it";
    // Refused: an address that is not http(s), a cab name that is not a bare file name, a cab
    // that is not there (nothing is left under its name).
    Fill(info.szCheckUrl, sizeof info.szCheckUrl, "file:///c:/windows/win.ini");
    EXPECT_EQ(0, download->CheckUpdate(&info));
    Fill(info.szCabName, sizeof info.szCabName, "..\\Game12.cab");
    EXPECT_FALSE(download->Download(&info, 1, 0));
    EXPECT_EQ(0, download->GetDownloadResult());
    Fill(info.szCabName, sizeof info.szCabName, "Game99.cab");
    Fill(info.szCheckUrl, sizeof info.szCheckUrl, web.Url("/update/check.php?version=&gid=12"));
    EXPECT_EQ(0, download->CheckUpdate(&info));  // an empty reply
    EXPECT_FALSE(download->Download(&info, 1, 0));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA((folder + "Game99.cab").c_str()));
    // A module that implements 8.3 refuses an 8.1 caller's version, as the version rule says.
    EXPECT_EQ(nullptr, download->QueryInterface(IID_IEbbrathine, INTERFACE_VERSION));
}

TEST_F(ModuleStandIns, ServerTreeRecords)
{
    CQuorradineHelper helper;
    ASSERT_TRUE(helper.CreateInstance());
    IQuorradine* tree = helper.GetInterface();
    tagNode_Attrib* game = tree->GetGameItem(12);
    ASSERT_NE(nullptr, game);
    CString name;
    EXPECT_STREQ("四川麻将", game->GetName(&name)->GetString());
    EXPECT_STREQ("http://127.0.0.1:9/game/12.htm", game->strDetailUrl.GetString());
    EXPECT_EQ(1, game->nInstallKind);
    EXPECT_EQ(2, game->rooms.GetCount());
    tagServerItem* room = tree->GetServerItem(12, 3);
    ASSERT_NE(nullptr, room);
    EXPECT_EQ(12003u, room->dwServerID);
    EXPECT_EQ(9203, room->wPort);
    EXPECT_EQ(nullptr, tree->GetServerItem(12, 2));
    EXPECT_EQ(nullptr, tree->GetGameItem(77));
    ASSERT_NE(nullptr, tree->GetMatchItem(150, 1));
    EXPECT_STREQ("http://127.0.0.1:9/match/150001.htm", tree->GetMatchItem(150, 1)->strDetailUrl.GetString());
    tagGameList* list = tree->GetList(999, 0);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2, list->games.GetCount());
    EXPECT_EQ(nullptr, tree->GetList(1, 0));
    // Not installed under the install folder: no icon.
    EXPECT_EQ(nullptr, tree->GetGameIcon(game));
}

}  // namespace
