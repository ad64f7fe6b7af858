// Quorradine.dll, the stand-in of the server-tree module: the games, rooms, matches and list
// 999 of the fixture file "Quorradine.xml" in the install folder (the local service reads the
// same file), and the left column of the hall: a title, a row per game with a link to its
// detail page, and a row per room.
//
//   <ServerTree>
//     <Game Id="12" Name="..." Download="..." Detail="/game/12.htm" InstallKind="1"
//           Folder="..." Program="...">
//       <Room Id="12001" Name="..." Address="127.0.0.1" Port="9201" Capacity="300" Online="42"
//             Text2="..." Text3="..." Kind="0" Listed="0" MatchState="0"/>
//     </Game>
//     <Match Kind="150" Index="1" Detail="/match/150001.htm"/>
//     <List Id="999"><Item Game="12"/></List>
//   </ServerTree>
//
// Addresses that start with "/" are on the hall's web site (the settings record). Clicks: a
// game's row tells the hall about the game (OnServerListEvent 1), its "详情" link opens its
// detail page (ShowGameDetail), a room's row enters the room (EnterRoom). Game 0 lists the
// match rooms of other game kinds (kinds above 100: room ids from 101000); Kind 4 makes a row
// of the name only, Kind 5 or Listed 2 keeps a room out of the lists, MatchState 2 and 8 are
// timed and daily matches.
//
// For tests the module exports QuorradineSetInRoom (BOOL): IsInRoom's answer; and
// QuorradineSetInstalled (int): whether every game counts as installed (1) or none does (0),
// whatever lies in the install folder; -1 goes back to the program files.
#include <windows.h>

#include <memory>
#include <vector>

#include "ModuleRecord.h"
#include "common/XML.h"
#include "hall/Korvaline.h"
#include "hall/RoomId.h"
#include "host/OstravineApp.h"
#include "host/Settings.h"
#include "modules/Quorradine.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

constexpr int kTitleHeight = 32;
constexpr int kGameRowHeight = 30;
constexpr int kRoomRowHeight = 24;

class CGameItem : public tagNode_Attrib {
public:
    CString* GetName(CString* out) const override
    {
        if (out) *out = m_strName;
        return out;
    }
    CString m_strName;
};

struct TMatch {
    int kind;
    int index;
    tagMatchItem item;
};

BOOL g_inRoom = FALSE;
int g_installed = -1;

IKorvaline* Hall() { return theApp.m_KorvalineHelper.GetInterface(); }

CString SiteAddress(const CString& address)
{
    return !address.IsEmpty() && address[0] == '/' ? Settings.m_strWebSite + address : address;
}

const char* BusyText(int online, int capacity)
{
    if (capacity <= 0 || online * 3 < capacity) return "空闲";
    return online * 3 < capacity * 2 ? "正常" : "繁忙";
}

// A row of the column: a label whose click the module answers.
class CTreeRowUI : public CLabelUI {
public:
    enum Kind { GAME, DETAIL, ROOM };
    CTreeRowUI(Kind kind, DWORD id) : m_kind(kind), m_id(id) { SetEnabled(true); }

    void Notify(TUINotify& msg) override
    {
        if (msg.sType != "click" || msg.pSender != this) return;
        IKorvaline* hall = Hall();
        if (!hall) return;
        MODULE_RECORD("Quorradine", "click %s %u", m_kind == GAME ? "game" : m_kind == DETAIL ? "detail" : "room",
                      static_cast<unsigned>(m_id));
        if (m_kind == DETAIL) hall->ShowGameDetail(CRoomId::Of(m_id, 0).Value());
        else if (m_kind == ROOM) hall->EnterRoom(m_id);
        else hall->OnServerListEvent(1, OnGame(m_id));
    }
    static tagNode_Attrib* (*OnGame)(DWORD id);

private:
    Kind m_kind;
    DWORD m_id;
};
tagNode_Attrib* (*CTreeRowUI::OnGame)(DWORD id) = nullptr;

