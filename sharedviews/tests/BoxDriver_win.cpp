/*
 * Runs test steps against a window while a modal loop holds the thread, and turns windows into
 * bitmaps that can be checked or saved. A thread timer calls OnTick, which passes to the script
 * registered in t_script; Tick then looks the window up by title and hands it to the current step.
 * The script must therefore be constructed before the modal call that it drives. The capture
 * functions flush GDI after drawing, because pixels are then read straight from the bitmap's
 * memory.
 */
#include "BoxDriver_win.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// A timer callback has no parameter for an object, so OnTick finds its script here. One slot per
// thread: a script constructed later takes over the ticks.
thread_local CModalScript* t_script = nullptr;

struct FindState {
    const char* title;
    HWND found;
};

struct OwnedState {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchOwner(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<OwnedState*>(param);
    // The owner itself is excluded, and returning FALSE ends the enumeration at the first match.
    if (window != state->owner && ::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == state->owner) {
        state->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK MatchTitle(HWND window, LPARAM param)
{
    auto* state = reinterpret_cast<FindState*>(param);
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    if (::IsWindowVisible(window) && std::string(text) == state->title) {
        state->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

CModalScript::CModalScript(const char* title, std::vector<Step> steps, UINT periodMs, DWORD deadlineMs)
    : m_title(title), m_steps(std::move(steps)), m_deadline(::GetTickCount() + deadlineMs)
{
    t_script = this;
    // Without a window the timer belongs to the thread, so whichever message loop is running
    // dispatches it, a dialog's own loop included.
    m_timer = ::SetTimer(nullptr, 0, periodMs, &CModalScript::OnTick);
}

CModalScript::~CModalScript()
{
    if (m_timer) ::KillTimer(nullptr, m_timer);
    // A tick already queued may still arrive after KillTimer; the null pointer makes OnTick ignore
    // it. A newer script's registration is left alone.
    if (t_script == this) t_script = nullptr;
}

void CALLBACK CModalScript::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (t_script) t_script->Tick();
}

void CModalScript::Tick()
{
    // Finished() also keeps m_next inside m_steps. While a step is running, nested ticks stop
    // here, before the deadline test.
    if (Finished() || m_running) return;
    // The signed difference survives the tick counter's wrap: now 0xFFFFFFF0 against deadline
    // 0x00000010 gives -32, so not yet due.
    if (static_cast<LONG>(::GetTickCount() - m_deadline) > 0) {
        m_timedOut = true;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                // Repeated on every later tick, so windows that remain after an inner one closes
                // are asked again.
                if (::IsWindowVisible(window)) ::PostMessageA(window, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
        return;
    }
    HWND window = FindThreadWindow(m_title.c_str());
    if (!window) return;
    m_running = true;
    if (m_steps[m_next](window)) ++m_next;
    m_running = false;
}

HWND FindThreadWindow(const char* title)
{
    FindState state{title, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchTitle, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

HWND FindOwnedWindow(HWND owner)
{
    OwnedState state{owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchOwner, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

bool CaptureWindowTree(HWND window, CBitmapDC& bitmap)
{
    if (!CaptureClient(window, bitmap)) return false;
    // Each child prints its client into a bitmap of its own (controls draw from their own
    // origin), which goes to the child's place; a border around it is drawn as a grey line.
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        RECT outer, inner;
        ::GetWindowRect(child, &outer);
        ::GetClientRect(child, &inner);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<LPPOINT>(&outer), 2);
        ::MapWindowPoints(child, window, reinterpret_cast<LPPOINT>(&inner), 2);
        if (!::EqualRect(&outer, &inner)) {
            HBRUSH grey = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
            ::FillRect(bitmap, &outer, grey);
        }
        CBitmapDC one;
        // A child whose bitmap cannot be created is skipped, and the rest are still drawn.
        if (!one.Create(inner.right - inner.left, inner.bottom - inner.top)) continue;
        ::SendMessageA(child, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(one.GetSafeHdc()), PRF_CLIENT);
        ::GdiFlush();
        ::BitBlt(bitmap, inner.left, inner.top, one.Width(), one.Height(), one, 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    return true;
}

bool CaptureClient(HWND window, CBitmapDC& bitmap, UINT flags)
{
    bitmap.Destroy();
    RECT client{0, 0, 0, 0};
    if (!window || !::IsWindow(window) || !::GetClientRect(window, &client)) return false;
    ::UpdateWindow(window);
    if (!bitmap.Create(client.right, client.bottom)) return false;
    // White goes down first, so areas the window leaves unpainted have a known colour.
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::FillRect(bitmap, &client, white);
    ::SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.GetSafeHdc()), flags);
    ::GdiFlush();
    return true;
}

bool SaveScreenshot(const CBitmapDC& bitmap, const char* fileName)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(bitmap.Width()) * bitmap.Height() * 3);
    for (int i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
        // Pixels hold blue in the low byte: 0x00C80A14 is written as C8, 0A, 14.
        const uint32_t p = bitmap.Pixels()[i];
        rgb[i * 3] = (p >> 16) & 0xFF;
        rgb[i * 3 + 1] = (p >> 8) & 0xFF;
        rgb[i * 3 + 2] = p & 0xFF;
    }
    const std::string folder = HALL_SCREENSHOT_DIR;
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "/" + fileName;
    return stbi_write_png(path.c_str(), bitmap.Width(), bitmap.Height(), 3, rgb.data(), bitmap.Width() * 3) != 0;
}

unsigned Rgb(const CBitmapDC& bitmap, int x, int y)
{
    if (!bitmap.Pixels() || x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside a capture of " << bitmap.Width() << " x "
                      << bitmap.Height();
        return kNoPixel;
    }
    // Dropping the top byte means no real pixel can equal kNoPixel.
    return bitmap.PixelAt(x, y) & 0xFFFFFF;
}

void ClickClient(HWND window, int x, int y)
{
    // The messages are sent, not posted, so the window has handled the whole click when this
    // returns.
    const LPARAM at = MAKELPARAM(x, y);
    ::SendMessageA(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(window, WM_LBUTTONUP, 0, at);
}

// Posting lets the message loop see the key first, as dialog navigation needs; the call returns
// before the key is handled. The release's 0xC0000001 means repeat count 1, key previously down,
// now going up.
void PressKey(HWND window, UINT key)
{
    ::PostMessageA(window, WM_KEYDOWN, key, 1);
    ::PostMessageA(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}
