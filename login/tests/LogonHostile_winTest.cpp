// The logon against a hostile server: the host's service engine and the dialog's link against a
// loopback server that sends attribute packets for other users, before and between attempts,
// and frames of every kind. The logged-in user is the one the accepted reply names, and an
// attempt that does not end in a logon leaves no player object.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "LoginWindows_winTest.h"
#include "LogonProtocol.h"
#include "host/OstravineApp.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"
#include "hostlink/PlayerValues.h"
#include "netkernel/EventService.h"
#include "testsupport/LinkFrames.h"
#include "testsupport/LoopbackServer.h"

namespace {

// An attribute packet for user: the money (id 4) and the mobile number (id 32).
std::string Values(DWORD user, DWORD money, const std::string& mobile = "13800000000")
{
    std::string body;
    PutValue<WORD>(body, 0);
    PutValue<DWORD>(body, user);
    PutValue<WORD>(body, 4);
    PutValue<DWORD>(body, money);
    PutValue<WORD>(body, 32);
    PutLinkString(body, mobile);
    return LinkFrame(APPLY_CMD_ATTRIBUTES, body);
}

std::string Reply(DWORD result, DWORD user)
{
    tagLogonReply reply{};
    reply.dwResult = result;
    reply.dwUserID = user;
    std::memcpy(reply.szToken, "ffffffffffffffff", 16);
    return LinkFrame(CMD_LOGON_REPLY, std::string(reinterpret_cast<const char*>(&reply), sizeof reply));
}

// Frames a broken or hostile server may send: attribute packets cut short, naming random users,
// holding ids of no table; commands nobody knows; a reply cut short.
std::vector<std::string> Garbage()
{
    std::vector<std::string> frames;
    DWORD seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int i = 0; i < 40; ++i) {
        std::string body;
        for (DWORD n = next() % 40; n > 0; --n) body.push_back(static_cast<char>(next() >> 16));
        const DWORD commands[] = {APPLY_CMD_ATTRIBUTES, APPLY_CMD_ATTRIBUTES, 0x12345, 0, CMD_LOGON_REPLY};
        const DWORD command = commands[next() % 5];
        // A reply needs its 28 bytes: this one is short and is ignored.
        if (command == CMD_LOGON_REPLY) body.resize(body.size() % 28);
        frames.push_back(LinkFrame(command, body));
    }
    return frames;
}

// The logon server: the i-th logon request it receives (over any connection) is answered with
// the frames of answers[i]; past the script, with nothing.
class CHostileLogonServer {
public:
    explicit CHostileLogonServer(std::vector<std::vector<std::string>> answers)
        : m_answers(std::move(answers)), m_server([this](SOCKET s) { Serve(s); })
    {
    }
    WORD Port() const { return m_server.Port(); }
    int Answered() const { return m_answered; }

private:
    void Serve(SOCKET s)
    {
        for (;;) {
            const std::string head = ReceiveExactly(s, 12);
            if (head.size() < 12) return;
            uint16_t length;
            uint32_t command;
            LinkFrameParts(head, length, command);
            if (ReceiveExactly(s, length).size() < length) return;
            if (command != CMD_LOGON_REQUEST) continue;
            const size_t index = static_cast<size_t>(m_requests++);
            if (index < m_answers.size())
                for (const std::string& frame : m_answers[index]) SendAll(s, frame);
            ++m_answered;
        }
    }

    std::vector<std::vector<std::string>> m_answers;
    std::atomic<int> m_requests{0};
    std::atomic<int> m_answered{0};
    CLoopbackServer m_server;
};

// The kernel's log lines (the login view writes there).
std::mutex g_logLock;
std::vector<std::string> g_log;
void RecordLog(void*, int, const char* text)
{
    std::lock_guard<std::mutex> hold(g_logLock);
    g_log.push_back(text);
}
int LogCount(const std::string& part)
{
    std::lock_guard<std::mutex> hold(g_logLock);
    int count = 0;
    for (const std::string& line : g_log) count += line.find(part) != std::string::npos;
    return count;
}

class LogonHostile : public LoginWindowTest {
protected:
    void SetUp() override
    {
        LoginWindowTest::SetUp();
        WriteDiction("<Item Key=\"100\" Text=\"refused\"/>");
        Settings.m_strServerHost = "127.0.0.1";
        Settings.m_cbProxyType = 0;
        {
            std::lock_guard<std::mutex> hold(g_logLock);
            g_log.clear();
        }
        CEventService::SetLogSink(&RecordLog, nullptr);
    }
    void TearDown() override
    {
        // An accepted logon leaves the engine running for the hall.
        if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) engine->Stop();
        theApp.m_EngineHelper.CloseInstance();
        CEventService::SetLogSink(nullptr, nullptr);
        LoginWindowTest::TearDown();
    }

    // Runs the dialog's messages until done() or ms milliseconds.
    static bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000)
    {
        const DWORD end = ::GetTickCount() + ms;
        while (!done()) {
            if (static_cast<LONG>(::GetTickCount() - end) > 0) return false;
            PumpMessages();
            ::Sleep(5);
        }
        return true;
    }

    // Which of the ids have a player object.
    static std::vector<DWORD> PlayersAmong(std::initializer_list<DWORD> ids)
    {
        std::vector<DWORD> found;
        for (DWORD id : ids)
            if (PlayerManager.FindObject(id)) found.push_back(id);
        return found;
    }
};