class CQuorradine : public IQuorradine {
public:
    CQuorradine()
    {
        MODULE_RECORD("Quorradine", "loaded");
        LoadFixture();
    }
    ~CQuorradine() { MODULE_RECORD("Quorradine", "unloaded"); }

    void Release() override {}
    void* QueryInterface(const GUID& riid, DWORD version) override
    {
        if (void* found = QueryComponentInterface<IQuorradine>(this, riid, version, IID_IQuorradine, VER_IQuorradine))
            return found;
        return QueryComponentInterface<IQuorradine>(this, riid, version, IID_IUnknownEx, VER_IQuorradine);
    }

    CControlUI* CreateTreeView(const RECT&, CWnd*, CContainerUI* root) override
    {
        MODULE_RECORD("Quorradine", "CreateTreeView");
        if (!root) return nullptr;
        m_pView = new CContainerUI;
        root->Add(m_pView);
        BuildRows();
        return m_pView;
    }
    tagServerItem* GetServerItem(int gameKind, int index) override
    {
        const DWORD id = CRoomId::Of(static_cast<DWORD>(gameKind), static_cast<DWORD>(index)).Value();
        for (const auto& room : m_rooms)
            if (room->dwServerID == id) return room.get();
        return nullptr;
    }
    tagNode_Attrib* GetGameItem(int gameKind) override { return FindGame(static_cast<DWORD>(gameKind)); }
    void OnUserLeave(DWORD userId, int reason) override
    {
        MODULE_RECORD("Quorradine", "OnUserLeave %u %d", static_cast<unsigned>(userId), reason);
        m_pView = nullptr;  // the frame's controls are gone
    }
    HICON GetGameIcon(tagNode_Attrib* game) override
    {
        if (!game || g_installed == 0) return nullptr;
        if (g_installed == 1) return ::CopyIcon(::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));
        const CString program = game->nInstallKind == 1
                                    ? Settings.InstallPath(game->strFolder + "\\" + game->strProgram)
                                    : Settings.InstallPath(game->strProgram);
        if (game->strProgram.IsEmpty() || ::GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES) return nullptr;
        return ::CopyIcon(::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));
    }
    tagGameList* GetList(int listId, int) override { return listId == 999 ? &m_list : nullptr; }
    tagMatchItem* GetMatchItem(int gameKind, int index) override
    {
        for (TMatch& match : m_matches)
            if (match.kind == gameKind && match.index == index) return &match.item;
        return nullptr;
    }
    BOOL IsInRoom() override { return g_inRoom; }
    void MoveTreeView(int x, int y, int width, int height) override
    {
        MODULE_RECORD("Quorradine", "MoveTreeView %d %d %d %d", x, y, width, height);
        m_place = RECT{x, y, x + width, y + height};
        LayOut();
    }
    void ShowTreeView(BOOL show) override
    {
        if (m_pView) m_pView->SetVisible(show != FALSE);
    }
    void OnGameUpdated(tagNode_Attrib* game) override
    {
        MODULE_RECORD("Quorradine", "OnGameUpdated %u", game ? static_cast<unsigned>(game->dwGameID) : 0u);
    }
    void OnGuideDone(WPARAM value) override
    {
        MODULE_RECORD("Quorradine", "OnGuideDone %u", static_cast<unsigned>(value));
        // The home pane's second list shows the first game of the list.
        if (IKorvaline* hall = Hall())
            if (m_list.games.GetCount() > 0) hall->OnServerListEvent(2, m_list.games.ElementAt(0));
    }

    CGameItem* FindGame(DWORD id)
    {
        for (const auto& game : m_games)
            if (game->dwGameID == id) return game.get();
        return nullptr;
    }

