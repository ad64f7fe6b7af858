/*
 * A 50 ms thread timer drives the script: each tick enumerates the top-level windows and hands
 * this process's visible ones to the current step, which answers the first that fits.
 */
#include "DialogScript_win.h"

namespace {

CDialogScript* g_script = nullptr;  // one at a time: the thread's timer finds it here

}  // namespace

CDialogScript::CDialogScript(std::vector<Step> steps, std::function<void(HWND)> seen)
    : m_steps(std::move(steps)), m_seen(std::move(seen))
{
    g_script = this;
    // With no window, WM_TIMER goes to this thread's queue, so any message loop here, even a modal
    // one, runs the callback.
    m_timer = ::SetTimer(nullptr, 0, 50, &CDialogScript::OnTimer);
}

CDialogScript::~CDialogScript()
{
    ::KillTimer(nullptr, m_timer);
    g_script = nullptr;
}

void CALLBACK CDialogScript::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_script && g_script->m_done < g_script->m_steps.size())
        ::EnumWindows(&CDialogScript::Look, reinterpret_cast<LPARAM>(g_script));
}

BOOL CALLBACK CDialogScript::Look(HWND window, LPARAM self)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window)) return TRUE;
    // FALSE ends the enumeration, so one tick answers at most one window.
    return reinterpret_cast<CDialogScript*>(self)->Answer(window) ? FALSE : TRUE;
}

bool CDialogScript::Answer(HWND window)
{
    const Step& step = m_steps[m_done];
    RECT rect;
    ::GetWindowRect(window, &rect);
    // Compares the outer size, frame included, whereas the click is in client coordinates.
    if (rect.right - rect.left != step.width || rect.bottom - rect.top != step.height) return false;
    if (m_seen) m_seen(window);
    if (step.command) {
        ::PostMessageA(window, WM_COMMAND, step.command, 0);
    } else {
        const LPARAM at = MAKELPARAM(step.click.x, step.click.y);
        ::PostMessageA(window, WM_MOUSEMOVE, 0, at);
        ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(window, WM_LBUTTONUP, 0, at);
    }
    // Counts the step once its messages are posted, before the window handles them.
    ++m_done;
    return true;
}
