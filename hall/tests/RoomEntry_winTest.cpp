// Room entry under Wine: the install check's rules, a game downloaded, checked and extracted by
// the updater, downloads that fail or cannot be checked and updates that fail told the player
// (and no room entered), the components' update and the festival program, and entering rooms (one at
// a time, not while the player sits elsewhere).
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

#include "CabinetDigest.h"
#include "HallRoomTab_win.h"
#include "HallTestHost_win.h"
#include "HttpServerDouble.h"
#include "RoomContainer_win.h"
#include "common/Cabinet.h"
#include "host/Settings.h"
#include "modules/DownloadDigest.h"

namespace {

std::string ProgramFolderOfTests()
{
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n);
    return full.substr(0, full.find_last_of('\\'));
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + "\\" + name);
            else ::DeleteFileA((folder + "\\" + name).c_str());
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder.c_str());
}

// Sets a test flag of a module stand-in, when the module is loaded.
using SetFlag = void (*)(BOOL);
void CallModule(const char* module, const char* name, BOOL value)
{
    HMODULE loaded = ::GetModuleHandleA(module);
    if (!loaded) return;
    auto set = reinterpret_cast<SetFlag>(reinterpret_cast<void*>(::GetProcAddress(loaded, name)));
    ASSERT_NE(nullptr, set) << name;
    set(value);
}

// A download module with only the three slots every download module has: each call goes to
// the stand-in, and it offers nothing else (no digest).
class CThreeSlotDownload final : public IEbbrathine {
public:
    explicit CThreeSlotDownload(IEbbrathine* inner) : m_inner(inner) {}
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if ((riid == IID_IEbbrathine || riid == IID_IUnknownEx) && IsVersionCompatible(version, VER_IEbbrathine))
            return static_cast<IEbbrathine*>(this);
        ++m_otherQueries;
        return nullptr;
    }
    BOOL Download(tagDownloadInfo* info, int showProgress, int reserved) override
    {
        return m_inner->Download(info, showProgress, reserved);
    }
    int CheckUpdate(tagDownloadInfo* info) override { return m_inner->CheckUpdate(info); }
    int GetDownloadResult() override { return m_inner->GetDownloadResult(); }

    int m_otherQueries = 0;

private:
    IEbbrathine* m_inner;
};
// A class with just those three slots is whole: the download interface asks for nothing more.
static_assert(!std::is_abstract_v<CThreeSlotDownload>, "IEbbrathine has the three slots of a download module");

// A download module that reports every download complete but leaves no cabinet, and hands
// on the stand-in's digests.
class CNoCabinetDownload final : public IEbbrathine, public IDownloadDigest {
public:
    explicit CNoCabinetDownload(IEbbrathine* inner)
        : m_inner(inner),
          m_digests(static_cast<IDownloadDigest*>(inner->QueryInterface(IID_IDownloadDigest, VER_IDownloadDigest)))
    {
    }
    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (riid == IID_IEbbrathine && IsVersionCompatible(version, VER_IEbbrathine)) return static_cast<IEbbrathine*>(this);
        if (riid == IID_IDownloadDigest && IsVersionCompatible(version, VER_IDownloadDigest))
            return static_cast<IDownloadDigest*>(this);
        return nullptr;
    }
    BOOL Download(tagDownloadInfo* info, int, int) override { return m_inner->CheckUpdate(info) >= 0; }
    int CheckUpdate(tagDownloadInfo* info) override { return m_inner->CheckUpdate(info); }
    int GetDownloadResult() override { return 1; }
    BOOL GetCabinetDigest(const tagDownloadInfo* info, char digest[65]) override
    {
        return m_digests->GetCabinetDigest(info, digest);
    }

private:
    IEbbrathine* m_inner;
    IDownloadDigest* m_digests;
};

// The frame's download module is another one for the scope.
class SwappedDownload {
public:
    SwappedDownload(CMainFrame* frame, IEbbrathine* module)
        : m_helper(frame->Installer().DownloadService()), m_kept(m_helper.m_pInterface)
    {
        m_helper.m_pInterface = module;
    }
    ~SwappedDownload() { m_helper.m_pInterface = m_kept; }

private:
    CEbbrathineHelper& m_helper;
    IEbbrathine* m_kept;
};

