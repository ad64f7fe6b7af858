// The message box's reading of its text: where the address is cut off and how lines split.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/Gbk.h"
#include "testsupport/DelimiterCharacters.h"
#include "viewcore/MessageText.h"

namespace {

using viewcore::CutAddress;
using viewcore::FindLastAddress;
using viewcore::SplitLines;
using viewcore::WrapLines;

struct CutCase {
    const char* label;
    const char* input;
    const char* text;
    const char* address;
    bool shown;
};

TEST(MessageTextTest, CutsTheTextAndKeepsTheLastAddress)
{
    const CutCase cases[] = {
        {"no address", "plain words", "plain words", "", false},
        {"address in the middle", "see http://a.example/x?y=1&z=2 for more", "see ", "http://a.example/x?y=1&z=2",
         true},
        {"hidden address", "press OK #http://pay.example/p#top now", "press OK ", "http://pay.example/p#top", false},
        {"the last address is kept", "http://one.example and http://two.example/", "",
         "http://two.example/", true},
        {"hidden cut wins over an earlier shown marker", "a http://x.example b #http://y.example", "a http://x.example b ",
         "http://y.example", false},
        {"marker without address characters", "go http:// there", "go ", "", true},
        {"marker at the very end", "go http://", "go ", "", true},
        {"run stops at the first other character", "x http://h.example/a b\"c", "x ", "http://h.example/a", true},
        {"every address character", "http://aZ09#%&+./:=?_!", "", "http://aZ09#%&+./:=?_", true},
        {"https is not the marker", "secure https://s.example", "secure https://s.example", "", false},
        {"lines before the address stay", "line1\r\nline2 http://e.example", "line1\r\nline2 ", "http://e.example",
         true},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.label);
        // All three parts are compared for each case, as a right address can come with a wrong cut
        // or a wrong flag.
        const auto cut = CutAddress(c.input);
        EXPECT_EQ(cut.text, c.text);
        EXPECT_EQ(cut.address, c.address);
        EXPECT_EQ(cut.shown, c.shown);
    }
}

TEST(MessageTextTest, AMarkerNeverStartsInsideADoubleByteCharacter)
{
    // 0xB0 0x68 is one GBK character whose second byte is "h": "\xB0" "http://" must not match
    // at that "h"; the real marker after it does.
    const std::string text = "\xB0http://bad.example \xD6\xD0 http://good.example";
    EXPECT_EQ(FindLastAddress(text), "http://good.example");
    // The cut must go by whole characters as well. A search by bytes would end the text right
    // after 0xB0 and leave half a character.
    EXPECT_EQ(CutAddress(text).text, "\xB0http://bad.example \xD6\xD0 ");
    // A double-byte character ends the run: its lead byte is no address character.
    EXPECT_EQ(FindLastAddress("http://a.example\xD6\xD0"), "http://a.example");
}

// A text and the lines SplitLines must make of it, in order; an empty string in the list is an
// empty line that is kept.
struct LinesCase {
    const char* label;
    const char* input;
    std::vector<std::string> lines;
};

