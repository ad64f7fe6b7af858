// CPlayerManager: the host's players, each an IGameObject keyed by its user id (UA_USERID).
#pragma once

#include "host/GameObject.h"
#include "host/HostApi.h"
#include "platform/Types.h"

class CPlayerObject;
struct CPlayerManagerState;

// Every operation may be called from any thread. Objects handed out stay valid until the host
// shuts down: RemoveObject unlinks an object from the manager but keeps it alive, because a
// module or a network thread may still hold its pointer.
class OSTRAVINE_API CPlayerManager {
public:
    CPlayerManager();
    ~CPlayerManager();
    CPlayerManager(const CPlayerManager&) = delete;
    CPlayerManager& operator=(const CPlayerManager&) = delete;

    // The logged-in player: the oldest object still in the manager; null when there is none.
    IGameObject* GetFirst();
    // The object whose user id is id; null when there is none.
    IGameObject* FindObject(DWORD id);
    // A new object with UA_USERID set to id; when one for id exists already, that one.
    IGameObject* CreateObject(DWORD id);
    // Takes the object of id out of the manager; FALSE when there was none.
    BOOL RemoveObject(DWORD id);
    // Number of objects in the manager.
    int GetCount();

    // A copy of text (null counts as empty) on the host's heap, for a text attribute. The old
    // text (null or GAME_VALUE_NONE when there was none) is not freed: a reader on another
    // thread may still be using it, so replaced texts are kept until the host shuts down.
    // When old already holds the same bytes it is returned as it is, so a value pushed again
    // unchanged costs nothing.
    static char* ReallocText(const char* old, const char* text);

private:
    CPlayerManagerState* m_pState;
};

// The host's player manager.
extern OSTRAVINE_API CPlayerManager PlayerManager;
