/*
 * Checks the task rows behind the panel: which rows can be claimed, how a row is found by task id,
 * how it is built from a task and later updated in place, and which award types take a click. A
 * row is claimable when its status is 2 and its claimed flag is 0.
 */
#include <gtest/gtest.h>

#include "PanelRows.h"

namespace {

using namespace roompanels;

// Sets only the fields that claiming and finding depend on.
tagTaskItem Row(DWORD id, int status, DWORD claimed)
{
    tagTaskItem row;
    row.taskid = id;
    row.status = status;
    row.isgetaward = claimed;
    return row;
}

TEST(PanelRows, ClaimableRows)
{
    CTaskRows rows;
    EXPECT_FALSE(AnyClaimable(rows));
    rows.Add(Row(1, 1, 0));
    rows.Add(Row(2, 2, 1));
    EXPECT_FALSE(AnyClaimable(rows)) << "in progress, and done but claimed";
    rows.Add(Row(3, 2, 0));
    EXPECT_TRUE(AnyClaimable(rows));
    // The result is the zero-based position, not the id; -1 means that no row has it.
    EXPECT_EQ(FindTaskRow(rows, 3), 2);
    EXPECT_EQ(FindTaskRow(rows, 4), -1);
}

TEST(PanelRows, RowOfATaskAndItsStateInPlace)
{
    sTaskAttrib task;
    task.taskid = 7;
    task.taskclass = 2;
    task.status = 2;
    task.RoomId = 259003;
    task.restraintnum = 10;
    task.completednum = 10;
    task.awardtype = 1;
    task.awardnumber = 500;
    task.taskdes = "win 10";
    tagTaskItem row = TaskRowFrom(task);
    EXPECT_EQ(row.taskid, 7u);
    EXPECT_EQ(row.roomid, 259003u);
    EXPECT_STREQ(row.text, "win 10");
    EXPECT_EQ(row.height, 0);
    EXPECT_TRUE(IsClaimable(row));

    sTaskAttrib next = task;
    next.isgetaward = 1;
    next.completednum = 11;
    // Changed on purpose although an update must not take it over: the row has to keep its 10.
    next.restraintnum = 99;
    next.taskdes = "won 10";
    TakeTaskState(row, next);
    EXPECT_FALSE(IsClaimable(row));
    EXPECT_EQ(row.completednum, 11u);
    EXPECT_EQ(row.restraintnum, 10u) << "only status, claimed flag, text and reached count change";
    EXPECT_STREQ(row.text, "won 10");
}

TEST(PanelRows, AcceptTypes)
{
    // A row that a click accepts shows the button it is clicked on (types 3 and others too).
    const struct {
        // Of the types listed only 1 has neither button nor click; 0 behaves like the rest.
        int type;
        bool button;
        bool click;
    } cases[] = {{1, false, false}, {2, true, true}, {3, true, true}, {4, true, true}, {0, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShowsClaimButton(c.type), c.button) << c.type;
        EXPECT_EQ(AcceptsClick(c.type), c.click) << c.type;
    }
}

}  // namespace
