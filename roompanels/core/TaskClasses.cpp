/*
 * Turns a task class number into its display name and bracketed title; a class outside 1 to 4
 * gives "[]".
 */
#include "TaskClasses.h"

namespace roompanels {

const char* TaskClassName(DWORD taskClass)
{
    switch (taskClass) {
    case 1: return "系统任务";
    case 2: return "每日任务";
    case 3: return "每2小时任务";
    case 4: return "即刻继续任务";
    default: return "";
    }
}

CString TaskBoxTitle(DWORD taskClass)
{
    CString title;
    title.Format("[%s]", TaskClassName(taskClass));
    return title;
}

}  // namespace roompanels
