#include "engine/script/scriptheap.h"

#include "engine/foundation/offsetalloc.h"
#include "engine/foundation/zmallocsimple.h"
#include "engine/script/scriptredzone.h"
#include "engine/script/scriptrunning.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>
#include <new>

uint8_t* g_pScriptHeapBlock = nullptr;
uint32_t g_lScriptHeapBytes = 0;
uint8_t* g_pScriptMessageArea = nullptr;

namespace {

// The outermost delivery's allocator (placed in the area's first bytes) and the nesting count
// of deliveries.
ZOffsetAlloc* s_pAreaAlloc = nullptr;
int s_iHeapOnly = 0;
int s_iAreaDepth = 0;

static_assert(sizeof(ZOffsetAlloc) + kScriptMessageAreaLinks * sizeof(ZOffsetAlloc::ZLink) <= kScriptMessageAreaFirst);

bool InArea(const uint8_t* p)
{
    const uint8_t* area = g_pScriptMessageArea;
    return area && p >= area + kScriptMessageAreaFirst && p < area + kScriptMessageAreaSize;
}

// The area's bytes behind a block whose header holds `header` (its length plus 4): spans are
// multiples of 8 from an 8-byte boundary plus 4, so every block is 8-byte aligned as the
// 64-bit records that compiled code keeps in its blocks need.
uint32_t AreaSpan(uint32_t header)
{
    return (header + 7u) & ~7u;
}

// The area's allocator, made in the area's first bytes when the delivery first needs it: most
// deliveries take no block.
ZOffsetAlloc* AreaAllocator()
{
    if (!s_pAreaAlloc) {
        auto* links = reinterpret_cast<ZOffsetAlloc::ZLink*>(g_pScriptMessageArea + sizeof(ZOffsetAlloc));
        s_pAreaAlloc = new (g_pScriptMessageArea)
            ZOffsetAlloc(kScriptMessageAreaFirst + 4, kScriptMessageAreaSize - 4, kScriptMessageAreaLinks, links);
    }
    return s_pAreaAlloc;
}

// A zeroed block of `bytes` from the area, or null when it does not fit.
uint8_t* AreaAlloc(uint32_t bytes)
{
    if (bytes > kScriptMessageAreaSize)
        return nullptr;
    uint32_t header = bytes + 4u;
    uint32_t offset = AreaAllocator()->Alloc(AreaSpan(header));
    if (offset == ZOffsetAlloc::kNoRoom)
        return nullptr;
    uint8_t* block = g_pScriptMessageArea + offset;
    std::memcpy(block, &header, sizeof header);
    std::memset(block + 4, 0, bytes);
    return block + 4;
}

// Small blocks freed to the heap wait in lists by their length (header included, a multiple of
// the heap's alignment) and are handed out again for a request of that same length: the frames
// and callee buffers that calls take and give back run after run are then not searched for and
// merged anew each time. A block from a list is the block the heap would have cut for the
// request (the same length, so the same usable size); the lists go back to the heap whenever it
// cannot serve a request, so they never make it run out sooner.
// The heap's header size, which is also its alignment (g_ScriptAllocator is made with 8).
constexpr uint32_t kHeapAlign = 8;
constexpr uint32_t kPooledLength = 1024;
uint8_t* s_apPooled[kPooledLength / kHeapAlign + 1] = {};
uint64_t s_lPooledBytes = 0;

uint32_t HeapLength(uint32_t bytes)
{
    return (bytes + 2 * kHeapAlign - 1) & ~(kHeapAlign - 1);
}

uint32_t StoredLength(const uint8_t* block)
{
    uint32_t length;
    std::memcpy(&length, block - kHeapAlign, sizeof length);
    return length;
}

void FlushPooled()
{
    for (uint8_t*& list : s_apPooled) {
        while (list) {
            uint8_t* block = list;
            std::memcpy(&list, block, sizeof list);
            g_ScriptAllocator.Free(block);
        }
    }
    s_lPooledBytes = 0;
}

uint8_t* HeapAlloc(uint32_t bytes)
{
    uint8_t* block = nullptr;
    // The lists hold lengths up to kPooledLength, header included.
    if (bytes > 0 && bytes <= kPooledLength - kHeapAlign) {
        uint8_t*& list = s_apPooled[HeapLength(bytes) / kHeapAlign];
        if (list) {
            block = list;
            std::memcpy(&list, block, sizeof list);
            s_lPooledBytes -= StoredLength(block);
        }
    }
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    if (!block)
        block = static_cast<uint8_t*>(g_ScriptAllocator.Alloc(bytes, start, end));
    if (!block && s_lPooledBytes > 0) {
        FlushPooled();
        block = static_cast<uint8_t*>(g_ScriptAllocator.Alloc(bytes, start, end));
    }
    if (block)
        std::memset(block, 0, bytes);
    return block;
}

void HeapFree(uint8_t* block)
{
    const uint32_t length = StoredLength(block);
    if (length > kPooledLength || length % kHeapAlign != 0) {
        g_ScriptAllocator.Free(block);
        return;
    }
    uint8_t*& list = s_apPooled[length / kHeapAlign];
    std::memcpy(block, &list, sizeof list);
    list = block;
    s_lPooledBytes += length;
}

void* AllocBlock(uint32_t size, bool area)
{
    bool redZone = ScriptRedZonesOn();
    if (redZone && size > UINT32_MAX - kScriptRedZoneBytes)
        return nullptr;
    uint32_t bytes = redZone ? size + kScriptRedZoneBytes : size;
    uint8_t* block = nullptr;
    // A block that does not fit the area comes from the heap: the area is never overrun.
    if (area && g_pScriptMessageArea && s_iHeapOnly == 0)
        block = AreaAlloc(bytes);
    if (!block)
        block = HeapAlloc(bytes);
    if (block && redZone)
        ScriptRedZoneAdd(block, size);
    return block;
}

void FreeBlock(void* block, bool area)
{
    auto* p = static_cast<uint8_t*>(block);
    if (!p)
        return;
    if (ScriptRedZonesOn())
        ScriptRedZoneCheck(p);
    if (area && InArea(p)) {
        uint32_t header;
        std::memcpy(&header, p - 4, sizeof header);
        AreaAllocator()->Free(static_cast<uint32_t>(p - 4 - g_pScriptMessageArea), AreaSpan(header));
    } else if (ScriptHeapInBlock(p)) {
        HeapFree(p);
    }
}

void ResetAllocator()
{
    std::memset(s_apPooled, 0, sizeof s_apPooled);
    s_lPooledBytes = 0;
    g_ScriptAllocator.Reset();
}

}  // namespace

