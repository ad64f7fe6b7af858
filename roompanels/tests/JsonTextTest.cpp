/*
 * Checks that JsonArrayLength counts the elements themselves, whatever "len" says, and gives 0
 * where the root object has no such array or the text cannot be read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "JsonText.h"

namespace {

using roompanels::JsonArrayLength;

TEST(JsonText, ArrayLengthOfAReply)
{
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {R"({"len":5,"i":[{},{}]})", 2},
        {R"({"len":5,"i":[]})", 0},
        {R"({"len":5})", 0},
        {R"({"i":{"0":{}}})", 0},
        {R"([{"i":[1]}])", 0},
        {"not json", 0},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonArrayLength(c.text, std::strlen(c.text), "i"), c.length) << c.text;
    // Well formed, with one element in the outer array, so 0 shows that the depth was refused.
    const std::string deep = "{\"i\":" + std::string(5000, '[') + std::string(5000, ']') + "}";
    EXPECT_EQ(JsonArrayLength(deep.data(), deep.size(), "i"), 0);
}

}  // namespace
