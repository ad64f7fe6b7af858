/*
 * Queues packet bodies in Offer until Accept hands back those of the named user, after which Offer
 * holds nothing and only compares users. Reset has to run between attempts, because Accept leaves
 * its user set.
 */
#include "HeldPlayerValues.h"

#include "hostlink/PlayerValues.h"

void CHeldPlayerValues::Reset()
{
    m_held.clear();
    m_pushedOut = 0;
    m_bAccepted = false;
    m_dwUser = 0;
}

CHeldPlayerValues::Verdict CHeldPlayerValues::Offer(const BYTE* body, size_t length, DWORD& userId)
{
    userId = 0;
    if (!PeekPlayerValuesUser(body, length, userId)) return Verdict::NoUser;
    if (m_bAccepted) return userId == m_dwUser ? Verdict::Take : Verdict::OtherUser;
    m_held.push_back({userId, std::string(reinterpret_cast<const char*>(body), length)});
    // The check follows the push, so a ninth packet pushes out the first and eight stay.
    if (m_held.size() > kMaxHeld) {
        m_held.pop_front();
        ++m_pushedOut;
    }
    return Verdict::Held;
}

std::vector<std::string> CHeldPlayerValues::Accept(DWORD userId, size_t& dropped)
{
    std::vector<std::string> bodies;
    dropped = m_pushedOut;
    for (THeld& held : m_held) {
        if (held.user == userId)
            bodies.push_back(std::move(held.body));
        else
            ++dropped;
    }
    m_held.clear();
    m_pushedOut = 0;
    m_bAccepted = true;
    m_dwUser = userId;
    return bodies;
}
