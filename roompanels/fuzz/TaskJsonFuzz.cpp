// The readers of the task web API's replies and of the task pushes, on any bytes.
#include <cstddef>
#include <cstdint>

#include "TaskJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    CTaskList list;
    roompanels::ReadTaskList(text, size, list);
    for (int n = 0; n < list.GetCount(); ++n) (void)list[n].taskdes.GetLength();
    tagDrawAwardReply reply;
    roompanels::ReadDrawAwardReply(text, size, reply);
    sTaskAttrib task;
    roompanels::ReadUserTask(text, size, task);
    tagTaskPush push;
    roompanels::ReadTaskPush(text, size, push);
    return 0;
}
