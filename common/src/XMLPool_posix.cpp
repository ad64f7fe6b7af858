// Natively built only: the Windows build takes XMLPool_win.cpp instead. The calling thread's
// node cache is a thread-local pointer; a thread key releases the cache when the thread ends,
// and an exit handler releases the exiting thread's (thread keys are not run for it).
#include <pthread.h>
#include <stdlib.h>

#include <atomic>

#include "XMLPool.h"

namespace xmlimpl {

thread_local NodeCache* t_nodeCache = nullptr;

namespace {

std::atomic<bool> g_exiting{false};

void ReleaseAtThreadEnd(void* cache)
{
    t_nodeCache = nullptr;
    ReleaseNodeCache(static_cast<NodeCache*>(cache));
}

struct CacheKey {
    pthread_key_t key;
    bool valid;
};

void ReleaseAtExit();

const CacheKey& Key()
{
    // Never deleted: threads may end after static destruction has begun.
    static const CacheKey* key = [] {
        CacheKey* made = new CacheKey;
        made->valid = pthread_key_create(&made->key, &ReleaseAtThreadEnd) == 0;
        atexit(&ReleaseAtExit);
        return made;
    }();
    return *key;
}

void ReleaseAtExit()
{
    // Nodes deleted by static destructors after this go straight back to the heap.
    g_exiting.store(true);
    NodeCache* cache = t_nodeCache;
    t_nodeCache = nullptr;
    if (Key().valid) pthread_setspecific(Key().key, nullptr);
    ReleaseNodeCache(cache);
}

}  // namespace

NodeCache* AttachThreadNodeCache()
{
    const CacheKey& key = Key();
    if (!key.valid || g_exiting.load()) return nullptr;
    // A cache made while the thread ends is released by a further round of the key's
    // destructors, which the thread library runs while values are left.
    NodeCache* cache = NewNodeCache();
    if (cache && pthread_setspecific(key.key, cache) != 0) {
        ReleaseNodeCache(cache);
        cache = nullptr;
    }
    t_nodeCache = cache;
    return cache;
}

}  // namespace xmlimpl
