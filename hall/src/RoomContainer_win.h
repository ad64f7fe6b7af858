// CRoomContainer: a room list of the hall (the main list and the second list of the home
// pane). The frame makes, places, shows, hides and empties it; its game groups and room rows
// are made by the room list's own code (OnServerListEvent), which this library does not hold
// yet, so a list stays empty.
#pragma once

#include "ui/UIContainer.h"

class CRoomContainer : public CContainerUI {
public:
    const char* GetClass() const override { return "RoomContainerUI"; }
    // Removes the list's groups and rows.
    void Empty() { RemoveAll(); }
};
