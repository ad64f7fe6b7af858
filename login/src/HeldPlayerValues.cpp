#include "HeldPlayerValues.h"

void CHeldPlayerValues::Reset()
{
    m_held.clear();
    m_pushedOut = 0;
    m_bAccepted = false;
    m_dwUser = 0;
}

bool CHeldPlayerValues::UserOf(const BYTE* body, size_t length, DWORD& userId)
{
    if (!body || length < 6) return false;
    userId = static_cast<DWORD>(body[2]) | static_cast<DWORD>(body[3]) << 8 | static_cast<DWORD>(body[4]) << 16 |
             static_cast<DWORD>(body[5]) << 24;
    return true;
}

CHeldPlayerValues::Verdict CHeldPlayerValues::Offer(const BYTE* body, size_t length, DWORD& userId)
{
    userId = 0;
    if (!UserOf(body, length, userId)) return Verdict::NoUser;
    if (m_bAccepted) return userId == m_dwUser ? Verdict::Take : Verdict::OtherUser;
    m_held.push_back({userId, std::string(reinterpret_cast<const char*>(body), length)});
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
