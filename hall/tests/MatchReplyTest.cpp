// The match rows' web API: request paths and the reading of replies of every shape.
#include <gtest/gtest.h>

#include <string>

#include "MatchReply.h"
#include "testsupport/DelimiterCharacters.h"

namespace {

// The number in the page name is the room id without its last three digits: 150002 gives g150 and
// 12003 gives g12.
TEST(MatchReply, RequestPaths)
{
    // With false as the first argument the path names neither room nor user, although both are
    // passed in.
    EXPECT_EQ("/pub/g150.php?act=matchs", MatchRequestPath(false, 150002, true, 10001));
    EXPECT_EQ("/pub/g150.php?act=matchsToday&roomId=150001&uid=10001", MatchRequestPath(true, 150001, true, 10001));
    // With false as the third argument the uid parameter is left out altogether, even though 10001
    // is given.
    EXPECT_EQ("/pub/g150.php?act=matchsToday&roomId=150001", MatchRequestPath(true, 150001, false, 10001));
    EXPECT_EQ("/pub/g12.php?act=matchsToday&roomId=12003&uid=7", MatchRequestPath(true, 12003, true, 7));
}

// The daily row's fourth column after each reply; "=" for no change.
TEST(MatchReply, DailyReplies)
{
    // The replies are UTF-8 literals while the expected columns are plain ones in the program's
    // own character set, so each text match also checks the conversion. Only the first item
    // decides the column: userNum 12 followed by "x" gives 12. A positive len with no usable first
    // item changes nothing, while a len whose whole part is 0 or less ends the match whatever the
    // items hold.
    const struct {
        const char* label;
        std::string reply;
        const char* column;
    } rows[] = {
        {"signed up", u8R"({"len":1,"items":[{"userNum":"37"}]})", "37人报名"},
        {"signed up, a number", u8R"({"len":2,"items":[{"userNum":12},{"userNum":"x"}]})", "12人报名"},
        {"the match is over", u8R"({"len":0,"items":[]})", "比赛已结束"},
        {"over, no items", u8R"({"len":-3})", "比赛已结束"},
        {"UTF-8 text comes back in GBK", u8R"({"len":1,"items":[{"userNum":"十"}]})", "十人报名"},
        {"len far above the array", u8R"({"len":18446744073709551615,"items":[{"userNum":"1"}]})", "1人报名"},
        {"len above an empty array", u8R"({"len":5,"items":[]})", "="},
        {"not JSON", "<html>busy</html>", "="},
        {"cut short", u8R"({"len":1,"items":[{"userNum":"3")", "="},
        {"not an object", "[1,2,3]", "="},
        {"one byte (a failed exchange)", "x", "="},
        {"empty", "", "="},
        // A "len" that is not a number, or none, counts as 0: the match is over.
        {"len is a text", u8R"({"len":"1","items":[{"userNum":"3"}]})", "比赛已结束"},
        {"len is a truth value", u8R"({"len":true,"items":[{"userNum":"3"}]})", "比赛已结束"},
        {"len is null", u8R"({"len":null,"items":[{"userNum":"3"}]})", "比赛已结束"},
        {"len is an array", u8R"({"len":[1],"items":[{"userNum":"3"}]})", "比赛已结束"},
        {"no len", u8R"({"items":[{"userNum":"3"}]})", "比赛已结束"},
        {"an empty object", "{}", "比赛已结束"},
        // A number with a fraction counts its whole part.
        {"len has a fraction", u8R"({"len":1.5,"items":[{"userNum":"3"}]})", "3人报名"},
        {"len below one", u8R"({"len":0.5,"items":[{"userNum":"3"}]})", "比赛已结束"},
        {"len far past the range", u8R"({"len":1e300,"items":[{"userNum":"3"}]})", "3人报名"},
        {"len far below the range", u8R"({"len":-1e300,"items":[{"userNum":"3"}]})", "比赛已结束"},
        {"items is an object", u8R"({"len":1,"items":{"userNum":"3"}})", "="},
        {"an item is not an object", u8R"({"len":1,"items":["3"]})", "="},
        {"userNum is a truth value", u8R"({"len":1,"items":[{"userNum":true}]})", "="},
        {"userNum is missing", u8R"({"len":1,"items":[{"users":"3"}]})", "="},
        {"nested past the reader's limit", std::string(5000, '[') + std::string(5000, ']'), "="},
    };
    for (const auto& row : rows) {
        // Goes through both steps, reading and then formatting, because the row shows only their
        // combined result. An empty optional means the column keeps its text and is compared as
        // "=".
        const std::optional<std::string> column = DailyColumnText(ReadMatchReply(true, 150001, row.reply));
        EXPECT_EQ(row.column, column ? *column : std::string("=")) << row.label;
    }
}

// The timed row's start for room 150002; "=" for none.
TEST(MatchReply, TimedReplies)
{
    // The common tail of several replies; each row puts its own opening with a len in front. The
    // wanted room 150002 is second, so len decides whether it is reached: 1 stops at room 150001
    // and gives no start, while 2.9 counts as 2 and finds 20:30.
    const std::string two = u8R"("items":[{"froomid":150001,"fdatebeginChar":"19:00"},{"froomid":150002,"fdatebeginChar":"20:30"}]})";
    const struct {
        const char* label;
        std::string reply;
        TMatchReply::Status status;
        const char* start;
    } rows[] = {
        {"the room's match", u8R"({"len":2,)" + two, TMatchReply::Read, "20:30"},
        {"len counts the first item only", u8R"({"len":1,)" + two, TMatchReply::Read, "="},
        {"len above the array", u8R"({"len":9,)" + two, TMatchReply::Read, "20:30"},
        {"no match of the room", u8R"({"len":1,"items":[{"froomid":150009,"fdatebeginChar":"19:00"}]})",
         TMatchReply::Read, "="},
        {"the room id as a text", u8R"({"len":1,"items":[{"froomid":"150002","fdatebeginChar":"19:00"}]})",
         TMatchReply::Read, "="},
        // "len" counts the items the row looks at: none without a number there.
        {"no len", R"({"items":[{"froomid":150002,"fdatebeginChar":"20:30"}]})", TMatchReply::Read, "="},
        {"len has a fraction", u8R"({"len":2.9,)" + two, TMatchReply::Read, "20:30"},
        {"a start that is not a text is passed over",
         u8R"({"len":2,"items":[{"froomid":150002,"fdatebeginChar":null},{"froomid":150002,"fdatebeginChar":"21:00"}]})",
         TMatchReply::Read, "21:00"},
        // Its GBK form ends in a backslash: read before the conversion, the text stays whole.
        {"a GBK second byte 0x5C", u8R"({"len":1,"items":[{"froomid":150002,"fdatebeginChar":"奬20:00"}]})",
         TMatchReply::Read, "奬20:00"},
        {"not JSON", "Service Unavailable", TMatchReply::Unreadable, "="},
        {"empty", "", TMatchReply::Ignored, "="},
    };
    for (const auto& row : rows) {
        // false selects the timed reading, which looks for the item of the given room instead of
        // taking the first one.
        const TMatchReply reply = ReadMatchReply(false, 150002, row.reply);
        // The status separates cases that all lack a start: a well-formed reply without the room's
        // match is Read, text that is not JSON is Unreadable, and an empty reply is Ignored.
        EXPECT_EQ(row.status, reply.status) << row.label;
        EXPECT_EQ(row.start, reply.start ? *reply.start : std::string("=")) << row.label;
    }
}

// Covers characters whose GBK bytes include one that looks like a delimiter. If the reply were
// converted before it is parsed, a second byte 0x5C would read as a backslash and escape the
// closing quote.
TEST(MatchReply, TextsKeepEveryDoubleByteCharacterWhole)
{
    for (const testsupport::TDelimiterText& t : testsupport::DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        // Utf8InJson gives the text without its quotes, so they are added here.
        const std::string text = "\"" + t.Utf8InJson() + "\"";
        // Another member follows the text, so a closing quote lost in reading would spoil the rest
        // of the object and show up as a missing column.
        const TMatchReply daily =
            ReadMatchReply(true, 150001, "{\"len\":1,\"items\":[{\"userNum\":" + text + ",\"other\":1}]}");
        EXPECT_EQ(std::optional<std::string>(t.gbk + "人报名"), DailyColumnText(daily));
        // The start stands before froomid here, so the reader must not depend on the order of
        // members. The first item belongs to another room, and len is 2 so that the second is
        // looked at.
        const TMatchReply timed = ReadMatchReply(
            false, 150002, "{\"len\":2,\"items\":[{\"froomid\":150001,\"fdatebeginChar\":\"x\"},{\"fdatebeginChar\":" + text +
                               ",\"froomid\":150002}]}");
        // The timed start is the bare text, whereas the daily column adds its suffix.
        EXPECT_EQ(std::optional<std::string>(t.gbk), timed.start);
    }
}

}  // namespace
