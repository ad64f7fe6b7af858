/*
 * Compares whole tickets with fixed results and checks the oversize failure.
 */
#include <gtest/gtest.h>

#include "toolkit/TicketEncoder.h"

namespace {

// Vectors from an independent DES-ECB (key "QT415hub", block padding), Base64 and escape.
TEST(TicketEncoder, FixedVectors)
{
    // The first text's 42 characters pad to 48 cipher bytes, exactly 64 Base64 characters; the
    // second's 48 pad to 56, giving 76, split 64 + 12.
    const struct {
        const char* label;
        const char* text;
        const char* ticket;
    } cases[] = {
        {"one Base64 line, its line feed dropped", "2015-11-20 10:30:05|0123456789abcdef|10001",
         "BLGhdWNh3%2BGT%2FP6QwS6i2yldcdg2KhhGjo7pSuZWgqA2f7zRVXBKFioratIjwLJ5"},
        {"two lines: the inner line feed escaped", "2024-02-29 23:59:59|fedcba9876543210|-2147483648",
         "6ZKjjeUi29WnESN86PdGq%2BJDUpJLbyF8fQKjYrN%2BIF3Aic0%2FoemWjgIIgSnd5In5%0AFitu4pAloQw%3D"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.ticket, EncodeTicket(c.text).GetString()) << c.label;
}

TEST(TicketEncoder, TextTooLongForTheCipherGivesNothing)
{
    // 70000 exceeds 65535, the largest 16-bit length.
    const std::string huge(70000, 'x');
    EXPECT_TRUE(EncodeTicket(huge.c_str()).IsEmpty());
}

}  // namespace
