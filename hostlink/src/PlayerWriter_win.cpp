/*
 * Stores parsed values in a player object, after checking that the caller runs on the thread of
 * the owner window. Texts are kept in the object as pointers, so the old pointer is fetched before
 * the new one replaces it.
 */
#include "hostlink/PlayerWriter_win.h"

#include "host/GameObject.h"
#include "host/PlayerManager.h"
#include "netkernel/EventService.h"
#include "platform/CString.h"

BOOL WritePlayerValues(HWND owner, IGameObject* player, const TPlayerValues& values)
{
    if (!player) return FALSE;
    if (!owner || ::GetWindowThreadProcessId(owner, nullptr) != ::GetCurrentThreadId()) {
        CEventService::Message(LOG_ERROR, "player values of user %u not written: not on the user-interface thread",
                               static_cast<unsigned>(values.userId));
        return FALSE;
    }
    for (const auto& number : values.numbers) player->SetValue(number.first, number.second);
    for (const auto& text : values.texts) {
        const DWORD_PTR old = player->GetValue(text.first);
        // GAME_VALUE_NONE marks an id without a value; it must not be taken for a pointer.
        const char* oldText = old == GAME_VALUE_NONE ? nullptr : reinterpret_cast<const char*>(old);
        const CString copy(text.second.data(), static_cast<int>(text.second.size()));
        player->SetValue(text.first, reinterpret_cast<DWORD_PTR>(CPlayerManager::ReallocText(oldText, copy)));
    }
    return TRUE;
}
