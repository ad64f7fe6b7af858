// The download helper against a loopback HTTP server: the file appears only whole, a failed
// download leaves nothing, and only web addresses are taken.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>

#include "host/Crallowen.h"
#include "testsupport/LoopbackServer.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

namespace {

std::string Payload()
{
    std::string bytes;
    // Since 7 is odd, the bytes run through all 256 values before repeating, zero, CR and LF among
    // them, so a transfer that treats the body as text would not compare equal.
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>((i * 7) & 0xFF));
    return bytes;
}

class CrallowenTest : public testing::Test {
protected:
    // The event is manual-reset and starts unset: once a test sets it, it stays set and later held
    // requests pass straight through.
    CrallowenTest()
        : server([this](SOCKET s) { Serve(s); }), holdEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~CrallowenTest() override
    {
        // Set first, because a test that stopped at a failed ASSERT may have left the server
        // holding a body back, and the download could not finish until the wait in Serve ran out.
        // The handle is closed last, as Serve waits on it.
        SetEvent(holdEvent);
        EXPECT_TRUE(CCrallowen::WaitIdle(20000));
        CloseHandle(holdEvent);
    }

    void Serve(SOCKET s)
    {
        std::string head = ReceiveHead(s);
        // Takes the middle word of the request line: "GET /held.png HTTP/1.1" gives "/held.png".
        std::string path = head.substr(head.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        static const std::string payload = Payload();
        if (path == "/image.png") {
            SendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(payload.size()) +
                       "\r\nConnection: close\r\n\r\n" + payload);
        } else if (path == "/held.png") {
            SendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(payload.size()) +
                       "\r\nConnection: close\r\n\r\n" + payload.substr(0, 1000));
            // Counted only after the head and the first 1000 bytes are sent, so a test that sees
            // the count knows the transfer is under way. It also shows how many requests for this
            // path came in.
            ++held;
            WaitForSingleObject(holdEvent, 20000);
            SendAll(s, payload.substr(1000));
        } else if (path == "/short.png") {
            // Announces 1000 bytes but sends 10, so the client can tell from the length alone that
            // the body is incomplete.
            SendAll(s, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n0123456789");
        } else {
            SendAll(s, "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
        }
    }

    std::string Url(const char* path) const
    {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
    }

    CLoopbackServer server;
    HANDLE holdEvent;
    std::atomic<int> held{0};
    // Members are destroyed after the destructor's body, so the wait for idle downloads there
    // comes before the folder goes.
    CTestFolder folder;
};

TEST_F(CrallowenTest, FileAppearsOnlyWhenComplete)
{
    std::string target = folder / "login1.png";
    ASSERT_TRUE(CCrallowen::UpdateMission("", Url("/held.png").c_str(), target.c_str(), "", "", 0, 0));
    // Polls for about ten seconds at least before giving up; the assertion after it then reports
    // the missing request.
    for (int i = 0; i < 2000 && held == 0; ++i) Sleep(5);
    ASSERT_EQ(held, 1);
    // The download has its file in the folder (it makes it before it asks for the body); while
    // the server holds the rest back, that file must not be the one under the final name. The
    // client can do nothing more before the rest comes: its read waits for it.
    ASSERT_TRUE(WaitUntil([&] { return folder.FileCount() == 1; }));
    EXPECT_EQ(GetFileAttributesA(target.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing under the final name yet";
    // A repeated request for a busy path is accepted but starts no transfer of its own; the count
    // of held requests, still 1 at the end, proves it.
    EXPECT_TRUE(CCrallowen::UpdateMission("", Url("/held.png").c_str(), target.c_str(), "", "", 0, 0))
        << "the same path while its download runs";
    SetEvent(holdEvent);
    ASSERT_TRUE(CCrallowen::WaitIdle(20000));
    EXPECT_EQ(ReadTextFile(target), Payload());
    EXPECT_EQ(held, 1) << "no second download for a path in progress";
    EXPECT_EQ(folder.FileCount(), 1) << "no temporary file left";

    ASSERT_TRUE(CCrallowen::UpdateMission("", Url("/image.png").c_str(), (folder / "again.png").c_str(), "", "", 0, 0));
    ASSERT_TRUE(CCrallowen::WaitIdle(20000));
    EXPECT_EQ(ReadTextFile(folder / "again.png"), Payload());
}

TEST_F(CrallowenTest, FailedDownloadsLeaveNothing)
{
    // Stands for a file from an earlier download: the last row fails against this name, and the
    // old content must survive.
    WriteTextFile(folder / "kept.png", "old");
    struct Row {
        const char* label;
        std::string url;
        std::string target;
    } rows[] = {
        {"body shorter than announced", Url("/short.png"), folder / "short.png"},
        {"not found", Url("/missing.png"), folder / "missing.png"},
        {"nobody listening", "http://127.0.0.1:1/x.png", folder / "refused.png"},
        {"old file under the name", Url("/missing.png"), folder / "kept.png"},
    };
    // TRUE means only that the download was taken on; these failures show up later, so the results
    // are checked after the wait. The rows are all started before it and may overlap.
    for (auto& row : rows) ASSERT_TRUE(CCrallowen::UpdateMission("", row.url.c_str(), row.target.c_str(), "", "", 0, 0)) << row.label;
    ASSERT_TRUE(CCrallowen::WaitIdle(30000));
    // Counting files also catches a leftover temporary file, whatever its name.
    EXPECT_EQ(folder.FileCount(), 1) << "only the file that was there before";
    EXPECT_EQ(ReadTextFile(folder / "kept.png"), "old");
}

TEST_F(CrallowenTest, TakesOnlyWebAddresses)
{
    std::string target = folder / "x.png";
    // Besides other schemes, this covers an address with no scheme, an empty one, and "httpx",
    // which a bare comparison with the prefix "http" would let through.
    const char* refused[] = {"ftp://127.0.0.1/x.png", "file:///C:/windows/win.ini", "javascript:alert(1)",
                             "127.0.0.1/x.png", "", "httpx://127.0.0.1/"};
    for (const char* url : refused)
        EXPECT_FALSE(CCrallowen::UpdateMission("", url, target.c_str(), "", "", 0, 0)) << url;
    EXPECT_FALSE(CCrallowen::UpdateMission("", nullptr, target.c_str(), "", "", 0, 0));
    // Here the address is good and the empty target path is the reason for refusal.
    EXPECT_FALSE(CCrallowen::UpdateMission("", Url("/image.png").c_str(), "", "", "", 0, 0));

    // The scheme is matched without regard to case. Reusing the target of the refused calls also
    // shows that they left nothing behind that blocks it.
    std::string upper = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/image.png";
    ASSERT_TRUE(CCrallowen::UpdateMission("", upper.c_str(), target.c_str(), "", "", 0, 0));
    ASSERT_TRUE(CCrallowen::WaitIdle(20000));
    EXPECT_EQ(ReadTextFile(target), Payload());
}

}  // namespace
