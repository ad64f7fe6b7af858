// Child program of the worker thread tests: does one thing that ends or kills a process and
// lets the parent look at the exit code and at the Dump folder in its current directory.
//   fault        a worker dereferences null inside DoRun (a dump, then the process filter)
//   main-fault   the main thread does the same outside any worker (no dump)
//   gcc-throw    DoRun throws a C++ exception and catches it itself (no dump, exit 0)
//   msvc-throw   DoRun raises the other compiler's C++ exception code, uncaught (no dump)
//   unjoined     the object is destroyed while its worker still runs (the base aborts)
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "common/ServiceThread.h"

namespace {

const UINT kFilterExit = 77;  // the process's unhandled-exception filter ran

// Read through a volatile pointer so the compiler cannot see the null and emit a trap instead
// of the faulting store.
int* volatile g_null = nullptr;

LONG WINAPI ExitQuietly(EXCEPTION_POINTERS*)
{
    TerminateProcess(GetCurrentProcess(), kFilterExit);
    return EXCEPTION_CONTINUE_SEARCH;
}

class CChildWorker : public CServiceThread {
public:
    explicit CChildWorker(const char* mode) : m_mode(mode) {}
    ~CChildWorker() override
    {
        if (std::strcmp(m_mode, "unjoined") != 0) StopThread(INFINITE);
    }

protected:
    BOOL DoRun() override
    {
        if (std::strcmp(m_mode, "fault") == 0) {
            *g_null = 1;
        } else if (std::strcmp(m_mode, "gcc-throw") == 0) {
            try {
                throw 42;
            } catch (int) {
            }
        } else if (std::strcmp(m_mode, "msvc-throw") == 0) {
            RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        } else if (std::strcmp(m_mode, "unjoined") == 0) {
            Sleep(50);
            return TRUE;
        }
        return FALSE;
    }

private:
    const char* m_mode;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s fault|main-fault|gcc-throw|msvc-throw|unjoined\n", argv[0]);
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ExitQuietly);
    const char* mode = argv[1];
    if (std::strcmp(mode, "main-fault") == 0) *g_null = 1;

    CChildWorker* worker = new CChildWorker(mode);
    worker->StartThread();
    if (std::strcmp(mode, "unjoined") == 0) {
        Sleep(100);  // the worker keeps running into the destructor
    } else {
        while (worker->IsRuning()) Sleep(10);  // one pass, then the worker ends by itself
    }
    delete worker;
    return 0;
}
