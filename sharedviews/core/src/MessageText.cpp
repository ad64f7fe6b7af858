#include "viewcore/MessageText.h"

#include "platform/Gbk.h"

namespace viewcore {
namespace {

constexpr std::string_view kScheme = "http://";

bool IsAddressChar(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '#': case '%': case '&': case '+': case '.': case '/': case ':': case '=': case '?': case '_':
        return true;
    default:
        return false;
    }
}

// Offset of the first pattern that starts on a character boundary at or after from, else
// npos. A match may not begin on the second byte of a double-byte character.
size_t FindOnBoundary(std::string_view text, std::string_view pattern, size_t from = 0)
{
    const int length = static_cast<int>(text.size());
    int pos = 0;
    while (pos < length) {
        if (static_cast<size_t>(pos) >= from && text.compare(pos, pattern.size(), pattern) == 0) {
            return static_cast<size_t>(pos);
        }
        pos += platform::CharLength(text.data(), length, pos);
    }
    return std::string_view::npos;
}

}  // namespace

std::string FindLastAddress(std::string_view text)
{
    std::string_view last;
    size_t at = FindOnBoundary(text, kScheme);
    while (at != std::string_view::npos) {
        size_t end = at + kScheme.size();
        while (end < text.size() && IsAddressChar(static_cast<unsigned char>(text[end]))) ++end;
        if (end > at + kScheme.size()) {
            last = text.substr(at, end - at);
            at = FindOnBoundary(text, kScheme, end);
        } else {
            at = FindOnBoundary(text, kScheme, at + kScheme.size());
        }
    }
    return std::string(last);
}

MessageAddress CutAddress(std::string_view text)
{
    MessageAddress result;
    result.address = FindLastAddress(text);
    size_t cut = FindOnBoundary(text, "#http://");
    if (cut != std::string_view::npos) {
        result.shown = false;
    } else {
        cut = FindOnBoundary(text, kScheme);
        result.shown = cut != std::string_view::npos;
    }
    result.text = std::string(text.substr(0, cut));
    return result;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // a line has begun that no break has ended yet
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            if (c == '\t') {
                line.append(5, ' ');
            } else {
                line.push_back(c);
            }
            open = true;
        }
    }
    if (open) lines.push_back(std::move(line));
    return lines;
}

}  // namespace viewcore
