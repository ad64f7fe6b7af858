// The sibling modules' stand-ins as the hall's tests and runs rely on them: the download
// service's update check and download against a loopback web server (each ending within its
// bound whatever the server does), and the server tree's records from its fixture file.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "HallTestHost_win.h"
#include "HttpServerDouble.h"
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
    cab.close();
    ::DeleteFileA((folder + "Game12.cab").c_str());
}

// Whatever its servers do, a check ends within its time-out (a failed check counts as no
// update) and a download once its server has been silent for its bound, or at once past the
// length it announced or the module's ceiling; a failed download leaves nothing in the
// download folder and the log says why.
TEST_F(ModuleStandIns, DownloadServiceEndsEveryExchangeWithinItsBound)
{
    using Reply = CHttpServerDouble::Reply;
    using Clock = std::chrono::steady_clock;
    constexpr DWORD kBoundMs = 1500;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n";
    Reply whole;
    whole.body = std::string(200, 'c');
    Reply trickling = whole;  // the head at once, then a byte every 400 ms (80 s in all)
    trickling.headFirst = true;
    trickling.piece = 1;
    trickling.pauseMs = 400;
    Reply stalled = whole;
    stalled.stallAt = head.size() + 20;
    Reply oversized = whole;  // a check past its 64 KiB
    oversized.body = std::string(70000, ' ');
    Reply slower = trickling;  // bytes further apart than the silence bound
    slower.pauseMs = kBoundMs + 800;
    Reply huge;  // a cabinet announced past the ceiling, which never comes
    huge.contentLength = false;
    huge.headers = "Content-Length: 300000000\r\n";
    huge.stallAt = std::string("HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\nConnection: close\r\n\r\n").size();
    Reply cut = whole;
    cut.contentLength = false;
    cut.headers = "Content-Length: 900\r\n";
    Reply refused;
    refused.status = 404;
    refused.reason = "Not Found";
    struct Case {
        const char* label;
        Reply check;    // the update check's reply
        Reply cab;      // the cabinet's
        bool download;  // false: the check alone
        const char* why;  // the log's reason
        long long belowMs;
    };
    const Case cases[] = {
        {"a trickling check", trickling, whole, false, "CheckUpdate of Game12.cab failed: the time-out passed",
         kBoundMs + 1000},
        {"a stalled check", stalled, whole, false, "CheckUpdate of Game12.cab failed: the time-out passed", kBoundMs + 1000},
        {"an oversized check", oversized, whole, false, "CheckUpdate of Game12.cab failed: the reply is longer than its bound",
         1000},
        {"a stalled download", Reply(), stalled, true, "Download Game12.cab failed: nothing came for the silence bound",
         kBoundMs + 1000},
        {"a download trickling slower than its bound", Reply(), slower, true,
         "Download Game12.cab failed: nothing came for the silence bound", kBoundMs + 1000},
        {"a download past the ceiling", Reply(), huge, true, "Download Game12.cab failed: the reply is longer than its bound",
         1000},
        {"a download cut short", Reply(), cut, true,
         "Download Game12.cab failed: the reply ended before the length it announced", 1000},
        {"a refused download", Reply(), refused, true,
         "Download Game12.cab failed: the server answered with a failure status (404)", 1000},
    };
    CEbbrathineHelper helper;
    ASSERT_TRUE(helper.CreateInstance());
    IEbbrathine* download = helper.GetInterface();
    DownloadBounds bounds(kBoundMs, kBoundMs);
    const std::string folder = InstallDir() + "\\Data\\BoundedDownloads\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HallLog::Clear();
        std::unique_ptr<CHttpServerDouble> server;
        server = std::make_unique<CHttpServerDouble>([&](const CHttpServerDouble::Request& request) {
            if (request.path.rfind("/cab/", 0) == 0) return c.cab;
            if (c.download) {
                Reply named;
                named.body = "{\"count\":1,\"cab\":\"" + server->Url("/cab/Game12.cab") + "\"}";
                return named;
            }
            return c.check;
        });
        tagDownloadInfo info{};
        Fill(info.szCabName, sizeof info.szCabName, "Game12.cab");
        Fill(info.szDownloadFolder, sizeof info.szDownloadFolder, folder);
        Fill(info.szCheckUrl, sizeof info.szCheckUrl, server->Url("/update/check.php?version=&gid=12"));
        const auto start = Clock::now();
        if (c.download) {
            EXPECT_FALSE(download->Download(&info, 1, 0));
            EXPECT_EQ(0, download->GetDownloadResult());
        } else {
            EXPECT_EQ(0, download->CheckUpdate(&info));
        }
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_LT(held, c.belowMs);
        EXPECT_TRUE(HallLog::Has(std::string("Ebbrathine: ") + c.why)) << HallLog::Find("Ebbrathine: ");
        // Nothing of a failed download stays, once its last network call has ended.
        EXPECT_TRUE(WaitFor([&] { return FilesIn(folder).empty(); }, 3000)) << FilesIn(folder).size() << " files left";
        server.reset();
    }
    ::RemoveDirectoryA(folder.c_str());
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