private:
    void LoadFixture();
    void BuildRows();
    void LayOut();

    std::vector<std::unique_ptr<CGameItem>> m_games;
    std::vector<std::unique_ptr<tagServerItem>> m_rooms;
    std::vector<TMatch> m_matches;
    tagGameList m_list;
    CContainerUI* m_pView = nullptr;
    RECT m_place{0, 0, 0, 0};
    struct TRow {
        CControlUI* control;
        int height;
        int indent;
        int right;  // a link at the row's right end, this wide
    };
    std::vector<TRow> m_rows;
};

CQuorradine& Module();

void CQuorradine::LoadFixture()
{
    std::unique_ptr<CXMLElement> root(CXMLElement::FromFile(Settings.InstallPath("Quorradine.xml"), TRUE));
    if (!root) {
        MODULE_RECORD("Quorradine", "no Quorradine.xml in the install folder");
        return;
    }
    for (POSITION pos = root->GetElementIterator(); pos;) {
        CXMLElement* element = root->GetNextElement(pos);
        if (element->GetName().CompareNoCase("Game") == 0) {
            auto game = std::make_unique<CGameItem>();
            game->dwGameID = static_cast<DWORD>(atoi(element->GetAttributeValue("Id")));
            game->m_strName = element->GetAttributeValue("Name");
            game->strDownloadName = element->GetAttributeValue("Download");
            game->strDetailUrl = SiteAddress(element->GetAttributeValue("Detail"));
            game->nInstallKind = atoi(element->GetAttributeValue("InstallKind"));
            game->strFolder = element->GetAttributeValue("Folder");
            game->strProgram = element->GetAttributeValue("Program");
            for (POSITION roomPos = element->GetElementIterator(); roomPos;) {
                CXMLElement* r = element->GetNextElement(roomPos);
                auto room = std::make_unique<tagServerItem>();
                room->dwServerID = static_cast<DWORD>(atoi(r->GetAttributeValue("Id")));
                room->strName = r->GetAttributeValue("Name");
                room->strAddress = r->GetAttributeValue("Address");
                room->wPort = static_cast<WORD>(atoi(r->GetAttributeValue("Port")));
                room->nCapacity = atoi(r->GetAttributeValue("Capacity"));
                room->nOnline = atoi(r->GetAttributeValue("Online"));
                room->nListed = atoi(r->GetAttributeValue("Listed"));
                room->cbKind = static_cast<BYTE>(atoi(r->GetAttributeValue("Kind")));
                room->cbMatchState = static_cast<BYTE>(atoi(r->GetAttributeValue("MatchState")));
                room->strColumn2 = r->GetAttributeValue("Text2");
                room->strColumn3 = r->GetAttributeValue("Text3");
                game->rooms.Add(room.get());
                m_rooms.push_back(std::move(room));
            }
            m_games.push_back(std::move(game));
        } else if (element->GetName().CompareNoCase("Match") == 0) {
            TMatch match{atoi(element->GetAttributeValue("Kind")), atoi(element->GetAttributeValue("Index")), {}};
            match.item.strDetailUrl = SiteAddress(element->GetAttributeValue("Detail"));
            m_matches.push_back(match);
        } else if (element->GetName().CompareNoCase("List") == 0) {
            for (POSITION itemPos = element->GetElementIterator(); itemPos;) {
                CXMLElement* item = element->GetNextElement(itemPos);
                if (CGameItem* game = FindGame(static_cast<DWORD>(atoi(item->GetAttributeValue("Game")))))
                    m_list.games.Add(game);
            }
        }
    }
    MODULE_RECORD("Quorradine", "%d games, %d rooms", static_cast<int>(m_games.size()), static_cast<int>(m_rooms.size()));
}

