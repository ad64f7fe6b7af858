#include "common/ServiceThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "testsupport/TempFolder.h"

namespace {


// Records what the worker did; DoRun blocks on an event while "busy" is set.
class CProbeThread : public CServiceThread {
public:
    explicit CProbeThread(bool keepRunning = true) : m_keepRunning(keepRunning)
    {
        m_release = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    }
    ~CProbeThread() override
    {
        SetEvent(m_release);
        StopThread(INFINITE);
        if (m_workerHandle) CloseHandle(m_workerHandle);
        CloseHandle(m_release);
    }

    void HoldPasses() { ResetEvent(m_release); }
    // Starts the worker and waits until it is inside its first (held) pass.
    bool StartBusy()
    {
        HoldPasses();
        return StartThread() && WaitForPasses(1);
    }
    void ReleasePasses() { SetEvent(m_release); }
    int Passes() const { return m_passes; }
    int Starts() const { return m_starts; }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    HANDLE WorkerHandle() const { return m_workerHandle; }
    DWORD WorkerId() const { return m_workerId; }
    void RunHere() { RunOnCallingThread(); }
    // Waits until at least count passes have begun.
    bool WaitForPasses(int count)
    {
        for (int i = 0; i < 5000 && m_passes < count; ++i) Sleep(1);
        return m_passes >= count;
    }

protected:
    BOOL OnThreadStart() override
    {
        ++m_starts;
        // A handle of the worker's own, so the test can read its exit code.
        if (m_workerHandle) CloseHandle(m_workerHandle);
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(),
                        &m_workerHandle, 0, FALSE, DUPLICATE_SAME_ACCESS);
        m_workerId = GetCurrentThreadId();
        Record("start");
        return TRUE;
    }
    BOOL OnThreadConclude() override
    {
        Record("conclude");
        return TRUE;
    }
    BOOL DoRun() override
    {
        ++m_passes;
        Record("run");
        WaitForSingleObject(m_release, INFINITE);
        return m_keepRunning ? TRUE : FALSE;
    }

private:
    void Record(const char* event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_events.empty() || m_events.back() != event) m_events.push_back(event);
    }

    bool m_keepRunning;
    HANDLE m_release;
    HANDLE m_workerHandle = nullptr;
    std::atomic<DWORD> m_workerId{0};
    std::atomic<int> m_passes{0};
    std::atomic<int> m_starts{0};
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

TEST(ServiceThread, StartTwiceRefusesTheSecondAndRunsOneThread)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.StartBusy());
    EXPECT_FALSE(thread.StartThread());
    EXPECT_TRUE(thread.IsRuning());
    thread.ReleasePasses();
    EXPECT_TRUE(thread.StopThread(INFINITE));
    EXPECT_EQ(1, thread.Starts());
    EXPECT_FALSE(thread.IsRuning());
}

TEST(ServiceThread, StopOnANeverStartedObjectSucceedsAtOnce)
{
    CProbeThread thread;
    EXPECT_FALSE(thread.IsRuning());
    EXPECT_TRUE(thread.StopThread(0));
    EXPECT_TRUE(thread.StopThread(INFINITE));
}

TEST(ServiceThread, StopWithZeroWaitWhileBusyFailsThenSucceedsAfterThePass)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.StartBusy());
    EXPECT_FALSE(thread.StopThread(0));
    EXPECT_TRUE(thread.IsRuning());

    thread.ReleasePasses();  // the cleared flag ends the thread after this pass
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.WorkerHandle(), 10000));
    EXPECT_FALSE(thread.IsRuning());
    EXPECT_TRUE(thread.StopThread(0));
    EXPECT_EQ(1, thread.Passes());
    // The handle was released: the object starts again.
    EXPECT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.StopThread(INFINITE));
}

TEST(ServiceThread, DoRunEndingAtOnceRunsTheHooksInOrderAndExitsWithZero)
{
    CProbeThread thread(false);
    ASSERT_TRUE(thread.StartThread());
    ASSERT_TRUE(thread.WaitForPasses(1));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.WorkerHandle(), 10000));
    EXPECT_EQ((std::vector<std::string>{"start", "run", "conclude"}), thread.Events());
    DWORD exitCode = 1;
    ASSERT_TRUE(GetExitCodeThread(thread.WorkerHandle(), &exitCode));
    EXPECT_EQ(0u, exitCode);
    EXPECT_FALSE(thread.IsRuning());
    // A thread that ended by itself may be started again.
    EXPECT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.StopThread(INFINITE));
    EXPECT_EQ(2, thread.Starts());
}

// A pool runs the body on a thread of its own: the hooks and passes run there, in order, and
// the object's own thread state is left alone.
TEST(ServiceThread, RunOnCallingThreadRunsTheBodyOnTheCaller)
{
    CProbeThread thread(false);
    thread.RunHere();
    EXPECT_EQ((std::vector<std::string>{"start", "run", "conclude"}), thread.Events());
    EXPECT_EQ(GetCurrentThreadId(), thread.WorkerId());
    EXPECT_EQ(1, thread.Passes());
    EXPECT_FALSE(thread.IsRuning());
    EXPECT_TRUE(thread.StopThread(0));
    // The object may still start a worker of its own afterwards.
    ASSERT_TRUE(thread.StartThread());
    EXPECT_TRUE(thread.StopThread(INFINITE));
    EXPECT_EQ(2, thread.Starts());
}

