// How many bytes from an address may be read, for the player object's text attributes, whose
// value may be a number a server sent under a text's id rather than a pointer the host made.
//   ReadableSpan
#pragma once

#include <cstddef>

// The bytes from text on that can be read without a fault, at most max: on Windows up to the
// end of the committed, readable region that holds text (0 when it is not readable); natively,
// where only the tests run, the text is taken as readable.
size_t ReadableSpan(const char* text, size_t max);
