// CRoomContainer: a room list of the hall (the main list on the room-list pane and the second
// list under the home page): a game group per game (GameRoomUI_win.h) over a background image.
// The groups and rows call the hall back through the host's hall-frame record (IKorvaline).
#pragma once

#include <windows.h>

#include "GameRoomUI_win.h"
#include "MatchRequest_win.h"
#include "common/ArrayTemplate.h"
#include "hall/Korvaline.h"
#include "modules/Quorradine.h"
#include "ui/UIContainer.h"
#include "ui/UIImage.h"

class CRoomContainer : public CContainerUI {
public:
    // module: where the images are (the hall's library).
    explicit CRoomContainer(HINSTANCE module);
    // The groups (and so the rows and their requests) go before the reply port.
    ~CRoomContainer() override;

    // The background image, once the list has its manager.
    void InitBackground();
    // The list's rectangle; the background and the groups follow.
    void SetListPos(int x, int y, int width, int height);
    // Shows or hides the list; a shown list lays its groups out again. No row stays pressed.
    void SetVisible(bool visible = true) override;
    // The game alone (limit > 0 bounds its rows).
    void ShowGame(tagNode_Attrib* game, int limit);
    // The game's group below the others; nothing for a null game.
    void AddGame(tagNode_Attrib* game, int limit);
    // The game in place of the group at index; when there is no group after index it is added
    // instead and the result is false.
    bool ReplaceFirstGame(int index, tagNode_Attrib* game);
    tagNode_Attrib* GetGameAt(int index) const;
    int GetGroupCount() const { return m_groups.GetCount(); }
    CGameRoomUI* GetGroup(int index) const;
    void ClearGroups();
    void ClearPressed();
    void LayoutGroups();
    // Timer 107: the match rows ask again.
    void RefreshMatches();
    // Timer 108: the detail page of the daily-match row pressed last.
    void OpenPendingDetail();
    // The daily-match rows of the room ask again.
    void RefreshRoomMatches(DWORD roomId);

    // The hall the rows call: the host's record's, unless a test set another.
    IKorvaline* Hall() const;
    void SetHall(IKorvaline* hall) { m_pHall = hall; }
    HINSTANCE Module() const { return m_hModule; }
    CMatchReplyPort& ReplyPort() { return m_port; }
    CStaticImageUI* GetBackground() const { return m_pBackground; }

    // Makes the background once the list has its manager.
    void Init() override;
    const char* GetClass() const override { return "RoomContainerUI"; }

private:
    // A group for the game, made apart from the list (Attach adds it once it is laid out).
    CGameRoomUI* AddGroup(tagNode_Attrib* game, int limit);
    void Attach(CGameRoomUI* group);
    void PlaceBackground();

    CArrayTemplate<CGameRoomUI*> m_groups;
    CStaticImageUI* m_pBackground = nullptr;
    CArrayTemplate<tagNode_Attrib*> m_games;
    HINSTANCE m_hModule;
    IKorvaline* m_pHall = nullptr;
    CMatchReplyPort m_port;
};
