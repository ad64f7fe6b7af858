// IGameObject: the host's player object, numbered attributes read and written by id.
#pragma once

#include "platform/Types.h"

// Value that GetValue answers for an attribute the object does not hold.
#define GAME_VALUE_NONE ((DWORD_PTR)-1)

// Attributes are numbers or texts. A text attribute holds a pointer to GBK text made by
// CPlayerManager::ReallocText; the host owns that text and keeps it valid until it shuts down,
// so a reader on any thread may use what GetValue gave it without a lock of its own.
// Every operation may be called from any thread.
class IGameObject {
public:
    // The attribute's value, GAME_VALUE_NONE when the object does not hold it.
    virtual DWORD_PTR GetValue(DWORD id) = 0;
    // Stores the value (a number, or a text from CPlayerManager::ReallocText).
    virtual void SetValue(DWORD id, DWORD_PTR value) = 0;
    // TRUE when the object holds the attribute.
    virtual BOOL HasValue(DWORD id) = 0;

protected:
    // Objects belong to the player manager and are never deleted through this interface.
    ~IGameObject() = default;
};
