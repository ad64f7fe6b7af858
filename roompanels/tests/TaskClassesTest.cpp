/*
 * Checks that classes 1 to 4 get their own bracketed title, while 0, 5 and the largest DWORD get
 * empty brackets.
 */
#include <gtest/gtest.h>

#include "TaskClasses.h"

namespace {

using roompanels::TaskBoxTitle;

TEST(TaskClasses, TitlesByClass)
{
    const struct {
        DWORD taskClass;
        const char* title;
    } cases[] = {
        {1, "[系统任务]"}, {2, "[每日任务]"}, {3, "[每2小时任务]"}, {4, "[即刻继续任务]"},
        {0, "[]"}, {5, "[]"}, {0xFFFFFFFFu, "[]"},
    };
    for (const auto& c : cases) EXPECT_STREQ(TaskBoxTitle(c.taskClass), c.title) << c.taskClass;
}

}  // namespace
