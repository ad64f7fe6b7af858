/*
 * Builds and arranges the game groups of a room list. A game's rooms become records, the row plan
 * turns these into row fills, and AddGroup writes the fills into a new group. The group is then
 * entered in m_groups, placed by LayoutGroups and only then attached to the list. m_groups and
 * m_games run in parallel, the same index meaning the same game, so each change to one must be
 * made to the other.
 */
#include "RoomContainer_win.h"

#include <vector>

#include "RoomListLayout.h"
#include "RoomRows.h"
#include "ui/UIDrawUtil.h"
#include "host/OstravineApp.h"

namespace {

// The rooms of a game as the row plan reads them.
std::vector<TRoomRecord> RoomsOf(tagNode_Attrib* game)
{
    std::vector<TRoomRecord> rooms;
    for (int i = 0; i < game->rooms.GetCount(); ++i) {
        const tagServerItem* item = game->rooms.ElementAt(i);
        // Empty slots are skipped, so the plan may see fewer rooms than GetCount reports.
        if (!item) continue;
        TRoomRecord room;
        room.roomId = item->dwServerID;
        room.name = item->strName.GetString();
        room.listed = item->nListed;
        room.kind = item->cbKind;
        room.capacity = static_cast<DWORD>(item->nCapacity);
        room.online = static_cast<DWORD>(item->nOnline);
        room.matchState = item->cbMatchState;
        room.text2 = item->strColumn2.GetString();
        room.text3 = item->strColumn3.GetString();
        rooms.push_back(room);
    }
    return rooms;
}

// Null means the column has no value, which differs from an empty text. The pointer belongs to the
// optional and lasts only as long as its text is unchanged.
const char* Optional(const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; }

}  // namespace

CRoomContainer::CRoomContainer(HINSTANCE module) : m_hModule(module) {}

// C++ destroys members before the base class, so rows left for the CContainerUI destructor would
// outlive m_port. Emptying the list in this body avoids that.
CRoomContainer::~CRoomContainer()
{
    // The rows let go of their requests into the port, which must still stand.
    RemoveAll();
    m_groups.RemoveAll();
    m_games.RemoveAll();
}

void CRoomContainer::Init()
{
    CContainerUI::Init();
    InitBackground();
}

void CRoomContainer::InitBackground()
{
    // Makes a second call harmless, as both Init and an outside caller may ask for the background.
    if (m_pBackground) return;
    m_pBackground = new CStaticImageUI;
    Add(m_pBackground);
    m_pBackground->SetImage(10043, "PNG", m_hModule);
    m_pBackground->SetDrawMode(UIDRAW_STRETCH);
    PlaceBackground();
}

void CRoomContainer::PlaceBackground()
{
    if (!m_pBackground) return;
    const RECT r = GetPos();
    // The image is inset by 2 at each side and 4 at the bottom: a list at 0,0,200,100 gives
    // 2,0,198,96.
    m_pBackground->SetPos(RECT{r.left + 2, r.top, r.right - 2, r.bottom - 4});
}

void CRoomContainer::SetListPos(int x, int y, int width, int height)
{
    // The list's own rectangle goes first, because the background and the groups are both placed
    // from GetPos.
    SetPos(RECT{x, y, x + width, y + height});
    PlaceBackground();
    LayoutGroups();
}

void CRoomContainer::SetVisible(bool visible)
{
    CContainerUI::SetVisible(visible);
    ClearPressed();
    if (!visible) return;
    PlaceBackground();
    // The layout sets the visibility of each group by itself, so it follows the base call.
    LayoutGroups();
}

void CRoomContainer::ShowGame(tagNode_Attrib* game, int limit)
{
    // The old groups go even when the game is null, which leaves the list with no group.
    ClearGroups();
    AddGame(game, limit);
}

void CRoomContainer::AddGame(tagNode_Attrib* game, int limit)
{
    if (!game) return;
    CGameRoomUI* group = AddGroup(game, limit);
    m_groups.Add(group);
    m_games.Add(game);
    LayoutGroups();
    Attach(group);
}

void CRoomContainer::Attach(CGameRoomUI* group)
{
    // The group was made and laid out apart from the manager, so its hundreds of controls
    // asked for no repaint each; joining the list asks for one.
    Add(group);
    Invalidate();
}

