// The texts the frame shows the player: server notices from the apply-service link and texts
// the modules and side panels post. They wait in the frame's notice queue and are shown one
// box at a time by one loop; a text that arrives while a box stands waits for its turn, so no
// box's modal loop ever runs inside another's, however many texts a server sends.
#include <cstring>

#include "FrameMessages.h"
#include "MainFrame_win.h"

namespace {

// While a modal window of the frame's own (the exit dialog, the player centre) keeps the frame
// disabled, the texts wait; the frame looks again after this time.
constexpr UINT kNoticeRetryMs = 500;
constexpr UINT_PTR kNoticeRetryTimer = 0x4E21;

void CALLBACK RetryNotices(HWND, UINT, UINT_PTR, DWORD)
{
    GetMainFrame()->ShowWaitingNotices();
}

// The message box's title, by which the thread's box is found.
const char kBoxTitle[] = "提示消息";

BOOL CALLBACK CloseBox(HWND window, LPARAM)
{
    char title[16] = {};
    ::GetWindowTextA(window, title, sizeof title);
    if (::IsWindowVisible(window) && std::strcmp(title, kBoxTitle) == 0) ::PostMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

CNoticeQueue& HallNotices()
{
    static CNoticeQueue queue;
    return queue;
}

bool CMainFrame::QueueNotice(const char* text, HWND window)
{
    if (!text || !window) return false;
    if (!HallNotices().Push(text, ::GetTickCount())) return true;
    if (::PostMessageA(window, WM_SHOW_NOTICES, 0, 0)) return true;
    // Nothing will come to show them: the window is gone or its queue is full.
    HallNotices().Clear();
    return false;
}

void CMainFrame::ShowWaitingNotices()
{
    // The loop below is already running further down the stack: it takes this text too.
    if (m_bShowingNotices || !m_hWnd) return;
    ::KillTimer(m_hWnd, kNoticeRetryTimer);
    m_bShowingNotices = true;
    TNotice notice;
    for (;;) {
        // The frame may have gone while a box stood (it is closed from the box's loop).
        if (!m_hWnd) break;
        if (!::IsWindowEnabled(m_hWnd)) {
            ::SetTimer(m_hWnd, kNoticeRetryTimer, kNoticeRetryMs, &RetryNotices);
            break;
        }
        if (!m_Notices.Take(notice)) break;
        ShowHallMessage(NoticeBoxText(notice).c_str(), 0, MB_ICONINFORMATION);
    }
    m_bShowingNotices = false;
}

void CMainFrame::EndNotices()
{
    m_Notices.Clear();
    // A box of the loop still standing goes with the frame (one the frame owns is destroyed
    // with it anyway); the loop then finds no frame and ends.
    if (m_bShowingNotices) ::EnumThreadWindows(::GetCurrentThreadId(), &CloseBox, 0);
}
