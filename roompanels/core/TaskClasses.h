// The task classes of a room's tasks and their names in the task box titles.
#pragma once

#include "platform/CString.h"
#include "platform/Types.h"

namespace roompanels {

// The class's name ("系统任务", "每日任务", "每2小时任务", "即刻继续任务"); empty for any other class.
const char* TaskClassName(DWORD taskClass);
// A task box's title: the class name in brackets, "[每日任务]".
CString TaskBoxTitle(DWORD taskClass);

}  // namespace roompanels
