/*
 * Builds what a side view's test needs around it: a parent window that collects task notices, byte
 * records laid out as the view reads them, and a reading of the painted pixels from the screen.
 * The record builders start from zeroed bytes and write fields at fixed offsets, so whatever is
 * not set reads as 0. The screen reading pumps messages between painting and copying, and so must
 * run on the thread that owns the window.
 */
#include "ViewTestSupport_win.h"

#include <cstring>

#include "testsupport/MessagePump.h"
#include "roompanels/SideMessages.h"
#include "roompanels/SideView.h"

namespace {

// Copies four bytes in the machine's own order; at + 4 must not pass the end, since nothing here
// checks it.
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

}  // namespace

CRoomWindow::CRoomWindow(int roomKind)
{
    CreateEx(0, nullptr, "room", WS_POPUP | WS_CLIPCHILDREN, CRect(0, 0, kViewWidth + 300, kViewHeight), nullptr, 0);
    m_view = RCreateView(roomKind, m_hWnd);
    if (m_view) ::MoveWindow(m_view, 0, 0, kViewWidth, kViewHeight, TRUE);
}

CRoomWindow::~CRoomWindow()
{
    if (IsWindow()) DestroyWindow();
}

LRESULT CRoomWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIDE_TASK_NOTICE) {
        // The text is copied during the call, so the sender may free its buffer once SendMessage
        // returns.
        m_notices.push_back(wParam ? reinterpret_cast<const char*>(wParam) : "");
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<uint8_t> MatchRecord(const MatchRecordArgs& args)
{
    const size_t lead = args.knockOut ? 8 : 0;
    // A negative length means computed: knock-out with 2 entries gives 8 + 36 + 28 = 72, so the
    // record has 111 bytes and its entries start at 83 and 97.
    const int length = args.length >= 0 ? args.length : static_cast<int>(lead + 36 + 14 * args.entries);
    std::vector<uint8_t> bytes(39 + static_cast<size_t>(length), 0);
    PutWord(bytes, 0, args.roomId);
    PutWord(bytes, 12, static_cast<uint32_t>(args.firstProgress));
    PutWord(bytes, 20, static_cast<uint32_t>(args.secondProgress));
    // One byte holds the length, so 15 entries are the most either form can declare (246 or 254
    // bytes).
    bytes[24] = static_cast<uint8_t>(length);
    // The id field is bytes 25 to 38; an id of 14 characters fills it and leaves no terminating
    // zero.
    std::memcpy(&bytes[25], args.matchId.data(), std::min<size_t>(args.matchId.size(), 14));
    const size_t own = 39 + lead;
    // A length override may end the record before this block, which is then left out whole rather
    // than written past the end.
    if (bytes.size() >= own + 36) {
        PutWord(bytes, own + 12, static_cast<uint32_t>(args.rank));
        PutWord(bytes, own + 20, static_cast<uint32_t>(args.score));
        PutWord(bytes, own + 24, static_cast<uint32_t>(args.money));
    }
    for (int i = 0; i < args.entries; ++i) {
        const size_t at = own + 36 + 14 * static_cast<size_t>(i);
        // Entries are written whole or not at all when an override cuts the record short.
        if (at + 14 > bytes.size()) break;
        const std::string name = "p" + std::to_string(i + 1);
        std::memcpy(&bytes[at], name.data(), name.size());
        PutWord(bytes, at + 10, static_cast<uint32_t>(1000 - 10 * i));
    }
    return bytes;
}

std::vector<uint8_t> GameRecord(uint32_t roomId, const int32_t (&periods)[4][4])
{
    std::vector<uint8_t> bytes(89, 0);
    PutWord(bytes, 0, roomId);
    // Period p, field f lies at 25 + 16p + 4f; the last one, at 85, ends exactly at byte 89.
    for (int p = 0; p < 4; ++p)
        for (int f = 0; f < 4; ++f) PutWord(bytes, 25 + 16 * static_cast<size_t>(p) + 4 * static_cast<size_t>(f),
                                            static_cast<uint32_t>(periods[p][f]));
    return bytes;
}

namespace {

// True when every point of a grid over the window's rectangle shows the window or one of its
// own (a window of this thread).
bool UncoveredOnScreen(const RECT& rect)
{
    // Samples 49 inner points at eighths of each side, so the edges, where a neighbour may show,
    // are not tested.
    for (int i = 1; i < 8; ++i) {
        for (int j = 1; j < 8; ++j) {
            const POINT at{rect.left + (rect.right - rect.left) * i / 8, rect.top + (rect.bottom - rect.top) * j / 8};
            const HWND shown = ::WindowFromPoint(at);
            if (!shown || ::GetWindowThreadProcessId(shown, nullptr) != ::GetCurrentThreadId()) return false;
        }
    }
    return true;
}

}  // namespace

bool CaptureFromScreen(HWND window, CBitmapDC& bitmap)
{
    RECT rect;
    if (!window || !::GetWindowRect(window, &rect)) return false;
    const HWND root = ::GetAncestor(window, GA_ROOT);
    ::SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    BOOL copied = FALSE;
    // Each try repaints and then waits 200 ms, pumping before and after, so giving up takes at
    // least two seconds.
    for (int attempt = 0; attempt < 10 && !copied; ++attempt) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
        PumpMessages();
        ::Sleep(200);
        PumpMessages();
        if (!UncoveredOnScreen(rect) || !bitmap.Create(width, height)) continue;
        HDC screen = ::GetDC(nullptr);
        copied = ::BitBlt(bitmap, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
        ::ReleaseDC(nullptr, screen);
        ::GdiFlush();
        // A window that came over it while it was read spoils the reading.
        if (copied && !UncoveredOnScreen(rect)) copied = FALSE;
    }
    ::SetWindowPos(root, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return copied != FALSE;
}
