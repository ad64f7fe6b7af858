// CBasicLiving: the allowance the frame's "btnBasicLiving" button asks for. Its request to the
// allowance service (through the data engine, loaded for one request only), the dialog that
// tells the answer, the money it brings shown by the user-information module, the recharge page
// the dialog may lead to, and the tip beside the button. The frame owns it and hands it its
// window; everything runs on the user-interface thread.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "ModuleHelpers_win.h"

class IKorvaline;

class CBasicLiving {
public:
    // hall opens the recharge page; userInfo shows the money (both the frame's, outliving this).
    CBasicLiving(IKorvaline& hall, CTempldateHelper<IHalvedorn>& userInfo);
    CBasicLiving(const CBasicLiving&) = delete;
    CBasicLiving& operator=(const CBasicLiving&) = delete;

    // Asks the service, waits for its answer and shows it in the dialog; the granted money to
    // the user-information module, then the recharge page when the player chose it.
    void RequestBasicLiving();

    // The tip over the frame window: shown beside the button (its window made first when
    // needed), or hidden.
    void ShowTip(HWND frame, BOOL show);
    // Makes the tip's window, owned by the frame window, when it is not made yet; false when
    // there is none.
    bool EnsureTip(HWND frame);
    // The tip keeps its place beside the button when the frame moves or changes its size.
    void FollowFrame(HWND frame);
    // The tip's window goes with the frame's.
    void DestroyTip();
    // Whether the frame's first paint shows the tip: a logged-in player whose mobile number is
    // not bound (not 11 characters).
    static bool WantsTip();

    HWND TipWindow() const { return m_hToolTip; }
    const TOOLINFOA& TipInfo() const { return m_ToolInfo; }

private:
    void OpenRechargePage();

    IKorvaline& m_Hall;
    CTempldateHelper<IHalvedorn>& m_UserInfo;
    CQuillarestEngineHelper m_DataEngine;  // loaded for a request only
    HWND m_hToolTip = nullptr;
    TOOLINFOA m_ToolInfo{};
};
