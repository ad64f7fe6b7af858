// The player object of the side panels' tests (testsupport/FakePlayer.h) and the ticket words the
// local service gives its users.
#pragma once

#include "testsupport/FakePlayer.h"

// The ticket words the local service gives a user (its logon token, high word first).
inline void ServiceTicketWords(DWORD user, DWORD& high, DWORD& low)
{
    const unsigned long long token = (user * 0x9E3779B97F4A7C15ull + 0x0123456789ABCDEFull);
    high = static_cast<DWORD>(token >> 32);
    low = static_cast<DWORD>(token);
}
