/*
 * Turns task records into rows, finds them again by task id and decides when a claim is offered.
 * The functions work on the rows passed in and keep no state of their own.
 */
#include "PanelRows.h"

namespace roompanels {

tagTaskItem TaskRowFrom(const sTaskAttrib& task)
{
    tagTaskItem row;
    row.taskid = task.taskid;
    row.taskclass = task.taskclass;
    row.status = task.status;
    row.roomid = task.RoomId;
    row.restraintnum = task.restraintnum;
    row.completednum = task.completednum;
    row.isgetaward = task.isgetaward;
    row.awardtype = task.awardtype;
    row.awardnumber = task.awardnumber;
    row.text = task.taskdes;
    return row;
}

int FindTaskRow(const CTaskRows& rows, DWORD taskId)
{
    // With duplicate ids the first row wins.
    for (int n = 0; n < rows.GetCount(); ++n)
        if (rows[n].taskid == taskId) return n;
    return -1;
}

bool IsClaimable(const tagTaskItem& row) { return row.status == 2 && row.isgetaward == 0; }

bool AnyClaimable(const CTaskRows& rows)
{
    for (int n = 0; n < rows.GetCount(); ++n)
        if (IsClaimable(rows[n])) return true;
    return false;
}

void TakeTaskState(tagTaskItem& row, const sTaskAttrib& next)
{
    // Id, class, room, target and award stay as they were, and so does height: it still belongs to
    // the old text until the row is measured again.
    row.status = next.status;
    row.isgetaward = next.isgetaward;
    row.text = next.taskdes;
    row.completednum = next.completednum;
}

bool ShowsClaimButton(int acceptType) { return acceptType != 1; }

bool AcceptsClick(int acceptType) { return acceptType != 1; }

}  // namespace roompanels
