// CFakePlayer: a player object (host/GameObject.h) for tests of its readers: numbered
// attributes, texts kept by the object. Header only.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "host/AttributeIds.h"
#include "host/GameObject.h"

class CFakePlayer : public IGameObject {
public:
    CFakePlayer() = default;
    // A logged-in player: user id, session text and token words.
    CFakePlayer(DWORD userId, const char* session, DWORD tokenHigh, DWORD tokenLow)
    {
        SetValue(UA_USERID, userId);
        SetText(UA_SESSION, session);
        SetValue(UA_TOKEN_HIGH, tokenHigh);
        SetValue(UA_TOKEN_LOW, tokenLow);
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
