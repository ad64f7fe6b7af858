// The message box's reading of its text: where the address is cut off and how lines split.
#include <gtest/gtest.h>

#include "viewcore/MessageText.h"

namespace {

using viewcore::CutAddress;
using viewcore::FindLastAddress;
using viewcore::SplitLines;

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
    EXPECT_EQ(CutAddress(text).text, "\xB0http://bad.example \xD6\xD0 ");
    // A double-byte character ends the run: its lead byte is no address character.
    EXPECT_EQ(FindLastAddress("http://a.example\xD6\xD0"), "http://a.example");
}

struct LinesCase {
    const char* label;
    const char* input;
    std::vector<std::string> lines;
};

TEST(MessageTextTest, SplitsLines)
{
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

}  // namespace
