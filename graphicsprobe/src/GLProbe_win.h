// CGLProbe: tries the OpenGL driver on a window: a rendering context on the window's device
// context, a perspective projection, and frames that clear to red and touch the client-side
// arrays and 2D texturing. One object at a time, on the thread that owns the window.
#pragma once

#include <windows.h>

class CGLProbe {
public:
    CGLProbe() = default;
    // Leaves the rendering context and deletes it, and gives the device context back.
    ~CGLProbe();
    CGLProbe(const CGLProbe&) = delete;
    CGLProbe& operator=(const CGLProbe&) = delete;

    // Takes the window's device context, sets its pixel format, makes a rendering context
    // current, and sets the viewport and the projection and model-view matrices for width by
    // height.
    void Init(HWND window, int width, int height);
    // A double-buffered 32-bit RGBA format with a 16-bit depth buffer (format 1 when none is
    // chosen), then a current rendering context. TRUE.
    BOOL SetupPixelFormat(HDC dc);
    // One frame; counts it.
    void RenderFrame();

    int GetFrameCount() const { return m_nFrameCount; }

private:
    int m_nFrameCount = 0;
    HDC m_hDC = nullptr;
    HWND m_hWnd = nullptr;
    HGLRC m_hRC = nullptr;
};
