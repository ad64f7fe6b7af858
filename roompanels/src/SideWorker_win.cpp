#include "SideWorker_win.h"

#include "RoomPanelsModule_win.h"

namespace roompanels {
namespace {

std::atomic<int> g_running{0};

struct WorkerStart {
    std::function<void()> work;
    HMODULE module;  // a reference of this thread's own, given back as it exits
};

DWORD WINAPI WorkerMain(void* param)
{
    WorkerStart* start = static_cast<WorkerStart*>(param);
    try {
        start->work();
    } catch (...) {
        // A worker's failure ends only the worker.
    }
    const HMODULE module = start->module;
    delete start;
    --g_running;
    if (module) ::FreeLibraryAndExitThread(module, 0);
    return 0;
}

// A reference on the library that holds this code, so the caller freeing it cannot unmap a
// running worker.
HMODULE HoldModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&WorkerMain), &module);
    return module;
}

}  // namespace

bool CViewToken::Send(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) const
{
    if (Revoked() || !::IsWindow(m_window)) return false;
    ::SetLastError(0);
    const LRESULT answer = ::SendMessageA(m_window, message, wParam, lParam);
    if (answer == 0 && ::GetLastError() == ERROR_INVALID_WINDOW_HANDLE) return false;
    if (result) *result = answer;
    return true;
}

void CViewTokenHolder::Open(HWND window)
{
    Revoke();
    m_token = std::make_shared<CViewToken>(window);
}

void CViewTokenHolder::Revoke()
{
    if (m_token) m_token->Revoke();
    m_token.reset();
}

bool StartSideWorker(std::function<void()> work)
{
    auto* start = new WorkerStart{std::move(work), HoldModule()};
    ++g_running;
    const HANDLE thread = ::CreateThread(nullptr, 0, &WorkerMain, start, 0, nullptr);
    if (thread == nullptr) {
        --g_running;
        if (start->module) ::FreeLibrary(start->module);
        delete start;
        return false;
    }
    ::CloseHandle(thread);
    return true;
}

int RunningSideWorkers() { return g_running.load(); }

}  // namespace roompanels
