// The address rule of the shell against the shared table of hostile addresses, its limits and
// the reasons it gives.
#include "webaddress/WebAddress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testsupport/HostileAddresses.h"

namespace {

using webaddress::CheckWebAddress;
using webaddress::kMaxShellAddress;

TEST(WebAddress, HostileAddressesAreEncodedOrRefused)
{
    for (const HostileAddress& row : kHostileAddresses) {
        SCOPED_TRACE(row.label);
        const webaddress::ShellAddress checked = CheckWebAddress(row.text);
        EXPECT_EQ(row.opened ? row.opened : "", checked.address);
        EXPECT_EQ(row.opened != nullptr, checked.Accepted());
        EXPECT_EQ(row.opened == nullptr, *checked.refusal != '\0') << checked.refusal;
        // What is accepted is accepted again as it is.
        if (row.opened) {
            EXPECT_EQ(row.opened, CheckWebAddress(row.opened).address);
        }
    }
    EXPECT_FALSE(CheckWebAddress(nullptr).Accepted());
}

TEST(WebAddress, RefusalsSayWhy)
{
    const struct {
        const char* text;
        const char* refusal;
    } rows[] = {
        {"", "no address"},
        {"ftp://a.example/", "not an http:// or https:// address"},
        {"https:///x", "no host"},
        {"http://a b/", "the host is not a host name"},
        {"http://[::1/", "the host is not a host name"},
        {"http://[]/", "the host is not a host name"},
        {"http://a.example:0/", "the port is not a number from 1 to 65535"},
        {"http://a.example:123456/", "the port is not a number from 1 to 65535"},
    };
    for (const auto& row : rows) EXPECT_STREQ(row.refusal, CheckWebAddress(row.text).refusal) << row.text;
    EXPECT_TRUE(CheckWebAddress("http://a.example:65535/").Accepted());
    EXPECT_TRUE(CheckWebAddress("http://a.example:1").Accepted());
}

// The bound holds for the address as the shell gets it, encoding included.
TEST(WebAddress, TheLengthIsBoundAfterEncoding)
{
    const std::string head = "http://a.example/";
    const std::string fits = head + std::string(kMaxShellAddress - head.size(), 'a');
    EXPECT_EQ(fits, CheckWebAddress(fits.c_str()).address);
    const std::string over = fits + "a";
    EXPECT_STREQ("longer than the shell is given", CheckWebAddress(over.c_str()).refusal);
    // A blank becomes three bytes: 681 of them stay within 2048, one more does not.
    const size_t blanks = (kMaxShellAddress - head.size()) / 3;
    EXPECT_TRUE(CheckWebAddress((head + std::string(blanks, ' ')).c_str()).Accepted());
    EXPECT_FALSE(CheckWebAddress((head + std::string(blanks + 1, ' ')).c_str()).Accepted());
}

// Every byte after the host: kept when a URL may hold it, else %XX.
TEST(WebAddress, EachByteAfterTheHostIsKeptOrEncoded)
{
    const std::string kept = "!$&'()*+,-./0123456789:;=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz~#";
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string text = std::string("http://h/") + c;
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
        const std::string expected = "http://h/" + (kept.find(c) != std::string::npos ? std::string(1, c) : escaped);
        EXPECT_EQ(expected, CheckWebAddress(text.c_str()).address) << byte;
    }
}

}  // namespace
