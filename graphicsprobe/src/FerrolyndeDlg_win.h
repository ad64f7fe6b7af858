// CFerrolyndeDlg: the probe's dialog. It lies wholly off the screen and has no task-bar
// button; from its first timer tick it runs the OpenGL probe on itself for five frames, 100 ms
// apart, then ends with IDCANCEL.
#pragma once

#include <memory>

#include "GLProbe_win.h"
#include "platform/CString.h"
#include "platform/win/Dialog.h"

class CFerrolyndeDlg : public CDialog {
public:
    // userId is what a crash report will carry.
    explicit CFerrolyndeDlg(const CString& userId);

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    BOOL DestroyWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Frames rendered by the last probe, kept after the probe is gone.
    int FramesRendered() const { return m_framesRendered; }

    static const UINT_PTR kProbeTimer = 1;
    static const UINT kFrameIntervalMs = 100;
    static const int kFrames = 5;

private:
    CString m_userId;
    HICON m_hIcon = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    std::unique_ptr<CGLProbe> m_probe;
    int m_framesRendered = 0;
};
