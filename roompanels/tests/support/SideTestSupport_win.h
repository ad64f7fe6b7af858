// Helpers of the side panels' Windows tests: waiting while the thread's messages run (workers
// report with SendMessage, which only a pumping thread answers), and a window that records the
// messages the workers and panels send it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "SideWorker_win.h"
#include "platform/win/Wnd.h"

// Runs the thread's messages until done() holds; false after ms.
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000);
// Runs the thread's messages until every side worker has ended; false after ms.
bool WaitForSideWorkers(DWORD ms = 15000);

// A window standing in for a view (top-level, or a child of parent when one is given): it holds
// a token for the workers and hands every message at or above WM_USER to its handler (returning
// the handler's result).
class CRecordingView : public CWnd {
public:
    typedef std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)> Handler;

    explicit CRecordingView(Handler handler = Handler(), CWnd* parent = nullptr);
    ~CRecordingView() override;

    roompanels::ViewToken Token() const { return m_token.Get(); }
    // Messages received at or above WM_USER, in order.
    std::vector<UINT> Received() const { return m_received; }
    bool Has(UINT message) const;
    void SetHandler(Handler handler) { m_handler = std::move(handler); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    Handler m_handler;
    roompanels::CViewTokenHolder m_token;
    std::vector<UINT> m_received;
};
