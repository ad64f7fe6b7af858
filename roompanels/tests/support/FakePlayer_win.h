// A player object for the side panels' tests: numbered attributes, texts kept by the object.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "host/GameObject.h"

// The ticket words the local service gives a user (its logon token, high word first).
inline void ServiceTicketWords(DWORD user, DWORD& high, DWORD& low)
{
    const unsigned long long token = (user * 0x9E3779B97F4A7C15ull + 0x0123456789ABCDEFull);
    high = static_cast<DWORD>(token >> 32);
    low = static_cast<DWORD>(token);
}

class CFakePlayer : public IGameObject {
public:
    CFakePlayer() = default;
    // The demo player: user id, session text and ticket words as the local service knows them.
    CFakePlayer(DWORD userId, const char* session, DWORD tokenHigh, DWORD tokenLow)
    {
        SetValue(0, userId);
        SetText(10, session);
        SetValue(255, tokenHigh);
        SetValue(254, tokenLow);
    }
    CFakePlayer(const CFakePlayer&) = delete;
    CFakePlayer& operator=(const CFakePlayer&) = delete;

    DWORD_PTR GetValue(DWORD id) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto found = m_values.find(id);
        return found == m_values.end() ? GAME_VALUE_NONE : found->second;
    }
    void SetValue(DWORD id, DWORD_PTR value) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_values[id] = value;
    }
    BOOL HasValue(DWORD id) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_values.count(id) ? TRUE : FALSE;
    }
    // A text attribute whose bytes the object keeps (stable until the object goes).
    void SetText(DWORD id, const char* text)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::string& kept = m_texts[id];
        kept = text;
        m_values[id] = reinterpret_cast<DWORD_PTR>(kept.c_str());
    }
    void Remove(DWORD id)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_values.erase(id);
    }

private:
    std::mutex m_lock;
    std::map<DWORD, DWORD_PTR> m_values;
    std::map<DWORD, std::string> m_texts;
};
