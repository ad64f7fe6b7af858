/*
 * Returns the cap unchecked, so PlayerText needs a readable address here.
 */
#include "ReadableText.h"

size_t ReadableSpan(const char*, size_t max) { return max; }
