// The rows of the task and reward boxes, and the bookkeeping on them that does not draw.
//   tagTaskItem, CTaskRows, tagRewardItem, CRewardRows
#pragma once

#include "TaskRecords.h"
#include "common/ArrayTemplate.h"
#include "platform/CString.h"
#include "platform/Types.h"

// One task row.
struct tagTaskItem {
    DWORD taskid = 0;
    DWORD taskclass = 0;
    int status = 0;          // 0 not started, 1 in progress, 2 done
    DWORD roomid = 0;
    DWORD restraintnum = 0;  // the count asked for
    DWORD completednum = 0;  // the count reached
    DWORD isgetaward = 0;    // claimed
    DWORD awardtype = 0;
    DWORD awardnumber = 0;
    CString text;            // the task's line ("taskdes")
    int height = 0;          // pixels of the task's line and its progress line
};
typedef CArrayTemplate<tagTaskItem> CTaskRows;

// One reward row.
struct tagRewardItem {
    CString text;            // time and detail
    int height = 0;          // pixels of the wrapped text
    int id = 0;              // the item id, the reward id of an acceptance
    int count = 0;           // amount
    int cid = 0;             // reward type
    int accepttype = 0;      // 2 and 4 show a claim button; 1 is never claimed
    int remarktype = 0;      // not 0: a remark is asked first
    CString title;           // the remark dialog's prompt
};
typedef CArrayTemplate<tagRewardItem> CRewardRows;

namespace roompanels {

// A row of the task (height 0 until it is measured).
tagTaskItem TaskRowFrom(const sTaskAttrib& task);
// The index of the row of that task, -1 when there is none.
int FindTaskRow(const CTaskRows& rows, DWORD taskId);
// Done and not claimed yet: the row shows its claim button.
bool IsClaimable(const tagTaskItem& row);
bool AnyClaimable(const CTaskRows& rows);
// A claim's next task that is the claimed one again: the row takes its state in place.
void TakeTaskState(tagTaskItem& row, const sTaskAttrib& next);

// Rows of every accept type but 1 are accepted by a click on their claim button, so each of
// them shows it (1: never accepted here, no button, no click).
bool ShowsClaimButton(int acceptType);
bool AcceptsClick(int acceptType);

}  // namespace roompanels
