// The first-run guide: a modeless, layered veil over the whole frame with four tips shown one
// after another and a page where the player picks a district. The choice is reported to the
// area service, recorded in the guide's settings file and handed to the server tree (frame
// message 1216); the skip image, Enter and Escape end the guide as well.
//   CGuideDlg
#pragma once

#include <windows.h>

#include "Guide.h"
#include "platform/win/Dialog.h"
#include "ui/UIManager.h"

class CButtonUI;
class CContainerUI;
class CStaticImageUI;

// Made by the frame with Create(10012, frame) and deleted by it. Every way the guide ends
// (a district, the skip image, Enter, Escape) reports the area once, writes doRunFirst 0 once
// and sends the frame 1216 once; the window is then hidden until the frame deletes it.
class CGuideDlg : public CDialog, public INotifyUI {
public:
    CGuideDlg();

    BOOL OnInitDialog() override;
    // Adds page n's controls (1 to 5); a page is made only when it is reached.
    void ShowPage(int page);
    void Notify(TUINotify& msg) override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Tells the area service which district the player is in (nothing when no one is logged
    // in); waits up to 6 s for it, whatever it answers.
    void ReportArea(CString area);
    // The end by a district: its area and its number.
    void ChooseArea(CString area, int number);

    // Whether the guide has ended (by any of its ways).
    bool HasEnded() const { return m_bEnded; }

    CHostManagerUI m_PaintManager;
    RECT m_rcOwner{0, 0, 0, 0};  // set by the frame before Create: its size sizes the veil
    CContainerUI* m_pRoot = nullptr;
    CButtonUI* m_pTipButtons[GUIDE_TIP_PAGES] = {};
    CStaticImageUI* m_pTipPictures[GUIDE_TIP_PAGES] = {};
    CButtonUI* m_pDistricts[GUIDE_DISTRICTS] = {};
    CStaticImageUI* m_pDistrictPicture = nullptr;
    CStaticImageUI* m_pSkip = nullptr;

private:
    // The steps every end shares; false when the guide had ended already.
    bool Finish(const CString& area, int number);
    void NextPage(int page);
    HWND Frame() const;

    bool m_bEnded = false;
};
