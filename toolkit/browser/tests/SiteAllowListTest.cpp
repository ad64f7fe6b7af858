/*
 * Checks which texts the allow list accepts as entries, and which page addresses it then lets
 * through. One test adds entries one at a time, looks at the result of each and then empties the
 * list. The other fills a list with an exact host, a wildcard and a full address and runs a table
 * of addresses against it.
 */
#include "toolkit/SiteAllowList.h"

#include <gtest/gtest.h>

namespace {

TEST(SiteAllowList, EntryForms)
{
    CSiteAllowList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.Add("www.hall.test"));
    EXPECT_TRUE(list.Add("*.pay.test"));
    // A whole address is expected to be taken as an entry, here with capitals, a port and a path.
    EXPECT_TRUE(list.Add("HTTPS://Web.Hall.Test:8443/index.htm"));
    EXPECT_FALSE(list.Add(""));
    EXPECT_FALSE(list.Add("*."));
    EXPECT_FALSE(list.Add("ftp://x.test/"));
    EXPECT_FALSE(list.Add("bad host.test"));
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_FALSE(list.IsEmpty());
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    // After Clear nothing is allowed, not even a host that was listed a moment ago.
    EXPECT_FALSE(list.Allows("http://www.hall.test/"));
}

TEST(SiteAllowList, PageAddresses)
{
    CSiteAllowList list;
    list.Add("www.hall.test");
    // The table expects this to cover pay.test itself and deeper names such as a.b.pay.test, but
    // not evilpay.test, which merely ends in the same letters.
    list.Add("*.pay.test");
    list.Add("https://web.hall.test/start.htm");
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"http://www.hall.test/index/index-new.htm", true},
        {"https://www.hall.test/", true},
        {"HTTP://WWW.HALL.TEST/x", true},
        {"http://www.hall.test:8080/x", true},
        {"http://www.hall.test./x", true},
        // Two trailing dots leave an empty label: not a host name (found by fuzzing).
        {"http://www.hall.test../x", false},
        {"http://www.hall.test", true},
        {"http://www.hall.test?x=1", true},
        {"http://web.hall.test/other.htm", true},
        {"http://pay.test/", true},
        {"http://a.b.pay.test/", true},
        {"http://hall.test/", false},
        {"http://evilpay.test/", false},
        {"http://www.hall.test.evil.test/", false},
        {"http://www.hall.test@evil.test/", false},
        {"http://evil.test\\@www.hall.test/", false},
        {"http://evil.test\\.www.hall.test/", false},
        {"http://evil.test#@www.hall.test/", false},
        {"http://www%2Ehall.test/", false},
        {"http://www.hall.test:80x/", false},
        {"about:blank", false},
        {"file:///C:/www.hall.test/x.htm", false},
        {"javascript:alert(1)", false},
        {"res://ieframe.dll/navcancl.htm#http://www.hall.test/", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(null)");
        EXPECT_EQ(c.allowed, list.Allows(c.address));
    }
}

}  // namespace
