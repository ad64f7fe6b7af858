/*
 * Builds and runs one room row: its child controls, its hover and pressed looks, entering the room
 * and the web requests of match rows. InitRow must come before SetRow, and SetKind before SetRow
 * too, since SetRow starts the request that the kind calls for. State, visibility and the last-row
 * flag meet in ApplyState, which decides which images show. A request goes out through the list's
 * reply port under the row's id, and its answer comes back to OnMatchInfoReply.
 */
#include "RoomSingleRowUI_win.h"

#include "GameRoomUI_win.h"
#include "MatchReply.h"
#include "RoomContainer_win.h"
#include "RoomListLayout.h"
#include "RoomRows.h"
#include "host/PlayerReader.h"
#include "ui/UIDrawUtil.h"
#include "host/PlayerManager.h"
#include "host/Settings.h"

namespace {

const char kFont[] = "微软雅黑";

// The right and bottom edges lie outside, so a point on the border of two adjoining rectangles
// belongs to only one.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsPress(const TUIEvent& event) { return event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK; }

// The name's label, enabled for its tooltip when the name was cut: its presses, moves and
// leaving are the row's too.
class CRowLabelUI : public CLabelUI {
public:
    void Event(TUIEvent& event) override
    {
        // Presses and moves go to the row instead of the base class; leaving goes to the base
        // class first and then to the row.
        if ((IsPress(event) || event.Type == UIEVENT_MOUSEMOVE) && m_pParent) {
            m_pParent->Event(event);
            return;
        }
        CLabelUI::Event(event);
        if (event.Type == UIEVENT_MOUSELEAVE && m_pParent) m_pParent->Event(event);
    }
};

// The row's button shows its own hover state; its presses are the row's, and the row hears its
// moves and leaving.
class CRowButtonUI : public CColorLumpButtonUI {
public:
    void Event(TUIEvent& event) override
    {
        // The base class does not see the press, so the row's Event is the one place that acts on
        // it.
        if (IsPress(event) && m_pParent) {
            m_pParent->Event(event);
            return;
        }
        CColorLumpButtonUI::Event(event);
        // Moves reach the row through the base already; leaving does not.
        if (event.Type == UIEVENT_MOUSELEAVE && m_pParent) m_pParent->Event(event);
    }
};

void Place(CControlUI* control, const RECT& rect)
{
    // The row can be given a place before InitRow has made its parts; a null part is skipped.
    if (control) control->SetPos(rect);
}

}  // namespace

CRoomSingleRowUI::CRoomSingleRowUI(CGameRoomUI* group, CRoomContainer* list) : m_pGroup(group), m_pList(list)
{
    // Without a list the id stays 0 and StartRequest sends nothing.
    if (m_pList) m_dwRowId = m_pList->ReplyPort().Register(this);
}

CRoomSingleRowUI::~CRoomSingleRowUI()
{
    // The request is let go while the row's id is still registered; only then is the id given up.
    DropRequest();
    if (m_pList) m_pList->ReplyPort().Unregister(m_dwRowId);
}