const char kDownloadFailedMessage[] = "hall message: 游戏下载失败，未安装任何内容。";
const char kUnverifiedMessage[] = "hall message: 游戏下载无法校验，未安装任何内容。";
const char kInstallFailedMessage[] = "hall message: 游戏安装或更新失败，未做任何更改。";

// What the update check names as the cabinet's digest.
enum class Digest { True, Wrong, None };

// The service's update check on a double: per id, the number of updates and the cabinet with
// its digest (a wrong one, or none, when asked).
class RoomEntry : public SharedHallTest {
protected:
    void SetUp() override
    {
        SharedHallTest::SetUp();
        m_server = std::make_unique<CHttpServerDouble>([this](const CHttpServerDouble::Request& r) { return Answer(r); });
        Settings.m_strUpdateParts[0].Format("http://127.0.0.1:%u", static_cast<unsigned>(m_server->Port()));
        Settings.m_strUpdateParts[1] = "/update";
        Settings.m_strUpdateParts[2] = "/check.php";
        const std::string programs = ProgramFolderOfTests();
        ::CreateDirectoryA((InstallDir() + "\\Update").c_str(), nullptr);
        ::CopyFileA((programs + "\\Crallowen.exe").c_str(), (InstallDir() + "\\Update\\Crallowen.exe").c_str(), FALSE);
        ::CopyFileA((programs + "\\Crallowen.exe").c_str(), (InstallDir() + "\\Crallowen.exe").c_str(), FALSE);
        ::CopyFileA((programs + "\\Wistmarrow.exe").c_str(), (InstallDir() + "\\Wistmarrow.exe").c_str(), FALSE);
        ::DeleteFileA((InstallDir() + "\\Crallowen.log").c_str());
        ::DeleteFileA((InstallDir() + "\\Update\\Crallowen.log").c_str());
        // Another suite's download may have left its cabinet there.
        RemoveTree(InstallDir() + "\\Data\\Download");
        m_cab = MakeCabinet("Mahjong12.exe");
    }
    void TearDown() override
    {
        SharedHallTest::TearDown();
        m_server.reset();
        RemoveTree(InstallDir() + "\\Mahjong12");
        RemoveTree(InstallDir() + "\\Data\\Download");
        for (auto& part : Settings.m_strUpdateParts) part.Empty();
        Settings.m_bSkipUpdates = FALSE;
        CallModule("Quorradine.dll", "QuorradineSetInRoom", FALSE);
        CallModule("Quorradine.dll", "QuorradineSetInstalled", -1);
        CallModule("Ploverstane.dll", "PloverstaneSetIdle", FALSE);
    }
    // Lays game 12 as installed: its program file holds these bytes.
    static void InstallGame12(const std::string& program)
    {
        ::CreateDirectoryA((InstallDir() + "\\Mahjong12").c_str(), nullptr);
        std::ofstream(InstallDir() + "\\Mahjong12\\Mahjong12.exe", std::ios::binary) << program;
    }
    // Nothing was installed or run, and no room came of it.
    void ExpectNothingRunAndNoRoom() const
    {
        EXPECT_FALSE(Exists(InstallDir() + "\\Data\\Download\\Game12.cab"));
        EXPECT_FALSE(Exists(InstallDir() + "\\Update\\Crallowen.log"));
        EXPECT_FALSE(HallLog::Has("OnGameUpdated"));
        EXPECT_FALSE(HallLog::Has("Ploverstane: CreateRoomView"));
        EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    }
    // A cabinet holding a program (the festival program's file, or another of the test's
    // folder) under the name.
    static std::string MakeCabinet(const char* name, const char* program = "Wistmarrow.exe")
    {
        const std::string folder = InstallDir() + "\\cabinet";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const std::string file = folder + "\\" + name;
        ::CopyFileA((ProgramFolderOfTests() + "\\" + program).c_str(), file.c_str(), FALSE);
        CCabinet cabinet;
        const std::string cab = folder + "\\made.cab";
        EXPECT_TRUE(cabinet.Compress(file.c_str(), cab.c_str()));
        const std::string bytes = ReadAll(cab);
        RemoveTree(folder);
        return bytes;
    }
    static std::string DigestOf(const std::string& bytes)
    {
        const std::string path = InstallDir() + "\\digest.tmp";
        std::ofstream(path, std::ios::binary) << bytes;
        const std::string digest = FileSha256(path);
        ::DeleteFileA(path.c_str());
        return digest;
    }
    CHttpServerDouble::Reply Answer(const CHttpServerDouble::Request& request)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        CHttpServerDouble::Reply reply;
        m_asked.push_back(request.path);
        if (request.path.rfind("/update/Game", 0) == 0) {
            if (m_cabReply) return *m_cabReply;
            reply.body = m_cab;
            return reply;
        }
        const size_t gid = request.path.find("&gid=");
        const std::string id = gid == std::string::npos ? "" : request.path.substr(gid + 5);
        const int count = m_counts.count(id) ? m_counts[id] : 0;
        reply.body = "{\"count\":" + std::to_string(count) + ",\"cab\":\"" + std::string(Settings.m_strUpdateParts[0].GetString()) +
                     "/update/Game" + id + ".cab\"";
        if (m_digest != Digest::None)
            reply.body += ",\"sha256\":\"" + (m_digest == Digest::Wrong ? std::string(64, '0') : DigestOf(m_cab)) + "\"";
        reply.body += "}";
        return reply;
    }
    void Answers(std::map<std::string, int> counts, Digest digest = Digest::True)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_counts = std::move(counts);
        m_digest = digest;
    }
    tagNode_Attrib* Game(int id) const { return Frame()->m_ServerTreeHelper->GetGameItem(id); }

    std::unique_ptr<CHttpServerDouble> m_server;
    std::mutex m_lock;
    std::map<std::string, int> m_counts;  // by id
    Digest m_digest = Digest::True;
    std::string m_cab;
    std::unique_ptr<CHttpServerDouble::Reply> m_cabReply;  // instead of m_cab, when set
    std::vector<std::string> m_asked;
};

