// The calling thread's node cache lives in a fiber-local slot, whose callback releases it when
// the thread ends: threads the program did not start (the host's, Winsock's) are covered too.
#include <windows.h>

#include "XMLPool.h"

namespace xmlimpl {

namespace {

DWORD Slot();

void WINAPI ReleaseAtThreadEnd(void* cache)
{
    // A node deleted later in the thread's ending finds no cache and goes back to the heap.
    ::FlsSetValue(Slot(), nullptr);
    ReleaseNodeCache(static_cast<NodeCache*>(cache));
}

DWORD Slot()
{
    // Never freed: the library stays loaded for the life of the host, which links it, and a
    // freed slot would have to release every other thread's cache from this one.
    static const DWORD slot = ::FlsAlloc(&ReleaseAtThreadEnd);
    return slot;
}

}  // namespace

NodeCache* ThreadNodeCache(bool create)
{
    const DWORD slot = Slot();
    if (slot == FLS_OUT_OF_INDEXES) return nullptr;
    NodeCache* cache = static_cast<NodeCache*>(::FlsGetValue(slot));
    if (cache || !create) return cache;
    cache = NewNodeCache();
    if (cache && !::FlsSetValue(slot, cache)) {
        ReleaseNodeCache(cache);
        cache = nullptr;
    }
    return cache;
}

}  // namespace xmlimpl
