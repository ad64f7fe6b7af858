// Parsing of the JSON texts the side views receive (web replies, task pushes): bounded nesting,
// nothing after the value, and no exception out of the reader.
#pragma once

#include <cstddef>

namespace Json {
class Value;
}

namespace roompanels {

// The text as one JSON value in root; false when it is not JSON (trailing bytes included).
bool ParseJsonText(const char* text, size_t length, Json::Value& root);

// The number of elements of the array under key in a JSON object text; 0 when the text is no
// object or the key holds no array.
int JsonArrayLength(const char* text, size_t length, const char* key);

}  // namespace roompanels
