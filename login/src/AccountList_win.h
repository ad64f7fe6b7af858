// The saved-account popup under the account edit: one row per saved account, most recent at
// the top, each with a highlight and a delete button.
//   CUserList, CAccountList
#pragma once

#include <windows.h>

#include <vector>

#include "PopupGeometry.h"
#include "WindowWnd_win.h"
#include "platform/CString.h"
#include "ui/UIContainer.h"
#include "ui/UIManager.h"

#include "PopupOwners_win.h"

class CButtonUI;
class CLabelUI;
class CLoginPage;
class CStaticImageUI;
class CXMLElement;

// One row: the account and the entry of the profile it stands for.
class CUserList : public CContainerUI {
public:
    void Build(HINSTANCE module);
    void SetAccount(const char* name, CXMLElement* entry);
    const CString& GetAccount() const { return m_account; }
    CXMLElement* GetEntry() const { return m_pEntry; }
    // Highlight and delete button shown or hidden together.
    void SetHighlight(bool show);
    // Places the row and its parts.
    void Place(const TRect& row);
    const char* GetClass() const override { return "UserListUI"; }

private:
    CStaticImageUI* m_pHighlight = nullptr;
    CButtonUI* m_pDelete = nullptr;
    CLabelUI* m_pLabel = nullptr;
    CString m_account;
    CXMLElement* m_pEntry = nullptr;
};

class CAccountList : public CWindowWnd, public INotifyUI {
public:
    CAccountList() = default;
    ~CAccountList() override { Destroy(); }

    void SetOwner(IAccountListOwner* owner, CLoginPage* page);
    // A row appended for the entry (it becomes the most recent).
    void AddAccount(const char* name, CXMLElement* entry);
    // Every row taken away.
    void Clear();
    // The window to (x, y) (screen) sized for the rows, without activation; the rows placed.
    void Layout(int x, int y);
    // The row under client y shows its highlight and delete button; every other row hides them.
    void HighlightRow(int y);
    // A button-up at client y: after a delete the account is forgotten and the list closes once
    // empty; otherwise the row there is put into the page and the list closes.
    void OnRowClick(int y);
    // The most recent account put into the page.
    void SelectMostRecent();
    int GetCount() const { return static_cast<int>(m_rows.size()); }
    const CUserList* GetRow(int entry) const;

    void Notify(TUINotify& msg) override;

protected:
    const char* GetWindowClassName() const override { return "CAccountList"; }
    UINT GetClassStyle() const override { return CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Build();
    void DeleteRowAt(int y);
    void RemovePendingRow();
    void LayoutAtDialog();

    CHostManagerUI m_manager;
    std::vector<CUserList*> m_rows;  // oldest first; owned by the root container
    CContainerUI* m_pRoot = nullptr;
    CStaticImageUI* m_pTop = nullptr;
    CStaticImageUI* m_pBottom = nullptr;
    CStaticImageUI* m_pMiddle = nullptr;
    IAccountListOwner* m_pOwner = nullptr;
    CLoginPage* m_pPage = nullptr;
    BYTE m_bDeleted = FALSE;
    // The row whose delete button was pressed: taken out once the press is over, not while its
    // button is still handling the event.
    CUserList* m_pPendingRemoval = nullptr;
};
