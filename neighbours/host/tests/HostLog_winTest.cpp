// The host's log sink: lines reach the file and standard error while the program runs, all of
// them by the stop, whole and in order, and never more than the log's bound.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "HostLog.h"
#include "common/Log.h"
#include "testsupport/TempFolder.h"
#include "testsupport/Wait.h"

namespace {

// The log started on a file of a test folder, with standard error going to another file there.
class HostLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldErrors = GetStdHandle(STD_ERROR_HANDLE);
        m_errors = CreateFileA(ErrorsPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, m_errors);
        SetStdHandle(STD_ERROR_HANDLE, m_errors);
        host::StartLog(LogPath().c_str());
    }
    void TearDown() override
    {
        host::StopLog();
        SetStdHandle(STD_ERROR_HANDLE, m_oldErrors);
        if (m_errors != INVALID_HANDLE_VALUE) CloseHandle(m_errors);
    }

    std::string LogPath() const { return m_folder / "Ostravine.log"; }
    std::string ErrorsPath() const { return m_folder / "stderr.txt"; }
    std::string Logged() const { return ReadTextFile(LogPath()); }

    // The lines of a text without their time stamps ("2024-01-01 12:00:00 ").
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start + 20, end - start - 20));
        EXPECT_EQ(text.size(), start) << "the text ends with a whole line";
        return lines;
    }

private:
    CTestFolder m_folder;
    HANDLE m_oldErrors = nullptr;
    HANDLE m_errors = INVALID_HANDLE_VALUE;
};

// A line after a quiet moment is in the file and on standard error when its call returns (a
// test that sees what the program did next reads it there); one that follows at once is there
// within the moment.
TEST_F(HostLog, LinesReachTheFileAndStandardErrorWhileTheProgramRuns)
{
    CCommonLog::Format(LogLevel::Warning, "hall: line %d", 1);
    EXPECT_EQ("warning: hall: line 1", Lines(Logged()).at(0));
    EXPECT_EQ(Logged(), ReadTextFile(ErrorsPath()));
    CCommonLog::Format(LogLevel::Info, "hall: line %d", 2);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return Lines(Logged()).size() == 2; }, 5000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 1000) << "kLogDelayMs, and the writer's wake-up";
    EXPECT_EQ("info: hall: line 2", Lines(Logged()).at(1));
    EXPECT_TRUE(WaitUntil([&] { return ReadTextFile(ErrorsPath()) == Logged(); }, 5000));
}

// Lines logged as fast as two threads can are all in the file when the log stops, each whole,
// each thread's in the order it logged them.
TEST_F(HostLog, EverythingLoggedIsWrittenByTheStop)
{
    constexpr int kLines = 5000;
    auto logLines = [](char who) {
        for (int i = 0; i < kLines; ++i) CCommonLog::Format(LogLevel::Info, "%c %d", who, i);
    };
    std::thread other(logLines, 'b');
    logLines('a');
    other.join();
    host::StopLog();

    const std::vector<std::string> lines = Lines(Logged());
    ASSERT_EQ(2u * kLines, lines.size());
    int next[2] = {0, 0};
    for (const std::string& line : lines) {
        const int who = line[6] - 'a';
        ASSERT_TRUE(who == 0 || who == 1) << line;
        EXPECT_EQ("info: " + std::string(1, line[6]) + " " + std::to_string(next[who]++), line);
    }
    EXPECT_EQ(Logged(), ReadTextFile(ErrorsPath()));
}

// A line costs the thread that logs it little: a burst of them is queued, not written.
TEST_F(HostLog, ABurstOfLinesIsQueuedQuickly)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i) CCommonLog::Format(LogLevel::Info, "Ploverstane: room packet %d", i);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(took.count(), 300) << "10,000 lines";
}

// Past the bound the log writes the line that says so, and then nothing; the next start
// writes a new file with a bound of its own.
TEST_F(HostLog, PastTheBoundOneLineSaysSoAndNothingMoreIsWritten)
{
    const std::string text(1000, 'x');
    const size_t lineSize = 20 + 6 + text.size() + 2;
    const size_t fit = host::kLogBound / lineSize;
    for (size_t i = 0; i < fit + 500; ++i) CCommonLog::Write(LogLevel::Info, text.c_str());
    CCommonLog::Write(LogLevel::Error, "host: the hall closed");
    host::StopLog();

    const std::string logged = Logged();
    EXPECT_LE(logged.size(), host::kLogBound);
    const std::vector<std::string> lines = Lines(logged);
    // The bound's room was used up to a line or so.
    ASSERT_GE(lines.size(), fit);
    ASSERT_LE(lines.size(), fit + 1);
    for (size_t i = 0; i + 1 < lines.size(); ++i) ASSERT_EQ("info: " + text, lines[i]) << i;
    EXPECT_EQ("warning: host: the log reached its bound of 4 MiB; nothing more is written", lines.back());
    EXPECT_EQ(logged, ReadTextFile(ErrorsPath()));

    host::StartLog(LogPath().c_str());
    CCommonLog::Write(LogLevel::Info, "host: started again");
    host::StopLog();
    EXPECT_EQ(std::vector<std::string>{"info: host: started again"}, Lines(Logged()));
}

}  // namespace
