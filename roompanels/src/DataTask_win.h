// CDataTask: the client of the task web API. Each operation is one exchange on an HTTP client
// of its own (so exchanges on several threads never share handles): the base address followed
// by the operation's path and query, POSTed with an empty body, at most the exchange time-out
// (6 s), the reply converted from UTF-8 to the system's code page and read as JSON.
#pragma once

#include <windows.h>

#include "TaskRecords.h"
#include "host/GameObject.h"

class CDataTask {
public:
    // Each returns TRUE when the exchange succeeded (a 2xx reply in time), whether or not the
    // reply could be read; a reply that is not JSON leaves the outputs as they were. readable,
    // when given, tells whether the reply was read.

    // The room's tasks (game id = room id / 1000), appended to list.
    BOOL GetTaskList(DWORD roomId, CTaskList& list, IGameObject* player, const char* base, BOOL* readable = nullptr);
    // Claims a task's reward: the result code, the text and, with result 1, the next task.
    BOOL DrawAward(DWORD taskId, tagDrawAwardReply& reply, IGameObject* player, const char* base,
                   BOOL* readable = nullptr);
    // One task by its id.
    BOOL GetUserTask(DWORD taskId, sTaskAttrib& task, IGameObject* player, const char* base, BOOL* readable = nullptr);

    // The longest an exchange waits for its reply, in ms (6000; tests shorten it).
    static DWORD ExchangeTimeout();
    static void SetExchangeTimeout(DWORD ms);
};

// The library's one task client (it keeps no state; any thread may use it).
CDataTask& TheDataTask();

namespace roompanels {

// One POST of an empty body to address through a client of its own; the reply as it came
// (UTF-8: the readers convert its texts once they have read it as JSON). FALSE on a bad address, a failed connection, a status other than
// 2xx, or no reply within the time-out.
BOOL PostEmptyRequest(const char* address, CString& reply);

}  // namespace roompanels
