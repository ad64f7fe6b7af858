// CPictureEx: a static control that shows a picture (GIF, PNG, BMP) and plays an animated
// GIF's frames at their own delays. The picture is drawn at its natural size from the
// control's top-left corner over the background colour, clipped to the control.
#pragma once

#include <vector>

#include "platform/win/Wnd.h"
#include "zephyrlocket/ImageFrame.h"

class CPictureEx : public CWnd {
public:
    CPictureEx() = default;
    ~CPictureEx() override;

    // Decodes a resource of module (type "GIF" for GIF resources); FALSE when it is missing
    // or no picture. A picture loaded before is dropped first.
    BOOL Load(HINSTANCE module, UINT id, const char* type = "GIF");
    void UnLoad();
    BOOL IsLoaded() const { return !m_frames.empty(); }
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_background; }
    // Starts showing the picture (and playing it, when it has several frames); the control
    // must be bound to a window. FALSE without a picture.
    BOOL Draw();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    int GetCurrentFrame() const { return m_current; }
    SIZE GetSize() const { return m_size; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static const UINT_PTR kFrameTimer = 1;
    void Paint(HDC dc);
    void NextFrame();

    std::vector<zephyrlocket::ImageFrame> m_frames;
    SIZE m_size{0, 0};
    COLORREF m_background = RGB(255, 255, 255);
    int m_current = 0;
    bool m_playing = false;
};
