/*
 * Checks that GBK text is scanned by characters and not by bytes, since a second byte can have the
 * same value as a backslash, a bar or another ASCII delimiter. The first test fixes which byte
 * pairs form a character; the searches and path functions are then held to that rule. Two tests
 * run over the shared table from DelimiterTexts, where aloneAt gives the offset of the delimiter
 * that stands by itself, or a negative value when there is none.
 */
#include "platform/Gbk.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/DelimiterCharacters.h"

namespace {

using testsupport::DelimiterTexts;
using testsupport::TDelimiterText;

int Length(const std::string& text) { return static_cast<int>(text.size()); }

TEST(Gbk, ACharacterIsALeadByteAndASecondByte)
{
    // A lead byte followed by a byte that cannot be a second byte counts as one byte, so a quote,
    // slash or line feed after a damaged character is still seen as a delimiter.
    const struct {
        const char* label;
        std::string text;
        int length;
    } cases[] = {
        {"second byte 0x5C", "\xD5\x5C", 2},
        {"second byte 0x7C", "\x83\x7C", 2},
        {"second byte 0x40, the lowest", "\xDF\x40", 2},
        {"second byte 0xFE, the highest", "\x81\xFE", 2},
        {"ASCII", "a\xD5", 1},
        {"lead byte at the end", "\xD5", 1},
        {"lead byte before a quote", "\x81\"", 1},
        {"lead byte before a slash", "\x81/", 1},
        {"lead byte before a line feed", "\x81\n", 1},
        {"lead byte before 0x7F", "\x81\x7F", 1},
        {"lead byte before 0xFF", "\x81\xFF", 1},
        {"0x80 and 0xFF lead nothing", "\x80\x40", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.length, platform::CharLength(c.text.data(), Length(c.text), 0)) << c.label;
}

TEST(Gbk, ScansFindOnlyDelimitersThatStandAlone)
{
    for (const TDelimiterText& t : DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        const int length = Length(t.gbk);
        // One offset serves the forward, backward and any-of searches, so a table text may hold no
        // more than one free-standing delimiter from the set below.
        EXPECT_EQ(t.aloneAt, platform::FindAscii(t.gbk.data(), length, t.delimiter));
        EXPECT_EQ(t.aloneAt, platform::FindLastAscii(t.gbk.data(), length, t.delimiter));
        EXPECT_EQ(t.aloneAt, platform::FindAnyAscii(t.gbk.data(), length, "\\|[]{}@`"));
    }
}

TEST(Gbk, FindStartsAndEndsWhereAsked)
{
    // Offsets: a 0, bar 1, the character 2 and 3, bar 4, b 5. The 7C at offset 3 must never be
    // reported, even when the search starts there.
    const std::string text = "a|\x83\x7C|b";  // 億 between two bars
    EXPECT_EQ(1, platform::FindAscii(text.data(), Length(text), '|'));
    EXPECT_EQ(4, platform::FindAscii(text.data(), Length(text), '|', 2));
    EXPECT_EQ(4, platform::FindAscii(text.data(), Length(text), '|', 3));  // start inside the character
    EXPECT_EQ(-1, platform::FindAscii(text.data(), Length(text), '|', 5));
    EXPECT_EQ(4, platform::FindLastAscii(text.data(), Length(text), '|'));
    EXPECT_EQ(-1, platform::FindAnyAscii(text.data(), Length(text), ""));
    EXPECT_EQ(-1, platform::FindAscii(nullptr, 0, '|'));
}

TEST(Gbk, PathsEndingInACharacterHaveNoSeparatorThere)
{
    for (const TDelimiterText& t : DelimiterTexts()) {
        if (t.delimiter != '\\') continue;
        SCOPED_TRACE(t.label);
        // The prefix is 9 bytes long with its last backslash at 8. A free-standing backslash in
        // the text is therefore expected at 9 + aloneAt; otherwise the answer falls back to 8.
        const std::string folder = "C:\\games\\" + t.gbk;
        const bool endsInBackslash = t.aloneAt >= 0;
        EXPECT_EQ(endsInBackslash, platform::EndsWithPathSeparator(folder.data(), Length(folder)));
        EXPECT_EQ(endsInBackslash ? 9 + t.aloneAt : 8, platform::LastPathSeparator(folder.data(), Length(folder)));
        // A forward slash counts as a separator as well, and it lands at the offset equal to the
        // folder's length.
        const std::string file = folder + "/x.dll";
        EXPECT_EQ(Length(folder), platform::LastPathSeparator(file.data(), Length(file)));
        EXPECT_FALSE(platform::EndsWithPathSeparator(file.data(), Length(file)));
    }
    EXPECT_FALSE(platform::EndsWithPathSeparator("", 0));
    EXPECT_EQ(-1, platform::LastPathSeparator("name", 4));
}

}  // namespace
