// A region is read only when it is committed and readable; the span ends at the region's end, as
// the next region may be neither.
#include <windows.h>

#include "ReadableText.h"

namespace {

bool Readable(const MEMORY_BASIC_INFORMATION& info)
{
    if (info.State != MEM_COMMIT || (info.Protect & (PAGE_GUARD | PAGE_NOACCESS))) return false;
    return (info.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

}  // namespace

size_t ReadableSpan(const char* text, size_t max)
{
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQuery(text, &info, sizeof info) != sizeof info || !Readable(info)) return 0;
    const size_t room = static_cast<size_t>(static_cast<const char*>(info.BaseAddress) + info.RegionSize - text);
    return room < max ? room : max;
}
