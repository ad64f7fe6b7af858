/*
 * Lets a test thread wait while its messages keep running, and gives it a window that logs what it
 * is sent. The window opens its token once its handle exists and revokes it in OnDestroy, so the
 * token ends with the handle and not with the C++ object.
 */
#include "SideTestSupport_win.h"

#include <algorithm>

#include "testsupport/MessagePump.h"

bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        PumpMessages();
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps, and done() has run once even
        // with ms 0.
        if (::GetTickCount() - start > ms) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

bool WaitForSideWorkers(DWORD ms) { return PumpUntil([] { return roompanels::RunningSideWorkers() == 0; }, ms); }

CRecordingView::CRecordingView(Handler handler, CWnd* parent) : m_handler(std::move(handler))
{
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    CreateEx(0, nullptr, "side view", style, CRect(0, 0, 300, 600), parent, parent ? 1 : 0);
    m_token.Open(m_hWnd);
}

CRecordingView::~CRecordingView()
{
    if (IsWindow()) DestroyWindow();
}

bool CRecordingView::Has(UINT message) const
{
    return std::find(m_received.begin(), m_received.end(), message) != m_received.end();
}

LRESULT CRecordingView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the handler runs, so a handler that calls Has finds its own message.
    if (message >= WM_USER) {
        m_received.push_back(message);
        return m_handler ? m_handler(message, wParam, lParam) : 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CRecordingView::OnDestroy()
{
    m_token.Revoke();
    CWnd::OnDestroy();
}
