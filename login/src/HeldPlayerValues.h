// The attribute packets (command 5) that reach the logon link during one attempt. The server
// sends them before its reply, when the attempt does not know its user yet: they are held
// until the accepted reply names the user, and from then on a packet counts only when it is
// that user's. Packets for any other user are dropped, so no other player object is made.
// Platform-free.
//   CHeldPlayerValues
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/Types.h"

class CHeldPlayerValues {
public:
    // At most this many packets are held before the reply; past it the oldest goes.
    static constexpr size_t kMaxHeld = 8;

    enum class Verdict {
        Take,       // the accepted user's: write it now
        Held,       // kept until the reply
        OtherUser,  // another user's: dropped
        NoUser,     // too short to name a user: dropped
    };

    // A new attempt, or the end of one: nothing held, no user accepted.
    void Reset();
    // What becomes of a packet's body; userId gets the user it names.
    Verdict Offer(const BYTE* body, size_t length, DWORD& userId);
    // The accepted reply named userId: the held bodies of that user, oldest first. The other
    // held ones, and those the bound pushed out, are dropped and counted in dropped.
    std::vector<std::string> Accept(DWORD userId, size_t& dropped);

    bool HasUser() const { return m_bAccepted; }
    DWORD User() const { return m_dwUser; }

private:
    struct THeld {
        DWORD user;
        std::string body;
    };
    std::deque<THeld> m_held;
    size_t m_pushedOut = 0;
    bool m_bAccepted = false;
    DWORD m_dwUser = 0;
};