enum class End { LoggedOn, Refused, Cancelled };

struct TAttempt {
    std::vector<std::string> frames;  // what the server answers this attempt's request with
    End end;
};

TEST_F(LogonHostile, TheLoggedInUserIsTheOneTheAcceptedReplyNames)
{
    const std::initializer_list<DWORD> kUsers = {777, 778, 779, 10001, 0};
    std::vector<std::string> strayThenGarbage = {Values(777, 1)};
    for (const std::string& frame : Garbage()) strayThenGarbage.push_back(frame);
    const struct {
        const char* label;
        std::vector<TAttempt> attempts;
        DWORD user;    // the one player object left, 0 for none
        DWORD_PTR money;  // its attribute 4 (GAME_VALUE_NONE: never set)
        int dropped;      // log lines of dropped attribute packets at least
    } rows[] = {
        {"attributes for other users before the accepted reply",
         {{{Values(777, 1), Values(778, 2), Values(10001, 12345), Reply(0, 10001)}, End::LoggedOn}},
         10001, 12345, 1},
        {"a refused attempt with strays, then a good retry in the same dialog",
         {{{Values(777, 1), Values(778, 2), Reply(100, 778)}, End::Refused},
          {{Values(778, 2), Values(10001, 12345), Reply(0, 10001)}, End::LoggedOn}},
         10001, 12345, 1},
        {"no attributes for the user at all", {{{Values(777, 1), Reply(0, 10001)}, End::LoggedOn}}, 10001,
         GAME_VALUE_NONE, 1},
        // (dropped while the attempt still runs, or left unposted once the dialog is done)
        {"a stray right after the reply", {{{Values(10001, 12345), Reply(0, 10001), Values(779, 3)}, End::LoggedOn}},
         10001, 12345, 0},
        {"random frames, then a cancel", {{strayThenGarbage, End::Cancelled}}, 0, 0, 0},
        {"a cancelled attempt, then a good one",
         {{{Values(777, 1)}, End::Cancelled}, {{Values(10001, 12345), Reply(0, 10001)}, End::LoggedOn}}, 10001,
         12345, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::vector<std::string>> script;
        for (const TAttempt& attempt : row.attempts) script.push_back(attempt.frames);
        CHostileLogonServer server(script);
        Settings.m_wServerPort = server.Port();
        // A player object of an earlier run (the user before a switch of account) is no help.
        PlayerManager.CreateObject(779)->SetValue(4, 3);
        {
            std::lock_guard<std::mutex> hold(g_logLock);
            g_log.clear();
        }
        CLogonDlg* dialog = OpenDialog();
        int answered = 0;
        for (const TAttempt& attempt : row.attempts) {
            dialog->StartLogon(true, "player", "secret");
            ASSERT_TRUE(LogonDlgProbe::Attempt(*dialog));
            EXPECT_TRUE(PlayersAmong(kUsers).empty()) << "an attempt starts with nobody";
            ++answered;
            ASSERT_TRUE(PumpUntil([&] { return server.Answered() == answered; }));
            if (attempt.end == End::LoggedOn) {
                ASSERT_TRUE(PumpUntil([&] { return dialog->m_bLoggedOn != 0; }));
            } else if (attempt.end == End::Refused) {
                ASSERT_TRUE(PumpUntil([&] { return !LogonDlgProbe::Attempt(*dialog); }));
            } else {
                PumpUntil([] { return false; }, 300);  // what the server sent has arrived
                dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
                EXPECT_FALSE(LogonDlgProbe::Attempt(*dialog));
            }
            if (attempt.end != End::LoggedOn) {
                EXPECT_TRUE(PlayersAmong(kUsers).empty()) << "an attempt that failed";
            }
        }
        PumpUntil([] { return false; }, 200);  // a packet late for the attempt
        const std::vector<DWORD> expected = row.user ? std::vector<DWORD>{row.user} : std::vector<DWORD>{};
        EXPECT_EQ(expected, PlayersAmong(kUsers));
        EXPECT_EQ(row.user ? 1 : 0, PlayerManager.GetCount());
        if (IGameObject* player = PlayerManager.GetFirst()) {
            EXPECT_EQ(row.user, player->GetValue(0)) << "the first player object is the logged-in user";
            EXPECT_EQ(row.money, player->GetValue(4));
            EXPECT_EQ(0xFFFFFFFFu, player->GetValue(254));
            EXPECT_STREQ("secret", reinterpret_cast<const char*>(player->GetValue(24)));
        }
        if (row.dropped) {
            EXPECT_GE(LogCount("attribute packet"), row.dropped) << "the drops are logged";
        }
        ReleaseLogonDlg();
        PumpMessages();
        if (IHostEngine* engine = theApp.m_EngineHelper.GetInterface()) engine->Stop();
        theApp.m_EngineHelper.CloseInstance();
        while (IGameObject* player = PlayerManager.GetFirst())
            PlayerManager.RemoveObject(static_cast<DWORD>(player->GetValue(0)));
    }
}

}  // namespace
