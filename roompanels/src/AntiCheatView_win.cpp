/*
 * Holds the three child windows of the side view and passes the caller's messages on to them. The
 * caller talks to this window only; HandleSideMessage turns each message into a message or method
 * call for the child concerned. The children are made in OnCreate and placed in OnSize, and every
 * use tests the pointer first, because a message may find a child absent.
 */
#include "AntiCheatView_win.h"

#include "AntiCheatCards_win.h"
#include "RecordArea_win.h"
#include "RecordPage_win.h"
#include "SideRecords.h"
#include "common/Log.h"
#include "roompanels/SideMessages.h"

namespace {

const UINT kRoomStripId = 3000, kRecordAreaId = 3001, kPlayerCardId = 3003;

bool IsChatMessage(UINT message)
{
    return message == WM_SIDE_CHAT_FIRST || message == WM_SIDE_CHAT_SECOND || message == WM_SIDE_CHAT_THIRD ||
           message == WM_SIDE_CHAT_FOURTH || message == WM_SIDE_CHAT_FIFTH;
}

}  // namespace

int CNoZuoBiRoomInfo::OnCreate(LPCREATESTRUCTA cs)
{
    roompanels::LoadViewBitmap(m_bottomEdge, 6048);
    m_pRoomInfo = new CNZB_RoomInfo;
    if (!m_pRoomInfo->Create(this, kRoomStripId)) {
        // The pointer is cleared rather than deleted, since the object deletes itself with its
        // window. Returning -1 makes the creation of the whole view fail.
        m_pRoomInfo = nullptr;
        CCommonLog::Write(LogLevel::Error, "房间信息栏创建失败！");
        return -1;
    }
    m_pUserInfo = new CNZB_UserInfo;
    if (!m_pUserInfo->Create(this, kPlayerCardId)) {
        m_pUserInfo = nullptr;
        CCommonLog::Write(LogLevel::Error, "个人信息栏创建失败！");
        return -1;
    }
    m_pRecordArea = new CNZB_ZJandRY;
    if (!m_pRecordArea->Create(this, kRecordAreaId)) {
        m_pRecordArea = nullptr;
        CCommonLog::Write(LogLevel::Error, "战绩荣誉栏创建失败！");
        return -1;
    }
    return CSideView::OnCreate(cs);
}

void CNoZuoBiRoomInfo::OnSize(UINT type, int cx, int cy)
{
    CSideView::OnSize(type, cx, cy);
    // The strip takes rows 0 to 79 and the player card 81 to 180, with one row of background after
    // each. The record area gets the rest: with cy = 600 it is 418 high.
    if (m_pRoomInfo) m_pRoomInfo->MoveWindow(0, 0, cx, 80);
    if (m_pUserInfo) m_pUserInfo->MoveWindow(0, 81, cx, 100);
    if (m_pRecordArea) m_pRecordArea->MoveWindow(0, 182, cx, cy - 182);
}

LRESULT CNoZuoBiRoomInfo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleSideMessage(message, wParam, lParam)) return 1;
    // Chat messages are answered here and go no further, so the base class does not see them.
    if (IsChatMessage(message)) return 1;
    return CSideView::WindowProc(message, wParam, lParam);
}

// True means the message is one of ours, even when its data could not be read or the child is
// absent; the caller then answers 1 without asking the base class.
bool CNoZuoBiRoomInfo::HandleSideMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIDE_ROOM_STATUS:
        // One message feeds two children: the status words go to the strip, the player to the
        // card.
        if (m_pRoomInfo) m_pRoomInfo->SendMessage(WM_SIDE_STRIP_STATUS, 0, lParam);
        if (m_pUserInfo) m_pUserInfo->SendMessage(WM_SIDE_PLAYER_CARD, wParam, 0);
        return true;
    case WM_SIDE_GAME_RECORD: {
        roompanels::GameRecord record;
        const auto* bytes = reinterpret_cast<const uint8_t*>(wParam);
        // The size is assumed, not measured: a non-null wParam must point to kGameRecordSize
        // bytes.
        if (!roompanels::ReadGameRecord(bytes, bytes ? roompanels::kGameRecordSize : 0, record)) return true;
        if (m_pRecordArea) {
            m_pRecordArea->SetRoom(record.roomId);
            // The room is set for every game, but the record page is filled only for game 54. It
            // gets the raw pointer, already read successfully above, and must use it before
            // SendMessage returns.
            if (record.GameId() == 54 && m_pRecordArea->RecordPage())
                m_pRecordArea->RecordPage()->SendMessage(WM_SIDE_RECORD_PAGE, 0, static_cast<LPARAM>(wParam));
        }
        return true;
    }
    case WM_SIDE_REWARD_URL:
        m_pPlayer = reinterpret_cast<IGameObject*>(wParam);
        // The text is copied, with null becoming empty, but the player is kept as a pointer and
        // must outlive its use here. The task address message sets the same player field.
        m_strRewardUrl = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (m_pRecordArea) m_pRecordArea->SetRewardService(m_pPlayer, m_strRewardUrl);
        return true;
    case WM_SIDE_TASK_URL:
        m_pPlayer = reinterpret_cast<IGameObject*>(wParam);
        m_strTaskUrl = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (m_pRecordArea) m_pRecordArea->SetTaskApi(m_pPlayer, m_strTaskUrl);
        return true;
    case WM_SIDE_TASK_PUSH:
        if (m_pRecordArea) m_pRecordArea->ApplyTaskPush(reinterpret_cast<const char*>(wParam));
        return true;
    default:
        return false;
    }
}

void CNoZuoBiRoomInfo::Paint(CDC& dc, const CRect& client)
{
    const int h = client.Height();
    dc.FillSolidRect(client, RGB(190, 224, 250));
    dc.FillSolidRect(CRect(0, 25, 1, h), RGB(70, 181, 227));
    m_bottomEdge.AlphaDrawImage(&dc, 3, h - 6, 276, 6, 0, 0);
}
