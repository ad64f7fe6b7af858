// The message box's reading of its text: the web address a text may carry and the text's
// lines. Platform-free; texts are GBK and no scan splits a double-byte character.
//   MessageAddress, FindLastAddress, CutAddress, SplitLines
#pragma once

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

}  // namespace viewcore
