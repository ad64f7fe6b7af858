// CRandomize: seeding and reading the library's random generator.
#pragma once

#include "common/Api.h"
#include "platform/Types.h"

// The generator behaves as the classic C run-time one (values 0 to 32767, the same sequence
// from the same seed in every build) but is one per process and locked, so every thread and
// every library that uses the common services draws from it, the XOR codec included.
class PELLUCINOR_API CRandomize {
public:
    // Seeds the generator from the process id and the system time.
    static void CreateRandom();

    // One value, twice a generator value (even, 0 to 65534); also stored at p when p is not null.
    static WORD GetRandom(WORD* p);

    // r1 ^ (r2 << 8) ^ (r3 << 16) of three such values drawn in order; also stored at p when
    // p is not null.
    static DWORD GetRandom(DWORD* p);

    // Seeds the generator with a chosen value, for reproducible sequences (tests).
    static void SetSeed(DWORD seed);

    // The next generator value, 0 to 32767.
    static int NextValue();

    enum : int { kMaxValue = 0x7FFF };
};
