// The records of the task web API: one task (sTaskAttrib), the task list, a claim's reply and
// a task push.
//   sTaskAttrib, CTaskList, tagDrawAwardReply, tagTaskPush
#pragma once

#include "common/ArrayTemplate.h"
#include "platform/CString.h"
#include "platform/Types.h"

// One task as the web API describes it. A key the reply lacks (or holds in another type) reads
// as 0, false or an empty text.
struct sTaskAttrib {
    DWORD taskid = 0;
    DWORD taskclass = 0;     // 1 to 4, see TaskClasses.h
    DWORD tasktype = 0;
    DWORD GameId = 0;
    DWORD RoomId = 0;
    int status = 0;          // 0 not started, 1 in progress, 2 done
    DWORD restraintnum = 0;  // the count the task asks for
    DWORD completednum = 0;  // the count reached so far
    BYTE isgetaward = 0;     // the reward has been claimed
    DWORD awardtype = 0;     // 1 silver
    DWORD awardnumber = 0;
    DWORD taskicon = 0;
    CString taskname;
    CString taskdes;         // the task's line in the task box
};

// The tasks of a room in the order of the reply; value copies.
typedef CArrayTemplate<sTaskAttrib> CTaskList;

// The outcome of claiming a task's reward.
struct tagDrawAwardReply {
    int re = 0;              // 1 claimed
    CString text;            // for the player
    bool hasNext = false;    // "item" came with "re" 1 and names a task (its id is not 0)
    sTaskAttrib next;        // the task that follows the claimed one (or the claimed one again)
};

// A push of the server about the room's tasks.
struct tagTaskPush {
    enum : int { kProgress = 1001, kClaimed = 1002 };
    int header = 0;
    // kProgress: the task and its new state.
    DWORD taskclass = 0;
    DWORD taskid = 0;
    int status = 0;
    DWORD completednum = 0;
    // kClaimed: the claimed task and the one that takes its place (the same id when none does).
    DWORD oldtaskclass = 0;
    DWORD oldtaskid = 0;
    DWORD newtaskid = 0;
};
