#include "viewcore/MessageText.h"

#include <algorithm>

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

// Offsets where the characters of text start, and its end.
std::vector<size_t> CharStarts(std::string_view text)
{
    std::vector<size_t> starts;
    const int length = static_cast<int>(text.size());
    for (int pos = 0; pos < length; pos += platform::CharLength(text.data(), length, pos)) starts.push_back(pos);
    starts.push_back(text.size());
    return starts;
}

// Bytes of the longest run of whole characters at the front of text that fits maxWidth; at
// least the first character. No character is narrower than a pixel, so no more than maxWidth
// of them are tried: a line of any length costs a few measurements of at most that many.
size_t FittingBytes(std::string_view text, int maxWidth, const TextMeasure& measure)
{
    std::vector<size_t> starts = CharStarts(text);
    const size_t characters = starts.size() - 1;
    size_t low = 1, high = std::min(characters, static_cast<size_t>(std::max(maxWidth, 1)));
    while (low < high) {
        const size_t middle = (low + high + 1) / 2;
        if (measure(text.substr(0, starts[middle])) <= maxWidth)
            low = middle;
        else
            high = middle - 1;
    }
    return starts[low];
}

// One shown line taken from the front of rest; rest keeps what follows (a blank that ended
// the line is dropped).
std::string TakeShownLine(std::string_view& rest, int maxWidth, const TextMeasure& measure)
{
    if (measure(rest) <= maxWidth) {
        std::string line(rest);
        rest = {};
        return line;
    }
    const size_t cut = FittingBytes(rest, maxWidth, measure);
    const size_t blank = rest[cut] == ' ' ? cut : rest.substr(0, cut).find_last_of(' ');
    if (blank != std::string_view::npos && blank > 0) {
        std::string line(rest.substr(0, blank));
        rest.remove_prefix(blank + 1);
        return line;
    }
    std::string line(rest.substr(0, cut));
    rest.remove_prefix(cut);
    return line;
}

// The last shown line with the mark of text left out, shortened by whole characters until the
// two fit (or nothing of the line is left).
std::string WithEllipsis(const std::string& line, int maxWidth, const TextMeasure& measure)
{
    static const char kEllipsis[] = "\xA1\xAD\xA1\xAD";  // "……" in GBK
    std::vector<size_t> starts = CharStarts(line);
    size_t keep = starts.size() - 1;
    while (keep > 0 && measure(line.substr(0, starts[keep]) + kEllipsis) > maxWidth) --keep;
    return line.substr(0, starts[keep]) + kEllipsis;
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

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int maxWidth, size_t maxLines,
                                   const TextMeasure& measure)
{
    std::vector<std::string> shown;
    bool leftOut = false;
    for (const std::string& line : lines) {
        std::string_view rest = line;
        do {
            if (shown.size() == maxLines) {
                leftOut = true;
                break;
            }
            shown.push_back(TakeShownLine(rest, maxWidth, measure));
        } while (!rest.empty());
        if (leftOut) break;
    }
    if (leftOut && !shown.empty()) shown.back() = WithEllipsis(shown.back(), maxWidth, measure);
    return shown;
}

}  // namespace viewcore
