/*
 * Drives the OpenGL driver through one window's device context. Init must come first: it takes the
 * device context, has SetupPixelFormat make a context current, then loads the matrices.
 * RenderFrame draws into that current context, so it belongs on the same thread, and the
 * destructor undoes the set-up in reverse order.
 */
#include "GLProbe_win.h"

#include <GL/gl.h>
#include <GL/glu.h>

CGLProbe::~CGLProbe()
{
    if (m_hRC) {
        // The context is made non-current only when it is this object's own, so another context
        // current on the thread stays in place.
        if (wglGetCurrentContext() == m_hRC)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_hRC);
    }
    if (m_hDC)
        ReleaseDC(m_hWnd, m_hDC);
}

void CGLProbe::Init(HWND window, int width, int height)
{
    m_hWnd = window;
    m_hDC = GetDC(window);
    SetupPixelFormat(m_hDC);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A window without height would divide by zero.
    gluPerspective(60.0, static_cast<double>(width) / (height ? height : 1), 0.5, 1500.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double centreX = width / 2.0;
    const double centreY = height / 2.0;
    gluLookAt(centreX, centreY, 0.0, centreX, centreY, 0.0, 0.0, 1.0, 0.0);
}

BOOL CGLProbe::SetupPixelFormat(HDC dc)
{
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    int format = ChoosePixelFormat(dc, &descriptor);
    if (format == 0)
        format = 1;
    // Replaces the requested properties with the real ones of the chosen format. The format must
    // be set before wglCreateContext, which takes it from the device context.
    DescribePixelFormat(dc, format, sizeof descriptor, &descriptor);
    SetPixelFormat(dc, format, &descriptor);
    m_hRC = wglCreateContext(dc);
    wglMakeCurrent(dc, m_hRC);
    return TRUE;
}

void CGLProbe::RenderFrame()
{
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // No vertices are submitted; the state is switched on and off again, so each frame starts and
    // ends with it off.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFlush();
    SwapBuffers(m_hDC);
    ++m_nFrameCount;
}