void CQuorradine::BuildRows()
{
    m_rows.clear();
    auto* back = new CColorImageUI;
    back->SetColor(255, 255, 255);
    m_pView->Add(back);
    m_rows.push_back({back, 0, 0, 0});
    auto* title = new CLabelUI;
    title->SetFont("微软雅黑", 14, true);
    title->SetTextColor(255, 255, 255);
    title->SetAlign(DT_SINGLELINE | DT_VCENTER);
    title->SetText("  游戏列表");
    auto* band = new CColorImageUI;
    band->SetColor(44, 112, 190);
    m_pView->Add(band);
    m_pView->Add(title);
    m_rows.push_back({band, kTitleHeight, 0, -1});
    m_rows.push_back({title, kTitleHeight, 0, 0});
    CTreeRowUI::OnGame = [](DWORD id) -> tagNode_Attrib* { return Module().FindGame(id); };
    for (const auto& game : m_games) {
        auto* row = new CTreeRowUI(CTreeRowUI::GAME, game->dwGameID);
        row->SetFont("微软雅黑", 13, true);
        row->SetTextColor(20, 60, 110);
        row->SetHotTextColor(38, 135, 230);
        row->SetAlign(DT_SINGLELINE | DT_VCENTER);
        row->SetText(game->m_strName);
        m_pView->Add(row);
        m_rows.push_back({row, kGameRowHeight, 12, 0});
        auto* detail = new CTreeRowUI(CTreeRowUI::DETAIL, game->dwGameID);
        detail->SetFont("微软雅黑", 12, false, true);
        detail->SetTextColor(38, 135, 230);
        detail->SetHotTextColor(230, 110, 40);
        detail->SetAlign(DT_SINGLELINE | DT_VCENTER);
        detail->SetText("详情");
        m_pView->Add(detail);
        m_rows.push_back({detail, 0, 0, 40});
        for (int i = 0; i < game->rooms.GetCount(); ++i) {
            tagServerItem* room = game->rooms.ElementAt(i);
            CString text;
            text.Format("%s  (%s)", room->strName.GetString(), BusyText(room->nOnline, room->nCapacity));
            auto* roomRow = new CTreeRowUI(CTreeRowUI::ROOM, room->dwServerID);
            roomRow->SetFont("微软雅黑", 12);
            roomRow->SetTextColor(60, 70, 80);
            roomRow->SetHotTextColor(38, 135, 230);
            roomRow->SetAlign(DT_SINGLELINE | DT_VCENTER);
            roomRow->SetText(text);
            m_pView->Add(roomRow);
            m_rows.push_back({roomRow, kRoomRowHeight, 32, 0});
        }
    }
}

// Rows stack from the top; a row of height 0 is a link at the right end of the row before it,
// one of right -1 fills the title band, the first one the whole column.
void CQuorradine::LayOut()
{
    if (!m_pView) return;
    m_pView->SetPos(m_place);
    int y = m_place.top;
    int lastTop = y, lastHeight = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TRow& row = m_rows[i];
        if (i == 0) {
            row.control->SetPos(RECT{m_place.left + 1, m_place.top, m_place.right - 1, m_place.bottom});
        } else if (row.right == -1) {
            row.control->SetPos(RECT{m_place.left + 1, y, m_place.right - 1, y + row.height});
        } else if (row.height == 0) {
            row.control->SetPos(RECT{m_place.right - 12 - row.right, lastTop, m_place.right - 12, lastTop + lastHeight});
        } else {
            row.control->SetPos(RECT{m_place.left + row.indent, y, m_place.right - 60, y + row.height});
            lastTop = y;
            lastHeight = row.height;
            y += row.height;
        }
    }
}

CQuorradine& Module() { return *GetSingleComponent<CQuorradine>(); }

}  // namespace

HALL_CREATOR_EXPORT void* CreateQuorradine(const GUID& riid, DWORD version)
{
    return CreateComponentInstance([] { return &Module(); }, riid, version);
}

extern "C" __declspec(dllexport) void QuorradineSetInRoom(BOOL inRoom) { g_inRoom = inRoom; }
extern "C" __declspec(dllexport) void QuorradineSetInstalled(int installed) { g_installed = installed; }
