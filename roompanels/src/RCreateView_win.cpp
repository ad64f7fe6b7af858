// The library's export: the side view of a room, chosen by the room's kind.
#include <exception>

#include "AntiCheatView_win.h"
#include "MatchView_win.h"
#include "RoomKinds.h"
#include "RoomPanelsModule_win.h"
#include "platform/win/ResourceHandle.h"
#include "roompanels/SideView.h"

SORVANDELIQUE_EXPORT HWND RCreateView(int roomKind, HWND parent)
{
    const roompanels::SideViewKind kind = roompanels::SideViewForRoomKind(roomKind);
    if (kind.viewClass == roompanels::SideViewClass::kNone) return nullptr;
    // The views take their images and templates from this library while they are made.
    CResourceSwitch resources(roompanels::Module());
    try {
        CSideView* view = nullptr;
        switch (kind.viewClass) {
        case roompanels::SideViewClass::kMatch:
            view = new CHaixuanRoomInfo(roomKind);
            break;
        case roompanels::SideViewClass::kKnockOut:
            view = new CKnockOutRoomInfo;
            break;
        default:
            view = new CNoZuoBiRoomInfo;
            break;
        }
        return CSideView::Make(view, parent, static_cast<UINT>(kind.controlId));
    } catch (const std::exception&) {
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}