bool CRoomContainer::ReplaceFirstGame(int index, tagNode_Attrib* game)
{
    ClearPressed();
    // The last group is never replaced. With three groups, index 0 or 1 is replaced, while 2 or
    // more adds the game at the end. A null game adds nothing here, yet the result is still false.
    if (index + 1 >= m_groups.GetCount()) {
        AddGame(game, 0);
        return false;
    }
    // The same game keeps its group and rows, without a rebuild from the current rooms.
    if (m_games.ElementAt(index) == game) return true;
    Remove(m_groups.ElementAt(index));
    m_groups.RemoveAt(index, 1);
    m_games.RemoveAt(index, 1);
    // Without a new game the slot is closed, and the groups below move up.
    if (!game) {
        LayoutGroups();
        return true;
    }
    CGameRoomUI* group = AddGroup(game, 0);
    // Both arrays take the new pair at the old index before the layout runs. The place on screen
    // follows from this order in m_groups, not from the order in which controls are added.
    m_games.InsertAt(index, game, 1);
    m_groups.InsertAt(index, group, 1);
    LayoutGroups();
    Attach(group);
    return true;
}

tagNode_Attrib* CRoomContainer::GetGameAt(int index) const
{
    return index >= 0 && index < m_games.GetCount() ? m_games.ElementAt(index) : nullptr;
}

CGameRoomUI* CRoomContainer::GetGroup(int index) const
{
    return index >= 0 && index < m_groups.GetCount() ? m_groups.ElementAt(index) : nullptr;
}

void CRoomContainer::ClearGroups()
{
    // Groups are removed one at a time because RemoveAll on the list would take the background
    // too.
    for (int i = 0; i < m_groups.GetCount(); ++i) Remove(m_groups.ElementAt(i));
    m_groups.RemoveAll();
    m_games.RemoveAll();
    Invalidate();
}

void CRoomContainer::ClearPressed()
{
    for (int i = 0; i < m_groups.GetCount(); ++i) m_groups.ElementAt(i)->ClearPressed();
}

CGameRoomUI* CRoomContainer::AddGroup(tagNode_Attrib* game, int limit)
{
    const RECT r = GetPos();
    auto* group = new CGameRoomUI(this);
    // A provisional place that overhangs the list by 5 on each side; LayoutGroups later sets the
    // final rectangle of a visible group.
    group->SetPos(r.left - 5, r.top, (r.right - r.left) + 10, 58);
    group->InitTitle();
    CString name;
    game->GetName(&name);
    group->SetTitle(name);
    group->SetGameId(game->dwGameID);
    if (!game->strDetailUrl.IsEmpty()) group->AddRulesLink();

    const TRowPlan plan = PlanRoomRows(RoomsOf(game), limit);
    // The rows must exist before the fills below address them by index.
    group->CreateRows(plan.rowCount);
    group->SetExpanded(TRUE);
    for (const TRowFill& fill : plan.fills) {
        // A fill of kind ROW_NONE leaves the row's kind as CreateRows made it.
        if (fill.kind != ROW_NONE) group->SetRowKind(fill.index, fill.kind);
        group->SetRow(fill.index, fill.name.c_str(), fill.roomId, Optional(fill.text2), Optional(fill.text3),
                      Optional(fill.text4), fill.buttonType);
    }
    return group;
}

void CRoomContainer::LayoutGroups()
{
    std::vector<TGroupInput> inputs;
    inputs.reserve(static_cast<size_t>(m_groups.GetCount()));
    for (int i = 0; i < m_groups.GetCount(); ++i) {
        const CGameRoomUI* group = m_groups.ElementAt(i);
        inputs.push_back(TGroupInput{group->GetRowCount(), group->IsExpanded()});
    }
    // The result is indexed by group without a check, so LayOutGroups must give one place per
    // input, in the same order.
    const std::vector<TGroupPlace> places = LayOutGroups(GetPos(), inputs);
    for (int i = 0; i < m_groups.GetCount(); ++i) {
        CGameRoomUI* group = m_groups.ElementAt(i);
        const TGroupPlace& place = places[static_cast<size_t>(i)];
        // A hidden group keeps its former rectangle until a later layout makes it visible.
        if (!place.visible) {
            group->SetVisible(false);
            continue;
        }
        group->SetVisible(true);
        group->SetPos(place.rect);
    }
    Invalidate();
}

void CRoomContainer::RefreshMatches()
{
    for (int i = 0; i < m_groups.GetCount(); ++i) m_groups.ElementAt(i)->RefreshMatches();
}

void CRoomContainer::OpenPendingDetail()
{
    for (int i = 0; i < m_groups.GetCount(); ++i) m_groups.ElementAt(i)->OpenPendingDetail();
}

void CRoomContainer::RefreshRoomMatches(DWORD roomId)
{
    for (int i = 0; i < m_groups.GetCount(); ++i) m_groups.ElementAt(i)->RefreshRoomMatches(roomId);
}

// Looked up at each call and not cached, so a hall set later by SetHall takes effect at once.
IKorvaline* CRoomContainer::Hall() const { return m_pHall ? m_pHall : theApp.m_KorvalineHelper.GetInterface(); }
