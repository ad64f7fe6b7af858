/*
 * Checks SplitHttpAddress against a table of addresses, each with the verdict and the parts it
 * must give, and against a null pointer. Accepted rows have every part compared; refused rows must
 * leave the host as it was before the call.
 */
#include "HttpAddress.h"

#include <gtest/gtest.h>

namespace {

// The fields after accepted are compared only when it is true; in a refused row they are fillers.
struct AddressCase {
    const char* label;
    const char* address;
    bool accepted;
    const char* host;
    WORD port;
    const char* path;
    bool secure;
};

// The port rows pin both ends of the range: 65535 passes, 65536 and 0 do not. Length counts too,
// as 000080 is refused although its value would be 80.
const AddressCase kCases[] = {
    {"plain", "http://example.test/api/x.ashx?a=1&b=2", true, "example.test", 80, "/api/x.ashx?a=1&b=2", false},
    {"port", "http://example.test:8080/path", true, "example.test", 8080, "/path", false},
    {"root path", "http://10.0.0.1/", true, "10.0.0.1", 80, "/", false},
    {"secure", "https://example.test/p", true, "example.test", 443, "/p", true},
    {"secure with port", "https://example.test:8443/p", true, "example.test", 8443, "/p", true},
    {"highest port", "http://h:65535/", true, "h", 65535, "/", false},
    {"colon in the path only", "http://h/a:b", true, "h", 80, "/a:b", false},
    {"leading colon stays in the host", "http://:/p", true, ":", 80, "/p", false},
    {"no path", "http://example.test", false, "", 0, "", false},
    {"no path after port", "http://example.test:8080", false, "", 0, "", false},
    {"scheme is case-sensitive", "HTTP://example.test/p", false, "", 0, "", false},
    {"other scheme", "ftp://example.test/p", false, "", 0, "", false},
    {"no scheme", "example.test/p", false, "", 0, "", false},
    {"empty", "", false, "", 0, "", false},
    {"empty host", "http:///p", false, "", 0, "", false},
    {"port zero", "http://h:0/p", false, "", 0, "", false},
    {"port past 65535", "http://h:65536/p", false, "", 0, "", false},
    {"port with letters", "http://h:80x/p", false, "", 0, "", false},
    {"empty port", "http://h:/p", false, "", 0, "", false},
    {"six digits", "http://h:000080/p", false, "", 0, "", false},
};

TEST(HttpAddress, Table)
{
    for (const AddressCase& c : kCases) {
        SCOPED_TRACE(c.label);
        HttpAddress out;
        // A marker no row expects as host, so a write made before a refusal shows up.
        out.host = "untouched";
        // A wrong verdict ends the whole table here, as the checks below depend on it; a wrong
        // part lets later rows run.
        ASSERT_EQ(c.accepted, SplitHttpAddress(c.address, out));
        if (!c.accepted) {
            EXPECT_STREQ("untouched", out.host);
            continue;
        }
        EXPECT_STREQ(c.host, out.host);
        EXPECT_EQ(c.port, out.port);
        EXPECT_STREQ(c.path, out.path);
        EXPECT_EQ(c.secure, out.secure);
    }
}

TEST(HttpAddress, NullIsRefused)
{
    HttpAddress out;
    EXPECT_FALSE(SplitHttpAddress(nullptr, out));
}

}  // namespace
