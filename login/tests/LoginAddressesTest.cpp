/*
 * Checks, as literal text, the addresses the login view opens and the escaping of their query
 * values, with no window or network.
 */
#include "LoginAddresses.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginAddresses, QQPageAsksInItsOrderWithTheReturnPageEscaped)
{
    // The return page's colons and slashes must arrive as %3A and %2F, so that it stays a single
    // value of the outer query.
    EXPECT_STREQ("http://127.0.0.1:8080/oauth/show?which=ConfirmPage&display=pc&client_id=100000001"
                 "&response_type=token&scope=all&redirect_uri=http%3A%2F%2F127.0.0.1%3A8080%2Fact%2Fqq.back.php",
                 QQLoginAddress("http://127.0.0.1:8080", "100000001", "http://127.0.0.1:8080").GetString());
}

TEST(LoginAddresses, QueryValuesKeepOnlyUnreservedBytes)
{
    // Escaping works byte by byte: the two bytes C4 E3 give two escapes.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"aZ09-._~", "aZ09-._~"},
        {"a b&c=d?e#f+g%", "a%20b%26c%3Dd%3Fe%23f%2Bg%25"},
        {"\xC4\xE3", "%C4%E3"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.escaped, EscapeQueryValue(c.text).GetString()) << c.text;
    // A null text counts as an empty one.
    EXPECT_STREQ("", EscapeQueryValue(nullptr).GetString());
}

TEST(LoginAddresses, ServiceChatPage)
{
    EXPECT_STREQ("http://www.site.test/webc.htm?new=0&sid=800000001&o=http://www.site.test&q=7",
                 ServiceChatAddress("http://www.site.test", "800000001").GetString());
}

}  // namespace
