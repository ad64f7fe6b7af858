// A text attribute is a pointer the host made; a number stored under a text's id (a server
// that sent it in the wrong table) must not be followed. The lowest 64 KiB of the address space
// are never mapped, and any other value is followed only into committed, readable memory and
// never past the end of its region.
#include "PlayerAttributes_win.h"

#include <cstring>

#include "TaskAddresses.h"

namespace roompanels {
namespace {

constexpr DWORD_PTR kLowestAddress = 0x10000;

bool Readable(const MEMORY_BASIC_INFORMATION& info)
{
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS))) return false;
    return (info.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

}  // namespace

DWORD PlayerNumber(IGameObject* player, DWORD id)
{
    if (player == nullptr || !player->HasValue(id)) return 0;
    const DWORD_PTR value = player->GetValue(id);
    return value == GAME_VALUE_NONE ? 0 : static_cast<DWORD>(value);
}

CString PlayerText(IGameObject* player, DWORD id, size_t maxBytes)
{
    if (player == nullptr || !player->HasValue(id)) return CString();
    const DWORD_PTR value = player->GetValue(id);
    if (value == GAME_VALUE_NONE || value < kLowestAddress) return CString();
    const char* text = reinterpret_cast<const char*>(value);
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQuery(text, &info, sizeof info) != sizeof info || !Readable(info)) return CString();
    const size_t room = static_cast<size_t>(static_cast<const char*>(info.BaseAddress) + info.RegionSize - text);
    const size_t bound = room < maxBytes ? room : maxBytes;
    const void* end = std::memchr(text, 0, bound);
    return CString(text, static_cast<int>(end ? static_cast<const char*>(end) - text : bound));
}

CString PlayerAthentic(IGameObject* player)
{
    return Athentic(PlayerNumber(player, kTokenHigh), PlayerNumber(player, kTokenLow));
}

}  // namespace roompanels