TEST(ServiceThread, StopEndsARunningLoopAfterItsPassAndConcludes)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.StartThread());
    ASSERT_TRUE(thread.WaitForPasses(3));
    EXPECT_TRUE(thread.StopThread(INFINITE));
    EXPECT_FALSE(thread.IsRuning());
    EXPECT_EQ((std::vector<std::string>{"start", "run", "conclude"}), thread.Events());
}

TEST(ServiceThread, TerminateKillsTheThreadWithoutTheConcludeHook)
{
    CProbeThread thread;
    ASSERT_TRUE(thread.StartBusy());
    EXPECT_TRUE(thread.TerminateThread(5));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread.WorkerHandle(), 10000));
    DWORD exitCode = 0;
    GetExitCodeThread(thread.WorkerHandle(), &exitCode);
    EXPECT_EQ(5u, exitCode);
    EXPECT_FALSE(thread.IsRuning());
    EXPECT_EQ((std::vector<std::string>{"start", "run"}), thread.Events());
    EXPECT_TRUE(thread.TerminateThread(0));  // nothing held: still TRUE
}

// An object that deletes itself when its work is done, as auto-deleting request threads do.
class CSelfDeletingThread : public CServiceThread {
public:
    explicit CSelfDeletingThread(HANDLE destroyed) : m_destroyed(destroyed) {}
    ~CSelfDeletingThread() override
    {
        StopThread(INFINITE);  // on its own worker: must neither wait for itself nor abort
        SetEvent(m_destroyed);
    }

protected:
    BOOL DoRun() override { return FALSE; }
    BOOL OnThreadConclude() override
    {
        delete this;
        return TRUE;
    }

private:
    HANDLE m_destroyed;
};

TEST(ServiceThread, AnObjectMayDeleteItselfInItsConcludeHook)
{
    HANDLE destroyed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    auto* thread = new CSelfDeletingThread(destroyed);
    ASSERT_TRUE(thread->StartThread());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(destroyed, 10000));
    CloseHandle(destroyed);
}

// ---- Child processes: faults, throws and teardown, each in a process of its own.

struct ChildResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::vector<std::string> dumps;  // names in the child's Dump folder
    std::string firstDumpBytes;
};

ChildResult RunChild(const char* mode, const CTestFolder& folder)
{
    ChildResult result;
    std::string program = ProgramFolder() + "\\common_service_thread_child.exe";
    std::string commandLine = "\"" + program + "\" " + mode;
    // The child's messages (the abort report) stay out of this program's output.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                  nullptr, folder.Path().c_str(), &startup, &process);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
        return result;
    }
    // Wine's dump writer takes 15-20 s for the faulting child even on a quiet machine, and several
    // times that while the test command runs everything else in parallel.
    if (WaitForSingleObject(process.hProcess, 240000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the child of mode " << mode << " does not end";
        TerminateProcess(process.hProcess, 1);
    }
    GetExitCodeProcess(process.hProcess, &result.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder / "Dump\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                result.dumps.push_back(entry.cFileName);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    if (!result.dumps.empty())
        result.firstDumpBytes = ReadTextFile(folder / ("Dump\\" + result.dumps[0]));
    return result;
}

// YYYYMMDD_HHMMSSmmm.dmp with a plausible date.
bool IsDumpName(const std::string& name)
{
    if (name.size() != 22 || name.compare(18, 4, ".dmp") != 0 || name[8] != '_') return false;
    for (int i = 0; i < 18; ++i) {
        if (i != 8 && (name[i] < '0' || name[i] > '9')) return false;
    }
    int month = std::stoi(name.substr(4, 2)), day = std::stoi(name.substr(6, 2));
    int hour = std::stoi(name.substr(9, 2)), minute = std::stoi(name.substr(11, 2));
    return name.compare(0, 2, "20") == 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
           hour < 24 && minute < 60;
}

TEST(ServiceThread, AFaultInsideDoRunWritesOneDumpAndReachesTheProcessFilter)
{
    CTestFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    SYSTEMTIME before;
    GetLocalTime(&before);
    ChildResult child = RunChild("fault", folder);
    EXPECT_EQ(77u, child.exitCode);  // the child's own unhandled-exception filter
    ASSERT_EQ(1u, child.dumps.size());
    EXPECT_TRUE(IsDumpName(child.dumps[0])) << child.dumps[0];
    char year[5];
    std::snprintf(year, sizeof year, "%.4i", before.wYear);
    EXPECT_EQ(0, child.dumps[0].compare(0, 4, year)) << child.dumps[0];
    EXPECT_EQ(0, child.firstDumpBytes.compare(0, 4, "MDMP"));
}

TEST(ServiceThread, OnlyFaultsOfGuardedCallsWriteDumps)
{
    struct Row {
        const char* mode;
        DWORD exitCode;
    } rows[] = {
        {"main-fault", 77},  // a fault outside any worker
        {"gcc-throw", 0},    // a C++ exception caught inside DoRun
        {"msvc-throw", 77},  // the other compiler's C++ code is no fault, even uncaught
    };
    for (const Row& row : rows) {
        CTestFolder folder;
        ChildResult child = RunChild(row.mode, folder);
        EXPECT_EQ(row.exitCode, child.exitCode) << row.mode;
        EXPECT_TRUE(child.dumps.empty()) << row.mode;
    }
}

TEST(ServiceThread, DestroyingAnUnjoinedRunningThreadAbortsLoudly)
{
    CTestFolder folder;
    ChildResult child = RunChild("unjoined", folder);
    EXPECT_EQ(3u, child.exitCode);  // abort()
}

}  // namespace