TEST_F(RoomEntry, AGameIsDownloadedCheckedAndExtractedByTheUpdater)
{
    AnswerWindows answers;
    answers.AnswerBoxesWith(IDYES);
    Answers({{"12", 1}});
    EXPECT_EQ(2, Hall()->CheckGameInstall(Game(12)));
    EXPECT_TRUE(HallLog::Has("hall message: 游戏未安装，无法进入游戏！您确定同意规则并立即下载游戏吗？"));
    EXPECT_TRUE(Exists(InstallDir() + "\\Mahjong12\\Mahjong12.exe"));
    EXPECT_NE(std::string::npos, ReadAll(InstallDir() + "\\Update\\Crallowen.log").find("Crallowen: extracted"));
    EXPECT_TRUE(HallLog::Has("Quorradine: OnGameUpdated 12"));
    EXPECT_TRUE(HallLog::Has("pack \"" + InstallDir() + "\\Data\\Download\\Game12.cab\""));

    // Installed now: the check carries the program's version; nothing waits, so it goes on.
    HallLog::Clear();
    Answers({{"12", 0}});
    EXPECT_EQ(1, Hall()->CheckGameInstall(Game(12)));
    EXPECT_TRUE(HallLog::Has("?version=1.0.0.0&gid=12"));
    EXPECT_FALSE(HallLog::Has("hall message:"));
    // The game's rule: any answer but 0 is an update (here -1); it is offered and refused.
    answers.AnswerBoxesWith(IDNO);
    Answers({{"12", -1}});
    EXPECT_EQ(0, Hall()->CheckGameInstall(Game(12)));
    EXPECT_TRUE(HallLog::Has("hall message: 游戏有新版本！您确定同意规则并立即下载游戏吗？"));
    // Skipping updates: an installed game is never offered one.
    HallLog::Clear();
    Settings.m_bSkipUpdates = TRUE;
    EXPECT_EQ(1, Hall()->CheckGameInstall(Game(12)));
    EXPECT_FALSE(HallLog::Has("hall message:"));
    // The question's close button is not a yes.
    Settings.m_bSkipUpdates = FALSE;
    answers.AnswerBoxesWith(0);
    Answers({{"12", 1}});
    EXPECT_EQ(0, Hall()->CheckGameInstall(Game(12)));
    EXPECT_FALSE(HallLog::Has("Ebbrathine: Download Game12.cab"));
    EXPECT_EQ(1, Hall()->CheckGameInstall(nullptr));
}

