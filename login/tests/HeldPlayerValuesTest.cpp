// The attempt's attribute packets: held until the accepted reply names the user, then taken
// only for that user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeldPlayerValues.h"

namespace {

// A body naming user, with a marker after the user id to tell bodies apart.
std::string Body(DWORD user, char marker = 'x')
{
    std::string body(2, '\0');
    for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>((user >> (8 * i)) & 0xFF));
    body.push_back(marker);
    return body;
}

CHeldPlayerValues::Verdict Offer(CHeldPlayerValues& held, const std::string& body, DWORD* user = nullptr)
{
    DWORD named = 0;
    const auto verdict = held.Offer(reinterpret_cast<const BYTE*>(body.data()), body.size(), named);
    if (user) *user = named;
    return verdict;
}

using Verdict = CHeldPlayerValues::Verdict;

// Packets before the reply: whoever they name, they wait; the reply picks its user's.
TEST(HeldPlayerValues, TheReplyPicksItsUsersPackets)
{
    const struct {
        const char* label;
        std::vector<std::string> before;
        DWORD accepted;
        std::vector<std::string> taken;
        size_t dropped;
    } rows[] = {
        {"only the user's", {Body(10001, 'a'), Body(10001, 'b')}, 10001, {Body(10001, 'a'), Body(10001, 'b')}, 0},
        {"strays before the user's", {Body(777), Body(778), Body(10001, 'a')}, 10001, {Body(10001, 'a')}, 2},
        {"strays only", {Body(777), Body(778)}, 10001, {}, 2},
        {"nothing came", {}, 10001, {}, 0},
        {"the newest held past the bound",
         {Body(777), Body(777), Body(777), Body(10001, '1'), Body(10001, '2'), Body(10001, '3'), Body(10001, '4'),
          Body(10001, '5'), Body(10001, '6'), Body(10001, '7')},
         10001,
         {Body(10001, '1'), Body(10001, '2'), Body(10001, '3'), Body(10001, '4'), Body(10001, '5'), Body(10001, '6'),
          Body(10001, '7')},
         3},
    };
    for (const auto& row : rows) {
        CHeldPlayerValues held;
        for (const std::string& body : row.before) EXPECT_EQ(Verdict::Held, Offer(held, body)) << row.label;
        size_t dropped = 99;
        EXPECT_EQ(row.taken, held.Accept(row.accepted, dropped)) << row.label;
        EXPECT_EQ(row.dropped, dropped) << row.label;
        EXPECT_TRUE(held.HasUser());
        EXPECT_EQ(row.accepted, held.User());
    }
}

// After the reply a packet is taken at once when it is the user's, else dropped; a body too
// short for a user id never counts; Reset forgets the user and what was held.
TEST(HeldPlayerValues, AfterTheReplyOnlyTheUsersPacketsCount)
{
    CHeldPlayerValues held;
    size_t dropped = 0;
    EXPECT_EQ(Verdict::NoUser, Offer(held, std::string("\0\0\x11\x27\0", 5)));
    held.Accept(10001, dropped);
    DWORD user = 0;
    EXPECT_EQ(Verdict::Take, Offer(held, Body(10001), &user));
    EXPECT_EQ(10001u, user);
    EXPECT_EQ(Verdict::OtherUser, Offer(held, Body(0xFFFFFFFF), &user));
    EXPECT_EQ(0xFFFFFFFFu, user);
    EXPECT_EQ(Verdict::NoUser, Offer(held, std::string()));

    // A later accepted reply of the same attempt (after a verification) names the user again.
    held.Accept(10002, dropped);
    EXPECT_EQ(Verdict::OtherUser, Offer(held, Body(10001)));
    EXPECT_EQ(Verdict::Take, Offer(held, Body(10002)));

    held.Reset();
    EXPECT_FALSE(held.HasUser());
    EXPECT_EQ(Verdict::Held, Offer(held, Body(10002)));
    held.Reset();
    EXPECT_TRUE(held.Accept(10002, dropped).empty()) << "Reset dropped what was held";
}

}  // namespace
