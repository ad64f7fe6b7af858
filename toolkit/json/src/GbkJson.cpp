// Reading GBK JSON with JsonCpp, and web replies brought from UTF-8 to GBK.
#include "toolkit/GbkJson.h"

#include <json/reader.h>
#include <json/value.h>

#include "platform/CodePage.h"
#include "platform/Gbk.h"

namespace toolkit {
namespace {

constexpr UINT kGbk = 936;

// Copies the comment that starts at text[pos] ("//" or "/*") and returns the position after
// it: JsonCpp ends a line comment at a line break and the other at "*/".
size_t CopyComment(const char* text, size_t length, size_t pos, std::string& out)
{
    size_t end = pos + 2;
    if (text[pos + 1] == '/') {
        while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
    } else {
        while (end + 1 < length && !(text[end] == '*' && text[end + 1] == '/')) ++end;
        end = end + 1 < length ? end + 2 : length;
    }
    out.append(text + pos, end - pos);
    return end;
}

// Copies the string that starts after the quote at text[pos] up to and with its closing quote
// and returns the position after it.
size_t CopyString(const char* text, size_t length, size_t pos, std::string& out)
{
    const int size = static_cast<int>(length);
    out += '"';
    for (size_t i = pos + 1; i < length;) {
        const char c = text[i];
        if (c == '"') {
            out += c;
            return i + 1;
        }
        if (c == '\\') {
            // The text's own escape: the backslash and the byte it escapes, as JsonCpp reads it.
            out.append(text + i, i + 1 < length ? 2 : 1);
            i += 2;
            continue;
        }
        if (platform::CharLength(text, size, static_cast<int>(i)) == 2) {
            out += c;
            if (text[i + 1] == '\\')
                out += "\\u005C";
            else
                out += text[i + 1];
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return length;
}

void ConvertStrings(Json::Value& value)
{
    if (value.isString()) {
        const char* begin = nullptr;
        const char* end = nullptr;
        value.getString(&begin, &end);
        const std::string gbk = platform::ConvertCodePage(begin, static_cast<size_t>(end - begin), CP_UTF8, kGbk);
        value = Json::Value(gbk.data(), gbk.data() + gbk.size());
    } else if (value.isArray()) {
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) ConvertStrings(value[i]);
    } else if (value.isObject()) {
        Json::Value converted(Json::objectValue);
        for (auto it = value.begin(); it != value.end(); ++it) {
            const char* end = nullptr;
            const char* name = it.memberName(&end);
            const std::string key = platform::ConvertCodePage(name, static_cast<size_t>(end - name), CP_UTF8, kGbk);
            Json::Value& member = converted[key];
            member = *it;
            ConvertStrings(member);
        }
        value.swap(converted);
    }
}

}  // namespace

std::string GbkJsonForReading(const char* text, size_t length)
{
    std::string out;
    if (text == nullptr) return out;
    out.reserve(length + length / 8);
    for (size_t pos = 0; pos < length;) {
        const char c = text[pos];
        if (c == '"') {
            pos = CopyString(text, length, pos, out);
        } else if (c == '/' && pos + 1 < length && (text[pos + 1] == '/' || text[pos + 1] == '*')) {
            pos = CopyComment(text, length, pos, out);
        } else {
            out += c;
            ++pos;
        }
    }
    return out;
}

bool Utf8JsonToGbk(const char* utf8, size_t length, std::string& gbk)
{
    if (utf8 == nullptr) return false;
    try {
        Json::Reader reader;
        Json::Value root;
        if (!reader.parse(utf8, utf8 + length, root, false)) return false;
        ConvertStrings(root);
        std::string text;
        WriteCompactJson(root, text);
        gbk.swap(text);
        return true;
    } catch (...) {
        return false;  // the reader throws past its nesting limit
    }
}

}  // namespace toolkit
