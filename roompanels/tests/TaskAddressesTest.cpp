/*
 * Checks the addresses built for the task service: a room's task list, the claim of an award and
 * the query for one task. They are compared whole, so parameter names and order are fixed as well.
 */
#include <gtest/gtest.h>

#include "TaskAddresses.h"

namespace {

using namespace roompanels;

TEST(TaskAddresses, TaskListByRoom)
{
    // The gameid is the room id divided by 1000, so 259003 gives 259.
    const struct {
        DWORD roomId;
        DWORD userId;
        const char* address;
    } cases[] = {
        {259003, 10001, "http://t/api/GetTaskListByRoomId.ashx?gameid=259&userid=10001&roomid=259003&platformid=2&telecomid=0"},
        {0, 10001, "http://t/api/GetTaskListByRoomId.ashx?gameid=0&userid=10001&roomid=0&platformid=2&telecomid=0"},
        // Ids past the signed range stay unsigned.
        {4294967295u, 4294967295u,
         "http://t/api/GetTaskListByRoomId.ashx?gameid=4294967&userid=4294967295&roomid=4294967295&platformid=2&telecomid=0"},
    };
    for (const auto& c : cases) EXPECT_STREQ(TaskListAddress("http://t/api/", c.roomId, c.userId), c.address);
}

TEST(TaskAddresses, BaseIsFollowedWithoutASeparator)
{
    // The base must already end in a slash, since none is added.
    EXPECT_STREQ(UserTaskAddress("http://t/api", 1, 2), "http://t/apiGetUserTaskById.ashx?userid=1&taskid=2");
}

TEST(TaskAddresses, ClaimAndOneTask)
{
    // Task id 3000000000 is beyond a signed 32-bit int and would print as negative with signed
    // formatting.
    EXPECT_STREQ(DrawAwardAddress("http://t/", 10001, "0000000100abcdef", 3000000000u),
                 "http://t/DrawAward.ashx?userid=10001&athentic=0000000100abcdef&taskid=3000000000");
    EXPECT_STREQ(UserTaskAddress("http://t/", 2147483648u, 7), "http://t/GetUserTaskById.ashx?userid=2147483648&taskid=7");
}

}  // namespace
