// WaitUntil: polls a condition until it holds or a time passes. Both builds.
#pragma once

#include <functional>

// True as soon as done() holds; false when it still does not after ms milliseconds.
bool WaitUntil(const std::function<bool()>& done, unsigned long ms = 5000);