CLabelUI* CRoomSingleRowUI::MakeColumn(UINT align)
{
    auto* label = new CLabelUI;
    Add(label);
    label->SetFont(kFont, 13);
    label->SetTextColor(96, 96, 96);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter;
    // DT_END_ELLIPSIS shortens a text too wide for its column.
    label->SetAlign(align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    return label;
}

void CRoomSingleRowUI::InitRow()
{
    // The background doubles as the mark that the row is built, so a second call adds no second
    // set of children.
    if (m_pBackground) return;
    const HINSTANCE module = m_pList ? m_pList->Module() : nullptr;
    const RECT r = GetPos();
    m_pBackground = new CGameTittleUI;
    Add(m_pBackground);
    m_pBackground->SetImage(10044, "PNG", module);
    m_pBackground->SetNineGrid(16, 14, 2, 2, 2, 2, 4, 4, 4, 4);
    m_pBackground->SetPos(RECT{r.left + 10, r.top, r.right - 10, r.bottom});
    m_pHover = new CGameTittleUI;
    Add(m_pHover);
    m_pHover->SetImage(10105, "PNG", module);
    m_pPressed = new CGameTittleUI;
    Add(m_pPressed);
    m_pPressed->SetImage(10104, "PNG", module);
    // Both images start hidden; ApplyState later shows at most one of them.
    for (CGameTittleUI* image : {m_pHover, m_pPressed}) {
        image->SetNineGrid(12, 31, 1, 1, 1, 1, 3, 3, 3, 3);
        image->SetPos(RECT{r.left + 10, r.top, r.right - 10, r.bottom});
        image->SetVisible(false);
    }
    m_pSeparator = new CStaticImageUI;
    Add(m_pSeparator);
    m_pSeparator->SetImage(10059, "PNG", module);
    m_pSeparator->SetDrawMode(UIDRAW_TILE);
    m_pSeparator->SetSourceRect(0, 0, 4, 1);
    m_pSeparator->SetVisible(false);

    auto* name = new CRowLabelUI;
    Add(name);
    m_pName = name;
    m_pName->SetFont(kFont, 13);
    m_pName->SetTextColor(96, 96, 96);
    m_pName->SetAlign(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    m_pName->SetText("关闭会话");
    m_pColumn2 = MakeColumn(DT_CENTER);
    m_pColumn3 = MakeColumn(DT_CENTER);
    m_pColumn4 = MakeColumn(DT_CENTER);

    m_pButton = new CRowButtonUI;
    Add(m_pButton);
    m_pButton->SetImage(10046, "PNG", module);
    m_pButton->SetNineGrid(12, 12, 4, 4, 4, 4, 4, 4, 4, 4);
    m_pButton->SetText("进入");
    m_pButton->SetTextColor(255, 255, 255);
    m_pButton->SetName("Enter");
    // The numbers repeat those of LayOutRowParts, which places the button again at each SetPos.
    m_pButton->SetPos(r.right - 114, r.top + 3, 88, 22);
}

CLabelUI* CRoomSingleRowUI::GetColumn(int column) const
{
    return column == 2 ? m_pColumn2 : column == 3 ? m_pColumn3 : column == 4 ? m_pColumn4 : nullptr;
}

void CRoomSingleRowUI::SetRow(const char* name, DWORD roomId, const char* text2, const char* text3, const char* text4,
                              int buttonType)
{
    // Before InitRow nothing is kept, not even the room id.
    if (!m_pName) return;
    bool cut = false;
    const std::string full = name ? name : "";
    m_pName->SetText(CutRoomName(full, cut).c_str());
    // The label is enabled for its tooltip; equal pushed and hot colours keep the text from
    // changing under the mouse.
    if (cut) {
        m_pName->SetEnabled(true);
        m_pName->SetToolTip(full.c_str());
        m_pName->SetPushedTextColor(96, 96, 96);
        m_pName->SetHotTextColor(96, 96, 96);
    }
    if (text2) m_pColumn2->SetText(text2);
    if (text3) m_pColumn3->SetText(text3);
    if (text4) m_pColumn4->SetText(text4);
    // Stored before the requests below, because StartRequest builds the address from it.
    m_dwRoomId = roomId;
    m_nButtonType = buttonType;
    if (buttonType == 1) {
        m_pButton->SetText("进入");
        m_pButton->SetName("Look");
    }
    if (m_nKind == ROW_DAILY_MATCH) RequestDailyMatch();
    else if (m_nKind == ROW_TIMED_MATCH) RequestTimedMatch();
}

void CRoomSingleRowUI::ApplyGrids()
{
    if (!m_pBackground) return;
    if (m_bLast) {
        m_pBackground->SetNineGrid(16, 16, 2, 2, 2, 2, 2, 4, 4, 4);
        m_pHover->SetNineGrid(12, 31, 1, 1, 1, 1, 3, 3, 3, 3);
        m_pPressed->SetNineGrid(12, 31, 1, 1, 1, 1, 3, 3, 3, 3);
    } else {
        m_pBackground->SetNineGrid(16, 10, 2, 2, 2, 2, 0, 0, 0, 0);
        m_pHover->SetNineGrid(12, 25, 1, 1, 1, 1, 0, 0, 0, 0);
        m_pPressed->SetNineGrid(12, 25, 1, 1, 1, 1, 0, 0, 0, 0);
    }
    m_pBackground->Invalidate();
}

void CRoomSingleRowUI::SetLast(BOOL last)
{
    // Two things follow the flag: the nine-grids in ApplyGrids and the separator in ApplyState.
    m_bLast = last ? 1 : 0;
    ApplyGrids();
    ApplyState();
}

void CRoomSingleRowUI::LayoutRow()
{
    const TRowParts parts = LayOutRowParts(GetPos());
    Place(m_pBackground, parts.background);
    Place(m_pHover, parts.highlight);
    Place(m_pPressed, parts.highlight);
    Place(m_pName, parts.name);
    Place(m_pColumn2, parts.column2);
    Place(m_pColumn3, parts.column3);
    Place(m_pColumn4, parts.column4);
    if (m_pButton)
        m_pButton->SetPos(parts.button.left, parts.button.top, parts.button.right - parts.button.left,
                          parts.button.bottom - parts.button.top);
    Place(m_pSeparator, parts.separator);
}

void CRoomSingleRowUI::SetPos(int x, int y, int cx, int cy) { SetPos(RECT{x, y, x + cx, y + cy}); }

void CRoomSingleRowUI::SetPos(const RECT& rect)
{
    // LayoutRow reads GetPos(), so the base class has to take the new rectangle first.
    CContainerUI::SetPos(rect);
    LayoutRow();
}

void CRoomSingleRowUI::SetVisible(bool visible)
{
    CContainerUI::SetVisible(visible);
    // Runs after the base call because ApplyState reads IsVisible(); it puts the hover, pressed
    // and separator images back to what the state asks for.
    if (visible) ApplyState();
}

void CRoomSingleRowUI::SetState(int request)
{
    // A pressed row ignores hover requests and leaves that state only through STATE_NORMAL or
    // STATE_RELEASED. Pressed, then hover ended, stays 3; released then gives 0. An unknown
    // request keeps the state.
    switch (request) {
    case STATE_HOVER:
        if (m_nState != STATE_PRESSED) m_nState = STATE_HOVER;
        break;
    case STATE_HOVER_END:
        if (m_nState != STATE_PRESSED) m_nState = STATE_NORMAL;
        break;
    case STATE_NORMAL:
    case STATE_RELEASED:
        m_nState = STATE_NORMAL;
        break;
    case STATE_PRESSED:
        m_nState = STATE_PRESSED;
        break;
    default:
        break;
    }
    ApplyState();
}

void CRoomSingleRowUI::ApplyState()
{
    // InitRow makes all three images together, so testing one covers the others.
    if (!m_pHover) return;
    const bool shown = IsVisible();
    m_pHover->SetVisible(shown && m_nState == STATE_HOVER);
    m_pPressed->SetVisible(shown && m_nState == STATE_PRESSED);
    m_pSeparator->SetVisible(shown && !m_bLast);
}

void CRoomSingleRowUI::Event(TUIEvent& event)
{
    if (IsPress(event)) {
        // A double click comes only right after a press: when that press was the button's,
        // it has entered already, and the double click is the same click, not a second entry.
        const bool sameClick = event.Type == UIEVENT_DBLCLICK && m_bEnteredByPress;
        const bool onButton = m_pButton && Inside(m_pButton->GetPos(), event.ptMouse);
        // sameClick has to be read before this overwrites the flag. Press, double click, press on
        // the button enters twice: the double click is swallowed and clears the flag. A double
        // click on the button whose press was elsewhere enters by itself.
        m_bEnteredByPress = event.Type == UIEVENT_BUTTONDOWN && onButton;
        if (sameClick) return;
        if (onButton) {
            // The button's press is the row's click alone: it enters once, and a daily match's
            // detail page is not armed by it. The click may end this row: nothing of it is used after.
            Click();
            return;
        }
    }
    CContainerUI::Event(event);
}

void CRoomSingleRowUI::Click()
{
    // No member is read after EnterRoom, since that call may end the row. Without a list or hall
    // the click does nothing.
    const DWORD roomId = m_dwRoomId;
    if (IKorvaline* hall = m_pList ? m_pList->Hall() : nullptr) hall->EnterRoom(roomId);
}

void CRoomSingleRowUI::RequestTimedMatch()
{
    if (m_nKind == ROW_TIMED_MATCH) StartRequest(false);
}

void CRoomSingleRowUI::RequestDailyMatch()
{
    if (m_nKind == ROW_DAILY_MATCH) StartRequest(true);
}

void CRoomSingleRowUI::RefreshMatch(bool dailyOnly)
{
    // A daily match asks again each time; a timed one stops once its start time has been loaded,
    // and sits out a daily-only round.
    if (m_nKind == ROW_DAILY_MATCH)
        RequestDailyMatch();
    else if (m_nKind == ROW_TIMED_MATCH && !dailyOnly && !m_bLoaded)
        RequestTimedMatch();
}

// Example: the first ask sends A; a second, with A unanswered, detaches A and sends B; a third,
// with both still out, only sets m_bAskAgain. When B's reply comes, OnMatchInfoReply starts C.
void CRoomSingleRowUI::StartRequest(bool daily)
{
    if (!m_pList) return;
    // At most two exchanges of a row run at once (the one let go of and the current one): a
    // slow service asked again every few seconds would otherwise gather them without bound.
    // The row asks again once the current reply has come.
    if (m_pRequest && !m_bReplyTaken && m_pList->ReplyPort().HasDetached(m_dwRowId)) {
        m_bAskAgain = true;
        return;
    }
    m_bAskAgain = false;
    // Must come before the assignment to m_pRequest, which would otherwise destroy an unanswered
    // request instead of detaching it.
    DropRequest();
    IGameObject* player = PlayerManager.GetFirst();
    const DWORD userId = PlayerNumber(player, UA_USERID);
    const CString address = Settings.m_strWebApi + MatchRequestPath(daily, m_dwRoomId, player != nullptr, userId).c_str();
    m_pRequest = m_pList->ReplyPort().Send(m_dwRowId, daily, m_dwRoomId, address);
    m_bReplyTaken = false;
}

void CRoomSingleRowUI::DropRequest()
{
    if (!m_pRequest) return;
    // An answered request can be freed here; an unanswered one is handed to the port, so the row
    // need not wait for it.
    if (m_bReplyTaken || !m_pList) {
        m_pRequest.reset();
        return;
    }
    m_pList->ReplyPort().Detach(std::move(m_pRequest));
}

void CRoomSingleRowUI::OnMatchInfoReply(const TMatchReply& reply)
{
    // Set before StartRequest, which would otherwise take the request for unanswered and could put
    // the new ask off again. The reply is applied first because StartRequest frees the answered
    // request.
    m_bReplyTaken = true;
    ApplyReply(reply);
    if (m_bAskAgain) StartRequest(m_nKind == ROW_DAILY_MATCH);
}

void CRoomSingleRowUI::ApplyReply(const TMatchReply& reply)
{
    // For a daily match an empty result leaves the fourth column as it was.
    if (m_nKind == ROW_DAILY_MATCH) {
        if (const std::optional<std::string> text = DailyColumnText(reply)) m_pColumn4->SetText(text->c_str());
    } else if (m_nKind == ROW_TIMED_MATCH && reply.status == TMatchReply::Read) {
        if (reply.start) {
            m_pColumn3->SetText(reply.start->c_str());
            m_bLoaded = 1;
        } else if (!m_bLoaded) {
            // Shown only while no start time has been loaded, so a later reply without one does
            // not wipe a good time.
            m_pColumn3->SetText("加载失败");
        }
    }
}
