// JSON texts and the program's GBK. A GBK character's second byte can be a backslash (0x5C,
// e.g. 誠 D5 5C), which JsonCpp's byte-wise string scan takes for an escape; these keep every
// double-byte character whole on the way in and out.
//   GbkJsonForReading, AppendJsonString, WriteCompactJson, Utf8JsonToGbk
#pragma once

#include <cstddef>
#include <string>

namespace Json {
class Value;
}

namespace toolkit {

// The GBK JSON text as JsonCpp can read it: inside strings (member names included), the 0x5C
// second byte of a double-byte character becomes the escape \u005C, which JsonCpp decodes to
// that same byte, so the strings read are exactly the text's bytes. Everything else (the
// structure, comments, the text's own escapes, bytes outside strings) is kept as it is.
std::string GbkJsonForReading(const char* text, size_t length);

// Appends the bytes as a JSON string in double quotes: '"', '\\', BS, FF, LF, CR and TAB as
// their two-character escapes, the other bytes below 0x20 as "\u00XX" (upper-case digits),
// and every other byte as it is; a double-byte character is copied whole, so its second byte
// is never escaped. A lead byte that is no character, standing before a byte written as an
// escape, is written as '?': raw, every GBK reader would read it and the escape's backslash as
// one character.
void AppendJsonString(const char* text, size_t length, std::string& out);

// The compact text of a value: no blanks, object members in ascending byte order of their
// names, strings as AppendJsonString writes them, and one line feed at the end.
void WriteCompactJson(const Json::Value& value, std::string& out);

// A web reply's JSON (UTF-8) read as UTF-8, every string (member names included) converted to
// GBK, and written again as compact GBK text; false, with gbk untouched, when the reply does
// not read as JSON (comments are allowed, as the data engine's reader allows them).
bool Utf8JsonToGbk(const char* utf8, size_t length, std::string& gbk);

}  // namespace toolkit
