// CXMLNode's operator new and delete over the per-thread block lists.
#include "XMLPool.h"

#include <new>

#include "common/XML.h"

#if defined(__SANITIZE_ADDRESS__)
#define XML_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XML_POOL_ASAN 1
#endif
#endif

#if defined(XML_POOL_ASAN)
#include <sanitizer/asan_interface.h>
// A cached block is poisoned, so a node used after its delete is still reported.
#define XML_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define XML_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define XML_POOL_POISON(p, n) ((void)(p), (void)(n))
#define XML_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace xmlimpl {

namespace {

constexpr std::size_t kLargest = NodeCache::kGranule * NodeCache::kClasses;

// Sizes 1 to 16 give class 0, 17 to 32 class 1 and 241 to 256 class 15. A size of 0 would wrap
// round, so both operators test for it first.
constexpr std::size_t ClassOf(std::size_t size) { return (size - 1) / NodeCache::kGranule; }
constexpr std::size_t BlockSize(std::size_t sizeClass) { return (sizeClass + 1) * NodeCache::kGranule; }

}  // namespace

NodeCache* NewNodeCache()
{
    NodeCache* cache = new (std::nothrow) NodeCache;
    if (!cache) return nullptr;
    // Plain new leaves the arrays unset, and the lists are only usable once each head is null and
    // each count 0.
    for (std::size_t c = 0; c < NodeCache::kClasses; ++c) {
        cache->heads[c] = nullptr;
        cache->counts[c] = 0;
    }
    return cache;
}

void ReleaseNodeCache(NodeCache* cache)
{
    if (!cache) return;
    for (std::size_t c = 0; c < NodeCache::kClasses; ++c) {
        for (NodeBlock* block = cache->heads[c]; block;) {
            // The link lies inside the poisoned block, so the block is opened before next is read,
            // and next is read before the block is freed.
            XML_POOL_UNPOISON(block, BlockSize(c));
            NodeBlock* next = block->next;
            ::operator delete(block);
            block = next;
        }
    }
    delete cache;
}

}  // namespace xmlimpl

void* CXMLNode::operator new(std::size_t size)
{
    if (size == 0 || size > xmlimpl::kLargest) return ::operator new(size);
    const std::size_t c = xmlimpl::ClassOf(size);
    if (xmlimpl::NodeCache* cache = xmlimpl::ThreadNodeCache(true)) {
        if (xmlimpl::NodeBlock* block = cache->heads[c]) {
            XML_POOL_UNPOISON(block, xmlimpl::BlockSize(c));
            cache->heads[c] = block->next;
            --cache->counts[c];
            return block;
        }
    }
    // The whole class size is taken, not just the size asked for: a 40-byte node gets 48 bytes, so
    // its block can later serve a 48-byte one.
    return ::operator new(xmlimpl::BlockSize(c));
}

void CXMLNode::operator delete(void* block, std::size_t size) noexcept
{
    if (!block) return;
    if (size == 0 || size > xmlimpl::kLargest) {
        ::operator delete(block);
        return;
    }
    // A thread that never allocated a node (or is ending) has no list: the block goes back.
    const std::size_t c = xmlimpl::ClassOf(size);
    // Deleting makes no cache, unlike operator new, which passes true.
    xmlimpl::NodeCache* cache = xmlimpl::ThreadNodeCache(false);
    // With 256 blocks already listed in this class, a further one goes to the heap.
    if (!cache || cache->counts[c] >= xmlimpl::NodeCache::kMaxBlocks) {
        ::operator delete(block);
        return;
    }
    xmlimpl::NodeBlock* node = static_cast<xmlimpl::NodeBlock*>(block);
    node->next = cache->heads[c];
    cache->heads[c] = node;
    ++cache->counts[c];
    // Poisoning comes last, as storing the link above writes into the block.
    XML_POOL_POISON(block, xmlimpl::BlockSize(c));
}
