/*
 * Polls a condition about once a millisecond until it holds or time runs out, testing it at least
 * once.
 */
#include "testsupport/Wait.h"

#include <chrono>
#include <thread>

bool WaitUntil(const std::function<bool()>& done, unsigned long ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