TEST_F(RoomEntry, ADownloadThatCannotBeCheckedIsDeletedToldAndNotRun)
{
    CThreeSlotDownload threeSlots(Frame()->Installer().DownloadService().GetInterface());
    CNoCabinetDownload noCabinet(Frame()->Installer().DownloadService().GetInterface());
    const struct {
        const char* label;
        Digest digest;
        IEbbrathine* module;  // null: the stand-in
        const char* why;      // the log's reason
        const char* asked;    // what the stand-in was asked for
    } rows[] = {
        {"the check names another digest", Digest::Wrong, nullptr, "refused: its SHA-256 ", "Download Game12.cab"},
        {"the check names no digest", Digest::None, nullptr, "refused: the update check named no SHA-256",
         "Download Game12.cab"},
        {"a module with only the three slots", Digest::True, &threeSlots, "refused: the download module offers no digest",
         "Download Game12.cab"},
        {"a cabinet that cannot be read", Digest::True, &noCabinet, "refused: it cannot be read", "CheckUpdate"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        HallLog::Clear();
        AnswerWindows answers;
        answers.AnswerBoxesWith(IDYES);
        Answers({{"12", 1}}, row.digest);
        std::unique_ptr<SwappedDownload> swapped;
        if (row.module) swapped = std::make_unique<SwappedDownload>(Frame(), row.module);
        Hall()->EnterRoom(12003);
        Pump(200);
        EXPECT_TRUE(HallLog::Has("hall message: 游戏未安装，无法进入游戏！您确定同意规则并立即下载游戏吗？"));
        EXPECT_TRUE(HallLog::Has(std::string("Ebbrathine: ") + row.asked));
        EXPECT_TRUE(HallLog::Has("hall: " + InstallDir() + "\\Data\\Download\\Game12.cab " + row.why));
        EXPECT_TRUE(HallLog::Has(kUnverifiedMessage));
        EXPECT_FALSE(Exists(InstallDir() + "\\Mahjong12"));
        ExpectNothingRunAndNoRoom();
    }
    EXPECT_EQ(1, threeSlots.m_otherQueries);  // asked once for the digest, nothing past its slots
}

// A download that fails (refused, cut short, stalled) is told the player who agreed to it; no
// room comes of it and nothing is left of the download.
TEST_F(RoomEntry, AFailedDownloadIsToldAndNoRoomEntered)
{
    using Reply = CHttpServerDouble::Reply;
    Reply refused;
    refused.status = 404;
    refused.reason = "Not Found";
    Reply cut;
    cut.body = m_cab.substr(0, m_cab.size() / 2);
    cut.contentLength = false;
    cut.headers = "Content-Length: " + std::to_string(m_cab.size()) + "\r\n";
    Reply stalled;
    stalled.body = m_cab;
    stalled.stallAt = 100;
    const struct {
        const char* label;
        Reply cab;
        const char* why;
    } rows[] = {
        {"refused", refused, "the server answered with a failure status (404)"},
        {"cut short", cut, "the reply ended before the length it announced"},
        {"stalled", stalled, "nothing came for the silence bound"},
    };
    DownloadBounds bounds(5000, 1000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        HallLog::Clear();
        AnswerWindows answers;
        answers.AnswerBoxesWith(IDYES);
        Answers({{"12", 1}});
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_cabReply = std::make_unique<Reply>(row.cab);
        }
        Hall()->EnterRoom(12003);
        Pump(200);
        EXPECT_TRUE(HallLog::Has(std::string("Ebbrathine: Download Game12.cab failed: ") + row.why));
        EXPECT_TRUE(HallLog::Has("hall: the download of " + InstallDir() + "\\Data\\Download\\Game12.cab did not complete"));
        EXPECT_TRUE(HallLog::Has(kDownloadFailedMessage));
        EXPECT_FALSE(HallLog::Has(kUnverifiedMessage));
        EXPECT_TRUE(WaitFor([] { return FilesIn(InstallDir() + "\\Data\\Download").empty(); }, 3000));
        ExpectNothingRunAndNoRoom();
    }
}

