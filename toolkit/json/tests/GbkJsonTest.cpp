/*
 * Checks JSON text in GBK, where the second byte of a character may equal an ASCII delimiter such
 * as the backslash 0x5C. Text takes two ways here: AppendJsonString writes it into an object body,
 * and GbkJsonForReading turns such a body into one that jsoncpp can parse. Utf8JsonToGbk joins
 * them, taking a UTF-8 reply to a GBK body. The small helpers build and read objects with one
 * member "k", so the tests can compare exact bytes as well as complete round trips.
 */
#include "toolkit/GbkJson.h"

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include "testsupport/DelimiterCharacters.h"

namespace {

using testsupport::DelimiterTexts;
using testsupport::TDelimiterText;

// The string under "k" of a GBK object text, read as the data engine reads it.
bool ReadGbkMember(const std::string& body, std::string& value)
{
    // Must come before the parse: in a raw D5 5C the parser would take 5C for the start of an
    // escape and swallow the byte after it.
    const std::string readable = toolkit::GbkJsonForReading(body.data(), body.size());
    Json::Reader reader;
    Json::Value root;
    // find accepts only an object or null, so arrays and plain values are turned away first; value
    // stays untouched on every failure.
    if (!reader.parse(readable.data(), readable.data() + readable.size(), root, true) || !root.isObject()) return false;
    const Json::Value* member = root.find("k", "k" + 1);
    if (member == nullptr || !member->isString()) return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    // getString gives a range inside root, so the bytes are copied before root goes out of scope,
    // and an embedded zero byte would not end the text.
    member->getString(&begin, &end);
    value.assign(begin, end);
    return true;
}

// AppendJsonString supplies the quotes itself, so only the braces and the name are added here.
std::string GbkObject(const std::string& text)
{
    std::string body = "{\"k\":";
    toolkit::AppendJsonString(text.data(), text.size(), body);
    return body + "}";
}

// A UTF-8 reply: only its real backslashes need escaping (UTF-8 has no ASCII byte inside a
// character).
std::string Utf8Object(const std::string& utf8)
{
    std::string escaped;
    // Quotes and control bytes pass through unescaped, so the result is valid JSON only for texts
    // without them.
    for (char c : utf8) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "{\"k\":\"" + escaped + "\"}";
}

// The writer must know whether a 5C is half a character (copied) or a real backslash (doubled).
// For the bytes 81 22 a plain escape would give 81 5C 22; 81 5C then reads as one character and
// the 22 closes the string early, hence the question mark in place of 81.
TEST(GbkJson, WriterKeepsDoubleByteCharactersWhole)
{
    // Some literals are split after a hex escape because a following b or c is itself a hex digit
    // and would be drawn into the escape.
    const struct {
        const char* label;
        std::string text;
        std::string written;
    } cases[] = {
        {"0x5C second byte", "\xD5\x5C", "\"\xD5\x5C\""},
        {"then a real backslash", "\xD5\x5C\\", "\"\xD5\x5C\\\\\""},
        {"0x7C and a bracket among ASCII", "a\x83\x7C" "b\xDF\x5B" "c", "\"a\x83\x7C" "b\xDF\x5B" "c\""},
        {"ASCII escapes around one", "\"\t\xCB\x7B\n", "\"\\\"\\t\xCB\x7B\\n\""},
        // A lead byte that is no character stays as it is, unless an escape follows it: the
        // escape's backslash would make a character with it.
        {"lead byte before a quote", "\x81\"", "\"?\\\"\""},
        {"lead byte before a control byte", "\x81\x01", "\"?\\u0001\""},
        {"lead byte before a byte that needs no escape", "\x81/\x81\x7F", "\"\x81/\x81\x7F\""},
        {"lead byte at the end", "x\x81", "\"x\x81\""},
    };
    for (const auto& c : cases) {
        std::string out;
        toolkit::AppendJsonString(c.text.data(), c.text.size(), out);
        EXPECT_EQ(c.written, out) << c.label;
    }
}

// Writer and reader must cancel out: whatever AppendJsonString produces, GbkJsonForReading and the
// parser must return byte for byte.
TEST(GbkJson, EveryPlacementReadsBackAsWritten)
{
    for (const TDelimiterText& t : DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        const std::string body = GbkObject(t.gbk);
        std::string read;
        ASSERT_TRUE(ReadGbkMember(body, read)) << body;
        EXPECT_EQ(t.gbk, read);
    }
}

TEST(GbkJson, ReadingRewritesOnlyTheSecondBytesInsideStrings)
{
    const struct {
        const char* label;
        std::string body;
        std::string readable;
    } cases[] = {
        {"value", "{\"k\":\"\xD5\x5C\"}", "{\"k\":\"\xD5\\u005C\"}"},
        {"member name", "{\"\x9C\x5C\":1}", "{\"\x9C\\u005C\":1}"},
        {"the text's own escapes stay", "{\"k\":\"\\\\\\\"\\u8AA0\"}", "{\"k\":\"\\\\\\\"\\u8AA0\"}"},
        {"other second bytes stay", "{\"k\":\"\x83\x7C\xEE\x7D\"}", "{\"k\":\"\x83\x7C\xEE\x7D\"}"},
        {"comments stay, a quote in one starts no string", "/* \" \xD5\x5C */{\"k\"://\"\n\"\xD5\x5C\"}",
         "/* \" \xD5\x5C */{\"k\"://\"\n\"\xD5\\u005C\"}"},
        {"a string cut short", "{\"k\":\"\xD5\x5C", "{\"k\":\"\xD5\\u005C"},
        {"bytes outside strings stay", "{\xD5\x5C}", "{\xD5\x5C}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.readable, toolkit::GbkJsonForReading(c.body.data(), c.body.size())) << c.label;
    }
}

TEST(GbkJson, ReadingKeepsTheBodysBytes)
{
    const struct {
        const char* label;
        std::string body;
        std::string value;
    } cases[] = {
        {"lone lead byte before the closing quote", "{\"k\":\"\x81\"}", "\x81"},
        {"escaped backslash after a character", "{\"k\":\"\xD5\x5C\\\\\"}", "\xD5\x5C\\"},
        {"escaped quote after a character", "{\"k\":\"\xD0\x5C\\\"\"}", "\xD0\x5C\""},
        {"a \\u escape becomes UTF-8", "{\"k\":\"\\u8AA0\"}", "\xE8\xAA\xA0"},
    };
    for (const auto& c : cases) {
        std::string read;
        ASSERT_TRUE(ReadGbkMember(c.body, read)) << c.label;
        EXPECT_EQ(c.value, read) << c.label;
    }
}

TEST(GbkJson, Utf8RepliesBecomeGbkStringByString)
{
    for (const TDelimiterText& t : DelimiterTexts()) {
        SCOPED_TRACE(t.label);
        const std::string reply = Utf8Object(t.utf8);
        std::string gbk;
        ASSERT_TRUE(toolkit::Utf8JsonToGbk(reply.data(), reply.size(), gbk));
        // The converted body must equal what the GBK writer makes of the same text, plus the one
        // newline that ends the output.
        EXPECT_EQ(GbkObject(t.gbk) + "\n", gbk);
        std::string read;
        ASSERT_TRUE(ReadGbkMember(gbk, read));
        EXPECT_EQ(t.gbk, read);
    }
}

// Numbers keep their form: 12.0 does not shrink to 12, and 4294967296, one past the 32-bit range,
// stays an integer. Names are listed alphabetically, so the first case does not show whether
// member order survives.
TEST(GbkJson, Utf8RepliesKeepTheirValues)
{
    const struct {
        const char* label;
        std::string reply;
        std::string gbk;
    } cases[] = {
        {"kinds of values",
         "{\"a\":12.0,\"b\":-3,\"c\":4294967296,\"d\":true,\"e\":null,\"f\":[1,\"\xE5\x84\x84\"],\"g\":{}}",
         "{\"a\":12.0,\"b\":-3,\"c\":4294967296,\"d\":true,\"e\":null,\"f\":[1,\"\x83\x7C\"],\"g\":{}}\n"},
        {"an escaped character", "{\"k\":\"\\u8aa0\"}", "{\"k\":\"\xD5\x5C\"}\n"},
        {"member names too", "{\"\xE8\xAA\xA0\":1}", "{\"\xD5\x5C\":1}\n"},
        {"comments are dropped", "// note\n{\"k\":1}", "{\"k\":1}\n"},
    };
    for (const auto& c : cases) {
        std::string gbk;
        ASSERT_TRUE(toolkit::Utf8JsonToGbk(c.reply.data(), c.reply.size(), gbk)) << c.label;
        EXPECT_EQ(c.gbk, gbk) << c.label;
    }
}

TEST(GbkJson, RepliesThatAreNoJsonLeaveTheTextAlone)
{
    // 5000 unclosed brackets ask for very deep nesting; the answer must be a plain false, not an
    // exception or an exhausted stack.
    const std::string deep(5000, '[');
    for (const std::string& reply : {std::string(), std::string("<Envelope/>"), std::string("{\"k\":"), deep}) {
        // Set anew for each reply, so a failed conversion that cleared or partly filled the output
        // would show.
        std::string gbk = "kept";
        EXPECT_FALSE(toolkit::Utf8JsonToGbk(reply.data(), reply.size(), gbk)) << reply.substr(0, 20);
        EXPECT_EQ("kept", gbk);
    }
}

}  // namespace