bool ScriptHeapCreate(uint32_t bytes)
{
    ScriptHeapDestroy();
    if (bytes == 0)
        return true;
    g_pScriptHeapBlock = static_cast<uint8_t*>(SDL_malloc(bytes));
    if (!g_pScriptHeapBlock)
        return false;
    g_lScriptHeapBytes = bytes;
    g_ScriptAllocator.AddBlock(g_pScriptHeapBlock, bytes);
    return true;
}

void ScriptHeapDestroy()
{
    ResetAllocator();
    SDL_free(g_pScriptHeapBlock);
    g_pScriptHeapBlock = nullptr;
    g_lScriptHeapBytes = 0;
}

void* ScriptAlloc(uint32_t size)
{
    ScriptServiceTrace("Alloc", size, 0);
    void* block = AllocBlock(size, true);
    if (!block)
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: out of script memory allocating %u bytes (script %s)",
                     size, ScriptRunningName());
    return block;
}

void* ScriptAllocNM(uint32_t size)
{
    return AllocBlock(size, false);
}

void ScriptFree(void* block)
{
    ScriptServiceCheckFree(block, "SF.Free");
    FreeBlock(block, true);
}

void ScriptFreeNM(void* block)
{
    ScriptServiceCheckFree(block, "SF.FreeNM");
    FreeBlock(block, false);
}

bool ScriptHeapHolds(const void* p)
{
    const auto* q = static_cast<const uint8_t*>(p);
    const uint8_t* area = g_pScriptMessageArea;
    return ScriptHeapInBlock(q) || (area && q >= area && q < area + kScriptMessageAreaSize);
}

uint32_t ScriptHeapBytes()
{
    return g_lScriptHeapBytes;
}

uint64_t ScriptHeapFreeBytes()
{
    uint64_t sum = s_lPooledBytes;
    for (uint32_t i = 0; i < g_ScriptAllocator.Count(); ++i)
        sum += g_ScriptAllocator.Links()[i].m_lLength;
    return sum;
}

uint32_t ScriptHeapBlockSize(const void* block)
{
    const auto* p = static_cast<const uint8_t*>(block);
    if (!p)
        return 0;
    if (InArea(p)) {
        uint32_t length;
        std::memcpy(&length, p - 4, sizeof length);
        return length - 4;
    }
    return ScriptHeapInBlock(p) ? g_ScriptAllocator.AllocSize(p) : 0;
}

ScriptMessageAreaScope::ScriptMessageAreaScope()
{
    if (s_iAreaDepth++ > 0)
        return;
    g_pScriptMessageArea = m_aArea;
    s_pAreaAlloc = nullptr;
}

ScriptMessageAreaScope::~ScriptMessageAreaScope()
{
    if (--s_iAreaDepth > 0 || g_pScriptMessageArea != m_aArea)
        return;
    if (s_pAreaAlloc)
        s_pAreaAlloc->~ZOffsetAlloc();
    s_pAreaAlloc = nullptr;
    g_pScriptMessageArea = nullptr;
}

ScriptHeapOnlyScope::ScriptHeapOnlyScope()
{
    ++s_iHeapOnly;
}

ScriptHeapOnlyScope::~ScriptHeapOnlyScope()
{
    --s_iHeapOnly;
}