TEST_F(RoomEntry, ACutCabinetWithItsOwnDigestChangesNothing)
{
    // Installed: the program is the festival program's file. The update brings another
    // program, in a cabinet cut short whose digest the check names all the same.
    const std::string installed = ReadAll(ProgramFolderOfTests() + "\\Wistmarrow.exe");
    InstallGame12(installed);
    const std::string whole = MakeCabinet("Mahjong12.exe", "Crallowen.exe");
    m_cab = whole.substr(0, whole.size() / 2);
    AnswerWindows answers;
    answers.AnswerBoxesWith(IDYES);
    Answers({{"12", 1}});
    Hall()->EnterRoom(12003);
    Pump(200);
    EXPECT_TRUE(HallLog::Has("hall message: 游戏有新版本！您确定同意规则并立即下载游戏吗？"));
    EXPECT_TRUE(HallLog::Has("hall: the updater failed (exit code 3)"));
    EXPECT_TRUE(HallLog::Has(kInstallFailedMessage));
    EXPECT_NE(std::string::npos, ReadAll(InstallDir() + "\\Update\\Crallowen.log").find("Crallowen: could not extract"));
    EXPECT_TRUE(installed == ReadAll(InstallDir() + "\\Mahjong12\\Mahjong12.exe")) << "the old program, byte for byte";
    EXPECT_EQ(std::vector<std::string>{"Mahjong12.exe"}, FilesIn(InstallDir() + "\\Mahjong12"));
    EXPECT_FALSE(HallLog::Has("OnGameUpdated"));
    EXPECT_FALSE(HallLog::Has("Ploverstane: CreateRoomView"));
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);

    // The whole cabinet goes in, and the room opens.
    HallLog::Clear();
    m_cab = whole;
    Hall()->EnterRoom(12003);
    Pump(200);
    EXPECT_TRUE(ReadAll(ProgramFolderOfTests() + "\\Crallowen.exe") == ReadAll(InstallDir() + "\\Mahjong12\\Mahjong12.exe"));
    EXPECT_EQ(std::vector<std::string>{"Mahjong12.exe"}, FilesIn(InstallDir() + "\\Mahjong12"));
    EXPECT_FALSE(HallLog::Has(kInstallFailedMessage));
    ASSERT_NE(nullptr, Frame()->m_pOpenRoom);
    EXPECT_EQ(12003u, Frame()->m_pOpenRoom->GetRoomId());
}

