// CRoomSingleRowUI: one room's row in a game group of a room list: the room's name, three text
// columns and the button that enters the room; rows of match rooms ask the web API for their
// texts (MatchRequest_win.h).
#pragma once

#include <windows.h>

#include <memory>

#include "MatchRequest_win.h"
#include "ui/UIButton.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

class CGameRoomUI;
class CRoomContainer;

class CRoomSingleRowUI : public CContainerUI, public IMatchReplyTarget {
public:
    // Row states (SetState): 0 normal, 1 hovered, 3 pressed; requests 2 (hover ended) and 4
    // (pressed ended) lead back to 0.
    enum { STATE_NORMAL = 0, STATE_HOVER = 1, STATE_HOVER_END = 2, STATE_PRESSED = 3, STATE_RELEASED = 4 };

    CRoomSingleRowUI(CGameRoomUI* group, CRoomContainer* list);
    // Lets go of the row's request first: no reply reaches the row after this.
    ~CRoomSingleRowUI() override;

    // Makes the row's images, labels and button (once it has its manager and place).
    void InitRow();
    // Fills the row: a name longer than 14 bytes is cut and kept whole as the tooltip; null
    // texts leave their column; button type 1 renames the button "Look". Match rows then ask
    // for their texts.
    void SetRow(const char* name, DWORD roomId, const char* text2, const char* text3, const char* text4,
                int buttonType);
    void SetKind(int kind) { m_nKind = kind; }
    int GetKind() const { return m_nKind; }
    DWORD GetRoomId() const { return m_dwRoomId; }
    // The group's last visible row has no separator and its own nine-grid.
    void SetLast(BOOL last);
    void LayoutRow();
    void SetState(int request);
    int GetState() const { return m_nState; }
    // Enters the room.
    void Click();
    // Timed matches (kind 2) and daily matches (kind 3) ask the web API; other kinds do not.
    void RequestTimedMatch();
    void RequestDailyMatch();
    bool IsLoaded() const { return m_bLoaded != 0; }

    // IMatchReplyTarget.
    DWORD GetRequestSerial() const override { return m_pRequest ? m_pRequest->GetSerial() : 0; }
    void OnMatchInfoReply(const TMatchReply& reply) override;
    void RefreshMatch(bool dailyOnly) override;

    CLabelUI* GetNameLabel() const { return m_pName; }
    CLabelUI* GetColumn(int column) const;  // 2, 3 or 4
    CColorLumpButtonUI* GetButton() const { return m_pButton; }
    bool HasRequest() const { return m_pRequest != nullptr; }
    DWORD GetRowId() const { return m_dwRowId; }

    using CControlUI::SetPos;
    void SetPos(int x, int y, int cx, int cy) override;
    void SetPos(const RECT& rect) override;
    // Showing the row shows only the parts its state and place call for.
    void SetVisible(bool visible = true) override;
    // A press or double click on the button enters the room (a double click that follows the
    // button's press is that press, not another entry); everything else goes to the group.
    void Event(TUIEvent& event) override;
    const char* GetClass() const override { return "RoomSingleRowUI"; }

private:
    void StartRequest(bool daily);
    void DropRequest();
    void ApplyReply(const TMatchReply& reply);
    void ApplyState();
    void ApplyGrids();
    CLabelUI* MakeColumn(UINT align);

    CGameRoomUI* m_pGroup;
    CRoomContainer* m_pList;
    DWORD m_dwRowId = 0;  // the row's id at the list's reply port

    DWORD m_dwRoomId = 0;
    CLabelUI* m_pName = nullptr;
    CLabelUI* m_pColumn2 = nullptr;
    CLabelUI* m_pColumn3 = nullptr;
    CLabelUI* m_pColumn4 = nullptr;
    CStaticImageUI* m_pSeparator = nullptr;
    CGameTittleUI* m_pBackground = nullptr;
    BYTE m_bLoaded = 0;
    BYTE m_bLast = 0;
    int m_nKind = 0;
    int m_nButtonType = 0;
    CGameTittleUI* m_pHover = nullptr;
    CGameTittleUI* m_pPressed = nullptr;
    int m_nState = STATE_NORMAL;
    std::unique_ptr<CMatchRequest> m_pRequest;
    bool m_bReplyTaken = false;  // the current request's reply has come
    bool m_bAskAgain = false;    // asked again while two requests were under way
    bool m_bEnteredByPress = false;  // the last press was the button's: it entered
    CColorLumpButtonUI* m_pButton = nullptr;
};
