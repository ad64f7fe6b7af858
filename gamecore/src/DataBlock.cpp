// CData's operator new and delete: one kept block for plain packets.
//
// The frame reader makes a plain packet per frame and its holder releases it before the next
// frame is read, so the heap would hand out and take back the same block, a large one that
// misses its fast lists, for every packet. One block is kept instead: released packets fill
// the slot when it is empty, new ones take from it first. The slot is shared by every thread
// (a block released on one thread serves the next packet on any other) and holds at most one
// block, so nothing builds up. Blocks of other sizes (the message classes) go to the heap.
#include <atomic>

#include "gamecore/Data.h"

#if defined(__SANITIZE_ADDRESS__)
#define DATA_BLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DATA_BLOCK_ASAN 1
#endif
#endif

#if defined(DATA_BLOCK_ASAN)
#include <sanitizer/asan_interface.h>
// The kept block is poisoned, so a packet used after its release is still reported.
#define DATA_BLOCK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DATA_BLOCK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DATA_BLOCK_POISON(p, n) ((void)(p), (void)(n))
#define DATA_BLOCK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

std::atomic<void*> g_keptBlock{nullptr};

void* TakeKeptBlock()
{
    if (!g_keptBlock.load(std::memory_order_relaxed)) return nullptr;
    void* block = g_keptBlock.exchange(nullptr, std::memory_order_acquire);
    if (block) DATA_BLOCK_UNPOISON(block, sizeof(CData));
    return block;
}

}  // namespace

void* CData::operator new(std::size_t size)
{
    if (size == sizeof(CData)) {
        if (void* block = TakeKeptBlock()) return block;
    }
    return ::operator new(size);
}

void* CData::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (size == sizeof(CData)) {
        if (void* block = TakeKeptBlock()) return block;
    }
    return ::operator new(size, std::nothrow);
}

void CData::operator delete(void* block, std::size_t size) noexcept
{
    if (!block) return;
    if (size == sizeof(CData) && !g_keptBlock.load(std::memory_order_relaxed)) {
        DATA_BLOCK_POISON(block, sizeof(CData));
        void* empty = nullptr;
        if (g_keptBlock.compare_exchange_strong(empty, block, std::memory_order_release, std::memory_order_relaxed))
            return;
        DATA_BLOCK_UNPOISON(block, sizeof(CData));
    }
    ::operator delete(block);
}

// Called only when a constructor throws after the nothrow new: the block is not kept.
void CData::operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
