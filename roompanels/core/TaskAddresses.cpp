/*
 * Builds the task web API's request addresses by appending a page name and query to the base,
 * which must therefore already end in its separator.
 */
#include "TaskAddresses.h"

#include "hall/RoomId.h"

namespace roompanels {

CString TaskListAddress(const char* base, DWORD roomId, DWORD userId)
{
    CString address(base);
    // The casts give %u the unsigned int it expects; a variadic call would not convert a DWORD of
    // another type.
    address.AppendFormat("GetTaskListByRoomId.ashx?gameid=%u&userid=%u&roomid=%u&platformid=2&telecomid=0",
                         static_cast<unsigned>(CRoomId(roomId).GameId()), static_cast<unsigned>(userId),
                         static_cast<unsigned>(roomId));
    return address;
}

CString DrawAwardAddress(const char* base, DWORD userId, const char* athentic, DWORD taskId)
{
    CString address(base);
    // A null athentic becomes an empty value, as %s needs a valid pointer.
    address.AppendFormat("DrawAward.ashx?userid=%u&athentic=%s&taskid=%u", static_cast<unsigned>(userId),
                         athentic ? athentic : "", static_cast<unsigned>(taskId));
    return address;
}

CString UserTaskAddress(const char* base, DWORD userId, DWORD taskId)
{
    CString address(base);
    address.AppendFormat("GetUserTaskById.ashx?userid=%u&taskid=%u", static_cast<unsigned>(userId),
                         static_cast<unsigned>(taskId));
    return address;
}

}  // namespace roompanels
