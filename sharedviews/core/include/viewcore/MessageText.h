// The message box's reading of its text: the web address a text may carry and the text's
// lines. Platform-free; texts are GBK and no scan splits a double-byte character.
//   MessageAddress, FindLastAddress, CutAddress, SplitLines, TextMeasure, WrapLines
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace viewcore {

// A text with its address taken out.
struct MessageAddress {
    std::string text;     // the words before the cut
    std::string address;  // the last address of the whole text; empty when there is none
    bool shown = false;   // true: shown as a link under the text; false: opened on OK
};

// The last run of "http://" followed by at least one address character (ASCII letters and
// digits, "#%&+./:=?_"); empty when the text holds none.
std::string FindLastAddress(std::string_view text);

// Cuts the text before the first "#http://" (hidden address) or, failing that, before the
// first "http://" (shown address); everything from the cut on leaves the text.
MessageAddress CutAddress(std::string_view text);

// The text's lines: CR LF is one break, a lone CR or LF one each; a tab becomes five blanks;
// an empty last line is dropped, so an empty text has no line.
std::vector<std::string> SplitLines(std::string_view text);

// What the box shows of a text at most, so that a server's text cannot make it wider or
// taller than a screen: lines are wrapped to this width in pixels, and this many are shown.
constexpr int kMaxTextWidth = 600;
constexpr size_t kMaxTextLines = 20;

// Width in pixels of a piece of text as the box draws it.
using TextMeasure = std::function<int(std::string_view)>;

// The lines as shown: a line wider than maxWidth is broken after the last blank that fits, or
// else after the last whole character that fits (at least one character a line). At most
// maxLines lines come back; when text is left out, the last one ends in "……" (still within
// the width when it can be).
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, int maxWidth, size_t maxLines,
                                   const TextMeasure& measure);

}  // namespace viewcore
