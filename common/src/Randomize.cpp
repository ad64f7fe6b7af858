/*
 * Draws pseudo-random numbers from one shared linear congruential generator guarded by a lock.
 * CreateRandom seeds it from the time and process id; both GetRandom forms build on NextValue, so
 * the same seed and order of calls repeat the same values.
 */
#include "common/Randomize.h"

#include "SystemHooks.h"
#include "platform/CriticalSection.h"

namespace {

// The library's own part of the seed; any fixed value serves.
constexpr DWORD kSeedConstant = 0x5A3C96E1u;

struct Generator {
    CCriticalSection lock;
    DWORD state = 1;  // the C run time's state before any seeding
};

Generator& TheGenerator()
{
    static Generator generator;
    return generator;
}

}  // namespace

void CRandomize::SetSeed(DWORD seed)
{
    Generator& g = TheGenerator();
    CSingleLock hold(&g.lock, TRUE);
    g.state = seed;
}

int CRandomize::NextValue()
{
    Generator& g = TheGenerator();
    CSingleLock hold(&g.lock, TRUE);
    g.state = (g.state * 214013u + 2531011u) & 0xFFFFFFFFu;
    // Takes bits 16 to 30, since the low bits of such a generator repeat with short periods.
    return static_cast<int>((g.state >> 16) & 0x7FFF);
}

void CRandomize::CreateRandom()
{
    const DWORD timeLow = static_cast<DWORD>(common_internal::CurrentFileTime() & 0xFFFFFFFFu);
    SetSeed(((common_internal::CurrentProcessId() + timeLow) & 0xFFFFFFFFu) ^ kSeedConstant);
}

WORD CRandomize::GetRandom(WORD* p)
{
    // Doubles the 15-bit value: 32767 becomes 65534, and the product still fits in a 32-bit int.
    const WORD value = static_cast<WORD>(NextValue() * 65536 / 32768);
    if (p) *p = value;
    return value;
}

DWORD CRandomize::GetRandom(DWORD* p)
{
    // Separate statements fix the order of the draws. The lock is held per draw, so another thread
    // may draw in between.
    const DWORD r1 = GetRandom(static_cast<WORD*>(nullptr));
    const DWORD r2 = GetRandom(static_cast<WORD*>(nullptr));
    const DWORD r3 = GetRandom(static_cast<WORD*>(nullptr));
    const DWORD value = r1 ^ (r2 << 8) ^ (r3 << 16);
    if (p) *p = value;
    return value;
}
