/*
 * Plays a decoded image in a window. Load fills the frame list; Draw goes to the first frame and
 * sets a timer when there are several. A tick goes through WindowProc to NextFrame, which steps
 * on, sets the timer to the new frame's delay and invalidates, and WM_PAINT then composes the
 * picture.
 */
#include "zephyrlocket/PictureEx.h"

#include "ImageFrames_win.h"
#include "platform/win/Gdi.h"

CPictureEx::~CPictureEx()
{
    Stop();
    zephyrlocket::FreeFrames(m_frames);
}

BOOL CPictureEx::Load(HINSTANCE module, UINT id, const char* type)
{
    UnLoad();
    const std::string bytes = zephyrlocket::ResourceBytes(module, id, type);
    m_frames = zephyrlocket::DecodeFrames(bytes.data(), bytes.size());
    if (m_frames.empty()) return FALSE;
    BITMAP info{};
    ::GetObjectA(m_frames.front().bitmap, sizeof info, &info);
    m_size = SIZE{info.bmWidth, info.bmHeight};
    return TRUE;
}

void CPictureEx::UnLoad()
{
    Stop();
    zephyrlocket::FreeFrames(m_frames);
    m_size = SIZE{0, 0};
    m_current = 0;
}

void CPictureEx::SetBkColor(COLORREF colour)
{
    m_background = colour;
    if (m_hWnd) Invalidate(FALSE);
}

BOOL CPictureEx::Draw()
{
    if (m_frames.empty() || !m_hWnd) return FALSE;
    m_current = 0;
    if (m_frames.size() > 1) {
        m_playing = true;
        SetTimer(kFrameTimer, m_frames[0].delayMs);
    }
    Invalidate(FALSE);
    return TRUE;
}

void CPictureEx::Stop()
{
    if (m_playing && m_hWnd) KillTimer(kFrameTimer);
    m_playing = false;
}

void CPictureEx::NextFrame()
{
    // Wraps to the start: with 3 frames, 2 is followed by 0. The list can't be empty here, since
    // m_playing is set just for several frames and UnLoad stops before freeing them.
    m_current = (m_current + 1) % static_cast<int>(m_frames.size());
    // Setting the same timer id again replaces its interval, which gives each frame its own delay.
    SetTimer(kFrameTimer, m_frames[static_cast<size_t>(m_current)].delayMs);
    Invalidate(FALSE);
}

void CPictureEx::Paint(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    // Background and frame are put together off screen and copied in one step, so no half-drawn
    // state shows.
    CBitmapDC back;
    if (!back.Create(client.right, client.bottom, dc)) return;
    CGdiHandle<HBRUSH> brush(::CreateSolidBrush(m_background));
    ::FillRect(back, &client, brush);
    if (!m_frames.empty()) {
        HDC source = ::CreateCompatibleDC(dc);
        const HGDIOBJ old = ::SelectObject(source, m_frames[static_cast<size_t>(m_current)].bitmap);
        // AC_SRC_ALPHA expects premultiplied pixels, which is how the frames are decoded.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(back, 0, 0, m_size.cx, m_size.cy, source, 0, 0, m_size.cx, m_size.cy, blend);
        ::SelectObject(source, old);
        ::DeleteDC(source);
    }
    ::BitBlt(dc, 0, 0, client.right, client.bottom, back, 0, 0, SRCCOPY);
}

LRESULT CPictureEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        Paint(dc);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kFrameTimer && m_playing) {
            NextFrame();
            return 0;
        }
        break;
    case WM_DESTROY:
        // The timer has to be killed while the window still exists.
        Stop();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
