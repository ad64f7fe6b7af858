// The per-thread cache of node blocks behind CXMLNode's operator new and delete.
//
// Reading a document allocates its nodes in a burst and deleting the tree frees them in one, so
// each thread keeps a short list of freed blocks per size and hands them out again. A block is a
// plain heap block of its size class: one freed on another thread joins that thread's list, one
// that no list takes goes back to the heap. XMLPool.cpp holds the lists; the per-platform file
// finds the calling thread's cache and releases it when the thread ends.
#pragma once

#include <cstddef>

namespace xmlimpl {

struct NodeBlock {
    NodeBlock* next;
};

struct NodeCache {
    // Size classes of 16 bytes up to 256; larger nodes (classes derived from the model) go
    // straight to the heap.
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClasses = 16;
    // Enough for a settings file or a usual reply; a thread keeps at most this many blocks of a
    // size, so a thread that once read a large document does not hold its memory for good.
    static constexpr int kMaxBlocks = 256;

    NodeBlock* heads[kClasses];
    int counts[kClasses];
};

// The calling thread's cache. With create unset, null when the thread has none (it never
// allocated a node, or it is ending); with create set, null only when none can be made.
#if defined(_WIN32)
NodeCache* ThreadNodeCache(bool create);
#else
// Natively the cache pointer is read in place, as each node's new and delete look for it.
extern thread_local NodeCache* t_nodeCache;
NodeCache* AttachThreadNodeCache();
inline NodeCache* ThreadNodeCache(bool create)
{
    NodeCache* cache = t_nodeCache;
    return (cache || !create) ? cache : AttachThreadNodeCache();
}
#endif

// Returns every cached block to the heap and frees the cache.
void ReleaseNodeCache(NodeCache* cache);

// A new, empty cache; null when memory is short.
NodeCache* NewNodeCache();

}  // namespace xmlimpl
