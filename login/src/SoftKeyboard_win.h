// The on-screen keyboard of the login dialog: a popup window of 50 key buttons drawn with the
// control framework. The keys' table and places are SoftKeys.h.
//   CButtonUI_Key, CSoftKeyboard
#pragma once

#include <windows.h>

#include "SoftKeys.h"
#include "WindowWnd_win.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIManager.h"

#include "PopupOwners_win.h"

// A key: the key image as a nine-part grid, a small label (the second character of a digit or
// punctuation key) and a large one (the main character, or the function key's name).
class CButtonUI_Key : public CColorLumpButtonUI {
public:
    CButtonUI_Key();
    // Takes the key of the table (rows 0-3) or the function key (row 4); a place without a key
    // is refused.
    bool SetKey(int row, int column);
    void ToggleShift();
    char GetKeyChar() const { return m_key.Char(); }
    const TSoftKey& Key() const { return m_key; }

    void SetPos(int x, int y, int cx, int cy) override;
    using CColorLumpButtonUI::SetPos;
    void SetManager(CHostManagerUI* manager, CControlUI* parent) override;
    void DoPaint(HDC dc, const RECT& paint) override;

private:
    void ShowKey();

    CLabelUI m_small;
    CLabelUI m_large;
    TSoftKey m_key;
};

class CSoftKeyboard : public CWindowWnd, public INotifyUI {
public:
    CSoftKeyboard() = default;
    ~CSoftKeyboard() override { Destroy(); }
    void SetOwner(ISoftKeyboardOwner* owner) { m_pOwner = owner; }
    // Shift flips every key; Caps only the letters (slots 24-49).
    void ToggleShift();
    void ToggleCaps();
    CButtonUI_Key* GetKey(int slot) const;

    void Notify(TUINotify& msg) override;

protected:
    const char* GetWindowClassName() const override { return "CTestSoftKeyboard"; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Build();

    CHostManagerUI m_manager;
    ISoftKeyboardOwner* m_pOwner = nullptr;
    CButtonUI_Key* m_keys[SOFTKEY_SLOTS] = {};
};