// The question says "new version" when the server tree counts the game as installed and "not
// installed" when it does not, whether or not the program file is there.
TEST_F(RoomEntry, TheQuestionFollowsTheServerTree)
{
    const struct {
        const char* label;
        bool fileThere;
        int installed;  // the server tree's answer
        const char* question;
    } rows[] = {
        {"the file is there, the tree says not installed", true, 0,
         "hall message: 游戏未安装，无法进入游戏！您确定同意规则并立即下载游戏吗？"},
        {"no file, the tree says installed", false, 1, "hall message: 游戏有新版本！您确定同意规则并立即下载游戏吗？"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        HallLog::Clear();
        RemoveTree(InstallDir() + "\\Mahjong12");
        if (row.fileThere) InstallGame12("MZ");
        CallModule("Quorradine.dll", "QuorradineSetInstalled", row.installed);
        AnswerWindows answers;
        answers.AnswerBoxesWith(IDNO);
        Answers({{"12", 1}});
        EXPECT_EQ(0, Hall()->CheckGameInstall(Game(12)));
        EXPECT_TRUE(HallLog::Has(row.question));
        EXPECT_EQ(1, HallLog::Count("hall message:"));
    }
}

TEST_F(RoomEntry, ComponentsAndTheFestivalProgram)
{
    const TComponentRecord kUpdater{520, "更新组件", "Crallowen.exe", "Update", 1, false, true};
    AnswerWindows answers;
    // The component's rule: below 1 is nothing to do; the updater is asked no question.
    for (int count : {0, -1}) {
        HallLog::Clear();
        Answers({{"520", count}});
        EXPECT_EQ(1, Frame()->Installer().CheckComponentUpdate(kUpdater));
        EXPECT_TRUE(HallLog::Has("?version=1.0.3.0&gid=520")) << count;
        EXPECT_FALSE(HallLog::Has("Ebbrathine: Download")) << count;
    }
    // An update of the updater is run by the one in the install folder, into Update.
    HallLog::Clear();
    m_cab = MakeCabinet("Crallowen.exe");
    Answers({{"520", 1}});
    EXPECT_EQ(1, Frame()->Installer().CheckComponentUpdate(kUpdater));
    EXPECT_FALSE(HallLog::Has("hall message:"));
    EXPECT_NE(std::string::npos, ReadAll(InstallDir() + "\\Crallowen.log").find("Update"));
    EXPECT_TRUE(HallLog::Has("target \"Update\" pack"));

    // The festival program: current, so it starts with the token (words 255 then 254) and the
    // user id, its path quoted.
    ::DeleteFileA((InstallDir() + "\\Wistmarrow.log").c_str());
    Answers({{"510", 0}});
    Frame()->Installer().StartWistmarrow();
    ASSERT_TRUE(WaitFor([&] { return Exists(InstallDir() + "\\Wistmarrow.log"); }, 10000));
    Pump(200);
    EXPECT_NE(std::string::npos, ReadAll(InstallDir() + "\\Wistmarrow.log")
                                     .find("\"" + InstallDir() + "\\Wistmarrow.exe\" f65d9d1d56853e54 10001"));
    // An update is asked about first (the stronger question is the hall modules'); no: nothing starts.
    ::DeleteFileA((InstallDir() + "\\Wistmarrow.log").c_str());
    answers.AnswerBoxesWith(IDNO);
    Answers({{"510", 1}});
    Frame()->Installer().StartWistmarrow();
    Pump(500);
    EXPECT_TRUE(HallLog::Has("hall message: 游戏有新版本！您确定同意规则并立即下载游戏吗？"));
    EXPECT_FALSE(Exists(InstallDir() + "\\Wistmarrow.log"));
}

TEST_F(RoomEntry, EnteringRooms)
{
    AnswerWindows answers;
    // Installed and current: the room opens and connects to its server item.
    ::CreateDirectoryA((InstallDir() + "\\Mahjong12").c_str(), nullptr);
    ::CopyFileA((ProgramFolderOfTests() + "\\Wistmarrow.exe").c_str(), (InstallDir() + "\\Mahjong12\\Mahjong12.exe").c_str(),
                FALSE);
    Answers({});
    Hall()->EnterRoom(12003);
    Pump(200);
    ASSERT_NE(nullptr, Frame()->m_pOpenRoom);
    EXPECT_EQ(12003u, Frame()->m_pOpenRoom->GetRoomId());
    EXPECT_TRUE(HallLog::Has("Ploverstane: Connect 12003 127.0.0.1:9203"));
    EXPECT_EQ(Game(12), Frame()->m_pMainRoomList->GetGameAt(0));
    EXPECT_EQ(12, Frame()->m_pTabStrip->GetTab(Frame()->m_pTabStrip->GetSelected())->GetType());
    // A second room is refused while the first is busy.
    IRoomView* first = Frame()->m_pOpenRoom;
    Hall()->EnterRoom(12001);
    EXPECT_TRUE(HallLog::Has("hall message: 进入的游戏房间太多了，请关闭部分游戏房间再试！"));
    EXPECT_EQ(first, Frame()->m_pOpenRoom);
    // An idle room is closed first, and the new one opens.
    CallModule("Ploverstane.dll", "PloverstaneSetIdle", TRUE);
    Hall()->EnterRoom(12001);
    Pump(200);
    ASSERT_NE(nullptr, Frame()->m_pOpenRoom);
    EXPECT_EQ(12001u, Frame()->m_pOpenRoom->GetRoomId());
    EXPECT_TRUE(HallLog::Has("Ploverstane: window of 12003 destroyed"));
    EXPECT_TRUE(Hall()->CloseRoom(Frame()->m_pOpenRoom));
    // Sitting in a room elsewhere: no view is made.
    HallLog::Clear();
    CallModule("Quorradine.dll", "QuorradineSetInRoom", TRUE);
    Hall()->EnterRoom(12001);
    EXPECT_TRUE(HallLog::Has("hall message: 对不起！您已在其他房间，请退出房间再试！"));
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    CallModule("Quorradine.dll", "QuorradineSetInRoom", FALSE);
    // A match room: the list shows game 0 (and refreshes its match rows); the install check is
    // game 150's (not installed: asked, refused).
    HallLog::Clear();
    answers.AnswerBoxesWith(IDNO);
    Hall()->EnterRoom(150001);
    EXPECT_EQ(Game(0), Frame()->m_pMainRoomList->GetGameAt(0));
    EXPECT_TRUE(HallLog::Has("hall message: 游戏未安装"));
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    // An unknown server index: nothing after the install check.
    HallLog::Clear();
    Hall()->EnterRoom(12009);
    EXPECT_EQ(nullptr, Frame()->m_pOpenRoom);
    EXPECT_FALSE(HallLog::Has("Ploverstane: CreateRoomView"));
}

}  // namespace
