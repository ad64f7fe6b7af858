// What the side views' tests share: a room window holding a view made by RCreateView, the
// records the caller sends, and the addresses the views open.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Wnd.h"

// A top-level window standing in for the room, with the side view of a room kind as its child,
// placed as a room places it (280 x 640 at its left).
class CRoomWindow : public CWnd {
public:
    explicit CRoomWindow(int roomKind);
    ~CRoomWindow() override;

    HWND View() const { return m_view; }
    // The view's object (null when none was made).
    template <class T>
    T* ViewAs() const
    {
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(m_view));
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_view, message, wParam, lParam);
    }
    // Texts the view's task boxes sent to the room (WM_SIDE_TASK_NOTICE).
    const std::vector<std::string>& Notices() const { return m_notices; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr int kViewWidth = 280;
    static constexpr int kViewHeight = 640;

private:
    HWND m_view = nullptr;
    std::vector<std::string> m_notices;
};

// A match record of the match-room form (36 + 14 n bytes after the head) or the knock-out form
// (44 + 14 n), with entries named "p1", "p2", ... scored 1000, 990, ...; length overrides the
// length byte (the record keeps the size it declares).
struct MatchRecordArgs {
    bool knockOut = false;
    uint32_t roomId = 259001;
    std::string matchId = "20140101A";
    int32_t firstProgress = 0;
    int32_t secondProgress = 0;
    int32_t rank = 0, score = 0, money = 0;
    int entries = 0;
    int length = -1;
};
std::vector<uint8_t> MatchRecord(const MatchRecordArgs& args);

// The 89-byte game record: room id and four periods of rank, total, landlord and farmer rates.
std::vector<uint8_t> GameRecord(uint32_t roomId, const int32_t (&periods)[4][4]);

// The window as the display shows it (the window shown on top, every child painted), read
// back from the screen; false when it cannot be had. Other test programs share the display:
// the window stays topmost while it is read, and is read again while a window of another
// program lies over it.
bool CaptureFromScreen(HWND window, CBitmapDC& bitmap);
