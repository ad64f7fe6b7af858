// Drives modal windows of this thread from inside their own message loop: a thread timer runs
// one scripted step per tick on the window found by its title. Also screenshots of a window's
// client area as its own painting draws it.
//   CModalScript, FindThreadWindow, FindOwnedWindow, CaptureClient, CaptureWindowTree, SaveScreenshot,
//   ClickClient, PressKey
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"

class CModalScript {
public:
    // A step gets the window; it returns false to be called again on the next tick.
    using Step = std::function<bool(HWND)>;

    // Past the deadline the script gives up: it closes the windows of the thread (ending their
    // modal loops) so that a test fails instead of waiting for ever.
    CModalScript(const char* title, std::vector<Step> steps, UINT periodMs = 40, DWORD deadlineMs = 20000);
    ~CModalScript();
    CModalScript(const CModalScript&) = delete;
    CModalScript& operator=(const CModalScript&) = delete;

    bool Finished() const { return m_next == m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    size_t StepsDone() const { return m_next; }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    void Tick();

    std::string m_title;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
    bool m_running = false;  // a step that runs a modal loop of its own is not entered again
    DWORD m_deadline;
    bool m_timedOut = false;
};

// The visible top-level window of this thread with this exact window text, or null.
HWND FindThreadWindow(const char* title);
// The visible window of this thread owned by owner (a popup or nested dialog), or null.
HWND FindOwnedWindow(HWND owner);
// Client area painted into a 32-bit bitmap through WM_PRINTCLIENT (over white); false, with
// the bitmap emptied, when the window is gone or has no client area.
bool CaptureClient(HWND window, CBitmapDC& bitmap, UINT flags = PRF_CLIENT);
// The client area with its visible child windows printed over it, each at its place.
bool CaptureWindowTree(HWND window, CBitmapDC& bitmap);
// Writes the bitmap as an opaque RGB PNG under the build's screenshot folder; true when written.
bool SaveScreenshot(const CBitmapDC& bitmap, const char* fileName);
// A left click at a client point, sent as the mouse would (move, down, up).
void ClickClient(HWND window, int x, int y);
// A key press posted to the window's queue, as the keyboard would deliver it.
void PressKey(HWND window, UINT key);
// 0xRRGGBB of a captured pixel. A point outside the capture (or a capture that failed) is a
// test failure and reads as kNoPixel, never as a read past the bitmap.
const unsigned kNoPixel = 0xFF000000u;
unsigned Rgb(const CBitmapDC& bitmap, int x, int y);
