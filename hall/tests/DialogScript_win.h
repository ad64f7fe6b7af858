// CDialogScript: answers the hall's windows one after another while a test waits in a modal
// loop (the allowance request, the player centre): each step waits for a visible window of its
// size and clicks a point of it or sends it a command; the window is seen before it is
// answered, so the test can look at what it showed.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class CDialogScript {
public:
    struct Step {
        int width;
        int height;
        POINT click;   // client point, used when command is 0
        UINT command;  // WM_COMMAND to send instead of a click (IDCANCEL: its own cancel)
    };

    // Runs the steps in order; seen(window) is called for each window before it is answered.
    explicit CDialogScript(std::vector<Step> steps, std::function<void(HWND)> seen = nullptr);
    ~CDialogScript();
    CDialogScript(const CDialogScript&) = delete;
    CDialogScript& operator=(const CDialogScript&) = delete;

    // Steps answered so far.
    size_t Done() const { return m_done; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK Look(HWND window, LPARAM self);
    bool Answer(HWND window);

    std::vector<Step> m_steps;
    std::function<void(HWND)> m_seen;
    size_t m_done = 0;
    UINT_PTR m_timer = 0;
};
