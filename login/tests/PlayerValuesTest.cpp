/*
 * Feeds hand-built message bodies to ReadPlayerValues and compares the calls its sink receives, in
 * order, with an expected log. A second test walks the whole 16-bit id range to hold the numeric
 * and text id tables to their sizes and keep them apart.
 */
#include "PlayerValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Joins the calls into one string, so a single comparison covers values, order and calls that must
// not happen. Quotes around texts keep an empty one visible.
class CRecorder : public IPlayerValueSink {
public:
    std::string log;
    void OnUser(DWORD userId) override { log += "user " + std::to_string(userId) + ";"; }
    void OnNumber(WORD id, DWORD value) override { log += std::to_string(id) + "=" + std::to_string(value) + ";"; }
    void OnText(WORD id, const char* text, size_t length) override
    {
        // Built from pointer and length, since a text in the body has no terminator after it.
        log += std::to_string(id) + "='" + std::string(text, length) + "';";
    }
};

// Low byte first: U32(10001) gives 11 27 00 00.
std::string U16(unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string U32(unsigned v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// A two-byte length precedes the characters, so "S1" becomes 02 00 53 31.
std::string Str(const std::string& s) { return U16(unsigned(s.size())) + s; }

TEST(PlayerValues, ReadsNumbersSkipsUnknownIdsAndReadsTexts)
{
    const std::string head = U16(0) + U32(10001);
    // Values are delivered as they are read, so a body cut short returns false after the sink has
    // already had the earlier ones. The unknown id 200 is stepped over as a four-byte number,
    // which keeps id 80 in step.
    struct Row {
        const char* label;
        std::string body;
        bool ok;
        std::string log;
    } rows[] = {
        {"numbers then texts", head + U16(4) + U32(12345) + U16(35) + U32(7) + U16(10) + Str("S1") + U16(32) + Str("138"),
         true, "user 10001;4=12345;35=7;10='S1';32='138';"},
        {"an unknown id keeps later values", head + U16(4) + U32(1) + U16(200) + U32(9) + U16(80) + U32(3), true,
         "user 10001;4=1;80=3;"},
        {"an empty text", head + U16(24) + Str(""), true, "user 10001;24='';"},
        {"only the user", head, true, "user 10001;"},
        {"no user id", U16(0) + U16(1), false, ""},
        {"a value cut short", head + U16(4) + U16(1), false, "user 10001;"},
        {"an id cut short", head + U16(4) + U32(1) + std::string(1, '\x05'), false, "user 10001;4=1;"},
        {"a text longer than the body", head + U16(10) + U16(5) + "ab", false, "user 10001;"},
        {"a text length cut short", head + U16(10) + std::string(1, '\x02'), false, "user 10001;"},
    };
    for (const Row& row : rows) {
        CRecorder recorder;
        EXPECT_EQ(row.ok, ReadPlayerValues(reinterpret_cast<const BYTE*>(row.body.data()), row.body.size(), recorder))
            << row.label;
        EXPECT_EQ(row.log, recorder.log) << row.label;
    }
}

TEST(PlayerValues, TheTwoIdTablesAreTheLoginViews)
{
    int numeric = 0, text = 0;
    // An int counter is needed: a WORD would wrap from 65535 to 0 and the loop would not end.
    for (int id = 0; id < 0x10000; ++id) {
        numeric += IsLogonNumericId(WORD(id)) ? 1 : 0;
        text += IsLogonTextId(WORD(id)) ? 1 : 0;
        EXPECT_FALSE(IsLogonNumericId(WORD(id)) && IsLogonTextId(WORD(id))) << id;
    }
    EXPECT_EQ(18, numeric);
    EXPECT_EQ(9, text);
    EXPECT_TRUE(IsLogonNumericId(29) && IsLogonNumericId(35) && IsLogonTextId(24) && IsLogonTextId(32));
}

}  // namespace
