// A room id as the hall, the server tree, the room views and the side views pass it: game kind
// x 1000 + server index. The DWORD stays what interfaces and records carry; this is how to read
// it. Platform-free.
//   CRoomId
#pragma once

#include "platform/Types.h"

class CRoomId {
public:
    constexpr explicit CRoomId(DWORD id) : m_id(id) {}
    // Unsigned arithmetic: a kind beyond 4294966 wraps as the DWORD does.
    static constexpr CRoomId Of(DWORD kind, DWORD index) { return CRoomId(kind * kKindFactor + index); }

    constexpr DWORD Value() const { return m_id; }
    // The game kind and the server index, as the server tree takes them. Both fit an int: a
    // DWORD / 1000 is at most 4294967, below 2^23.
    constexpr int Kind() const { return static_cast<int>(m_id / kKindFactor); }
    constexpr int Index() const { return static_cast<int>(m_id % kKindFactor); }
    // The kind as web addresses and the side views' records write it: the game id.
    constexpr DWORD GameId() const { return m_id / kKindFactor; }
    // Kinds above 100 are matches: the room list shows them under game 0, and their detail
    // pages are the server tree's match items.
    constexpr bool IsMatch() const { return Kind() > kLastGameKind; }
    // The game the room list shows for the room.
    constexpr int ListedKind() const { return IsMatch() ? 0 : Kind(); }

private:
    static constexpr DWORD kKindFactor = 1000;
    static constexpr int kLastGameKind = 100;
    DWORD m_id;
};
