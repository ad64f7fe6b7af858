// The compact JSON writer: the exact bytes the data engine's message families specify.
#include "toolkit/GbkJson.h"

#include <json/value.h>

#include <cstdio>
#include <cstring>

#include "platform/Gbk.h"

namespace toolkit {
namespace {

// A real keeps a mark of its kind ("12.0", not "12"), so text written from a value reads back
// as the same kind of value.
void AppendReal(double value, std::string& out)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    out += text;
    if (std::strpbrk(text, ".eEni") == nullptr) out += ".0";
}

void AppendValue(const Json::Value& value, std::string& out)
{
    switch (value.type()) {
    case Json::nullValue: out += "null"; break;
    case Json::intValue: out += std::to_string(value.asLargestInt()); break;
    case Json::uintValue: out += std::to_string(value.asLargestUInt()); break;
    case Json::realValue: AppendReal(value.asDouble(), out); break;
    case Json::booleanValue: out += value.asBool() ? "true" : "false"; break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        AppendJsonString(begin, static_cast<size_t>(end - begin), out);
        break;
    }
    case Json::arrayValue:
        out += '[';
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            AppendValue(value[i], out);
        }
        out += ']';
        break;
    case Json::objectValue: {
        // JsonCpp holds the members in ascending byte order of their names.
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            const char* end = nullptr;
            const char* name = it.memberName(&end);
            AppendJsonString(name, static_cast<size_t>(end - name), out);
            out += ':';
            AppendValue(*it, out);
        }
        out += '}';
        break;
    }
    }
}

// Whether the byte is written as an escape, which starts with a backslash.
bool IsEscaped(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }

}  // namespace

void AppendJsonString(const char* text, size_t length, std::string& out)
{
    static const char hex[] = "0123456789ABCDEF";
    const int size = static_cast<int>(length);
    out += '"';
    for (int pos = 0; pos < size;) {
        if (platform::CharLength(text, size, pos) == 2) {
            out.append(text + pos, 2);
            pos += 2;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos++]);
        // A lead byte that is no character, before a byte written as an escape: raw, it would
        // make one character with the escape's backslash for every GBK reader. It goes out as
        // the code page's default character, as a conversion writes a byte that is none.
        if (platform::IsLeadByte(c) && pos < size && IsEscaped(static_cast<unsigned char>(text[pos]))) {
            out += '?';
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // A zero byte is escaped like the other control bytes: raw, it would end the text.
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void WriteCompactJson(const Json::Value& value, std::string& out)
{
    AppendValue(value, out);
    out += '\n';
}

}  // namespace toolkit