TEST(MessageTextTest, SplitsLines)
{
    // CR LF counts as one break, any other CR or LF as one each. Just one empty piece at the end
    // is dropped: "a\r\n\r\n" splits into "a", "" and "", and gives "a" and "".
    const LinesCase cases[] = {
        {"empty text has no line", "", {}},
        {"one line", "one", {"one"}},
        {"CR LF is one break, the middle line empty", "a\r\n\r\nb", {"a", "", "b"}},
        {"lone CR and lone LF", "a\rb\nc", {"a", "b", "c"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"a final break leaves no empty line", "a\r\n", {"a"}},
        {"only the last empty line goes", "a\r\n\r\n", {"a", ""}},
        {"a break alone is one empty line", "\n", {""}},
        {"tab is five blanks", "x\ty", {"x     y"}},
        {"double-byte text passes whole", "\xD6\xD0\xCE\xC4\r\n\xB0\xA1", {"\xD6\xD0\xCE\xC4", "\xB0\xA1"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SplitLines(c.input), c.lines);
    }
}

// A measure of the test's own: 10 pixels an ASCII byte, 20 a double-byte character (and a lone
// lead byte), counting its calls.
struct FakeMeasure {
    // Grows with each measurement. The tests pass the object through std::ref, so that the count
    // is made in their own object and not in a copy.
    int calls = 0;
    int operator()(std::string_view text)
    {
        ++calls;
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // 0x81 to 0xFE is the range of GBK lead bytes. The byte after one is skipped
            // unmeasured, whatever its value; after a lone lead byte at the end the index simply
            // runs past the size and the loop ends.
            const bool lead = static_cast<unsigned char>(text[i]) >= 0x81 && static_cast<unsigned char>(text[i]) <= 0xFE;
            width += lead ? 20 : 10;
            if (lead) ++i;
        }
        return width;
    }
};

// Two double-byte characters, so 40 pixels by the measure above; the widths of the cases below are
// chosen around that.
const char kMore[] = "\xA1\xAD\xA1\xAD";  // the mark of text left out

TEST(MessageTextTest, WrapsLongLinesAndBoundsTheirNumber)
{
    // Widths are in the fake measure's pixels. "aaa bbb" is 70 wide and just fits, and the blank
    // at the break belongs to neither line. When text is left out, the last line has to hold the
    // mark too: at width 50 the mark takes 40 and leaves 10, one "a"; at width 60 it leaves 20,
    // "gh". At width 30 the mark does not fit and still stands, alone.
    const struct {
        const char* label;
        std::vector<std::string> lines;
        int width;
        size_t maxLines;
        std::vector<std::string> shown;
    } cases[] = {
        {"a line that fits stays", {"short"}, 50, 5, {"short"}},
        {"broken after the last blank that fits", {"aaa bbb ccc"}, 70, 5, {"aaa bbb", "ccc"}},
        {"without a blank, after the last character that fits", {"abcdefghij"}, 35, 5, {"abc", "def", "ghi", "j"}},
        {"a blank at the front does not count", {" abcdef"}, 40, 5, {" abc", "def"}},
        {"double-byte characters stay whole", {"\xD6\xD0\xD6\xD0\xD6\xD0"}, 50, 5, {"\xD6\xD0\xD6\xD0", "\xD6\xD0"}},
        {"a character wider than the box gets a line", {"\xD6\xD0" "a"}, 5, 5, {"\xD6\xD0", "a"}},
        {"empty lines stay", {"", "a", ""}, 50, 5, {"", "a", ""}},
        {"the last line fits exactly", {"l1", "l2", "l3"}, 100, 3, {"l1", "l2", "l3"}},
        {"lines past the bound are left out, and it shows", {"l1", "l2", "l3", "l4"}, 100, 3, {"l1", "l2", std::string("l3") + kMore}},
        {"the mark takes the place of characters", {"abcdefghij"}, 50, 1, {std::string("a") + kMore}},
        {"wrapped lines count too", {"abcdefghijklmnop"}, 60, 2, {"abcdef", std::string("gh") + kMore}},
        {"a mark wider than the box stands alone", {"abcdefghij"}, 30, 1, {kMore}},
        {"no line at all", {}, 50, 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FakeMeasure measure;
        EXPECT_EQ(WrapLines(c.lines, c.width, c.maxLines, std::ref(measure)), c.shown);
    }
}

TEST(MessageTextTest, WrappedLinesHoldWholeCharactersOfEveryKind)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        // Puts the characters next to a real blank, next to each other and next to an ASCII sign,
        // so that breaks can fall at each kind of neighbour.
        const std::string line = t.gbk + " " + t.gbk + t.gbk + "|" + t.gbk;
        std::vector<size_t> boundaries;
        // Walks the line character by character and notes each start. The end of the line is noted
        // as well, as a piece may finish there; the step of 1 at that point only ends the loop.
        for (int pos = 0; pos <= static_cast<int>(line.size());
             pos += pos < static_cast<int>(line.size()) ? platform::CharLength(line.data(), static_cast<int>(line.size()), pos) : 1)
            boundaries.push_back(static_cast<size_t>(pos));
        auto isBoundary = [&](size_t at) { return std::find(boundaries.begin(), boundaries.end(), at) != boundaries.end(); };
        // Width 10 is narrower than a double-byte character, so the rule that such a character
        // gets its own line is covered too.
        for (int width = 10; width <= 90; width += 10) {
            SCOPED_TRACE(width);
            FakeMeasure measure;
            size_t at = 0;
            // The bound of 100 must leave room for the whole line: a mark for left-out text would
            // not match the source below.
            for (const std::string& shown : WrapLines({line}, width, 100, std::ref(measure))) {
                // Moves on by one only when the piece does not match here and a blank stands in
                // the way. A blank that was kept in a line is matched as part of it.
                if (line.compare(at, shown.size(), shown) != 0 && line[at] == ' ') ++at;  // the blank that ended a line
                ASSERT_EQ(line.compare(at, shown.size(), shown), 0) << shown;
                EXPECT_TRUE(isBoundary(at)) << at;
                at += shown.size();
                EXPECT_TRUE(isBoundary(at)) << at;
            }
            // The pieces and the skipped blanks together cover the line, so no character was lost.
            EXPECT_EQ(at, line.size());
        }
    }
}

// A server's text of 16 KB in one line: the box's bound of lines and width, reached with few
// measurements of short pieces.
TEST(MessageTextTest, A16KilobyteLineCostsFewMeasurements)
{
    for (const std::string& text : {std::string(16384, 'x'), [] {
                                        // Each round adds ten bytes, so the text ends at 16390,
                                        // the first multiple of ten past the limit.
                                        std::string words;
                                        while (words.size() < 16384) words += "\xD6\xD0\xCE\xC4 word ";
                                        return words;
                                    }()}) {
        FakeMeasure measure;
        const auto shown = WrapLines({text}, viewcore::kMaxTextWidth, viewcore::kMaxTextLines, std::ref(measure));
        ASSERT_EQ(viewcore::kMaxTextLines, shown.size());
        // A measure of its own for each check keeps these calls out of the count tested below.
        for (const std::string& line : shown) EXPECT_LE(FakeMeasure()(line), viewcore::kMaxTextWidth);
        EXPECT_NE(std::string::npos, shown.back().find(kMore));
        // Halving a range of 16384 takes about 14 steps, as 2 to the 14th is 16384. The limit
        // allows 20 measurements for each of 16 lines, 320 in all.
        EXPECT_LT(measure.calls, 20 * 16) << "a binary search per line";
    }
}

}  // namespace
