/*
 * Draws the row of tabs and turns mouse presses into tab changes. The state and the decisions lie
 * in m_tabs: the current tab, whether the record tab exists, where the underline runs and whether
 * a press is to be passed on. The window feeds it the room, the dot, presses and expired timers,
 * starts the lock timer it asks for, and sends the chosen tab to the parent, which switches the
 * page.
 */
#include "RecordTabs_win.h"

#include <algorithm>

#include "roompanels/SideMessages.h"

using roompanels::AntiCheatTabs;

BOOL CNZB_ZJandRY_Top::Create(CWnd* parent, const RECT& rect, UINT id)
{
    return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

int CNZB_ZJandRY_Top::OnCreate(LPCREATESTRUCTA cs)
{
    roompanels::LoadViewBitmap(m_band, 6009);
    roompanels::LoadViewBitmap(m_line, 6006);
    roompanels::LoadViewBitmap(m_recordTab, 6010);
    const UINT spare[] = {6011, 6007, 6008};
    for (int i = 0; i < 3; ++i) roompanels::LoadViewBitmap(m_spare[i], spare[i]);
    roompanels::LoadViewPng(m_reward, "ROOM_REWARD");
    roompanels::LoadViewPng(m_rewardGrey, "ROOM_REWARDHUI");
    roompanels::LoadViewPng(m_task, "ROOM_TASK");
    roompanels::LoadViewPng(m_taskGrey, "ROOM_TASKHUI");
    roompanels::LoadViewPng(m_recordGrey, "ROOM_ZHANJI_HUI");
    roompanels::LoadViewPng(m_dot, "TAB_CIRCLE");
    return CSideWnd::OnCreate(cs);
}

void CNZB_ZJandRY_Top::SetRoom(DWORD roomId)
{
    m_tabs.SetRoom(roomId);
    Invalidate(FALSE);
}

void CNZB_ZJandRY_Top::SetTaskDot(bool on)
{
    m_tabs.SetTaskDot(on);
    Invalidate(FALSE);
}

LRESULT CNZB_ZJandRY_Top::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // The low word is a signed client coordinate; without the cast a negative x would turn
        // into a large positive one.
        OnPress(static_cast<short>(LOWORD(lParam)));
        return 0;
    default:
        return CSideWnd::WindowProc(message, wParam, lParam);
    }
}

void CNZB_ZJandRY_Top::OnPress(int x)
{
    const AntiCheatTabs::Action action = m_tabs.Press(x);
    // The lock's own number serves as the timer id, so OnTimer can hand it straight back to
    // Unlock.
    if (action.lockTimer) SetTimer(action.lockTimer, AntiCheatTabs::kLockMilliseconds);
    Invalidate(FALSE);
    // Last: the record area's fetch may run a caller's code.
    if (action.tab >= 0) ::SendMessageA(GetParent(), WM_SIDE_RECORD_TAB, static_cast<WPARAM>(action.tab), 0);
}

void CNZB_ZJandRY_Top::OnTimer(UINT_PTR id)
{
    if (id != AntiCheatTabs::kRewardLockTimer && id != AntiCheatTabs::kTaskLockTimer) return CSideWnd::OnTimer(id);
    // A window timer repeats until it is killed; stopping it here makes each lock expire once.
    KillTimer(id);
    m_tabs.Unlock(static_cast<unsigned>(id));
}

void CNZB_ZJandRY_Top::Paint(CDC& dc, const CRect& client)
{
    const int w = client.Width(), h = client.Height();
    dc.FillSolidRect(client, RGB(211, 229, 241));
    roompanels::TileBitmap(&dc, m_band, 1, 1, w, h);
    const int current = m_tabs.Current();
    (current == AntiCheatTabs::kRewards ? m_reward : m_rewardGrey).DrawImage(&dc, 0, 2);
    (current == AntiCheatTabs::kTasks ? m_task : m_taskGrey).DrawImage(&dc, 61, 2);
    if (m_tabs.HasRecordTab()) {
        if (current == AntiCheatTabs::kRecord)
            m_recordTab.AlphaDrawImage(&dc, 122, 2, 61, 32, 0, 0, RGB(0, 0, 0));
        else
            m_recordGrey.DrawImage(&dc, 122, 2);
    }
    for (const auto& span : m_tabs.UnderlineSpans(w)) {
        const int width = m_line.GetWidth();
        // Repeats the line image along the span and cuts the last piece. With an image 50 wide and
        // a span from 61 to 183, pieces start at 61, 111 and 161, the last one 22 wide. The width
        // test keeps the loop from running forever when the image has no width.
        for (int x = span.first; width > 0 && x < span.second; x += width)
            m_line.AlphaDrawImage(&dc, x, 30, std::min(width, span.second - x), 2, 0, 0);
    }
    // Drawn last so that it lies over the task tab, whose image starts at x 61; the dot covers x
    // 111 to 118, short of the record tab at 122.
    if (m_tabs.TaskDot()) m_dot.DrawImage(&dc, 111, 10, 7, 7, 0, 0);
}
