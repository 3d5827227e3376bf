// The script heap: the memory compiled scripts allocate through the runtime services. Between a
// module's first attach and its last detach one simple block allocator (g_ScriptAllocator) works
// over one block of twice the level's budget; small blocks given back wait in lists by their
// length for the next request of that length, and go back to the allocator whenever it cannot
// serve a request. While a message is delivered to a script, Alloc
// takes its blocks from a 4096-byte area on the delivering call's stack instead: the first 288
// bytes hold the area's offset allocator with 32 free-range links, and each block handed out
// from bytes 292-4091 carries a 32-bit header holding its length plus 4. Every block, of the
// heap or of the area, is 8-byte aligned. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr uint32_t kScriptMessageAreaSize = 4096;
inline constexpr uint32_t kScriptMessageAreaFirst = 288;
inline constexpr uint32_t kScriptMessageAreaLinks = 32;

// Makes the heap over a new block of `bytes` (SDL's heap); false when no block could be had.
bool ScriptHeapCreate(uint32_t bytes);
// Frees the heap's block; the allocator is then empty.
void ScriptHeapDestroy();

// The services: Alloc (traced; from the message area during a delivery, else the heap; logs
// when it fails), AllocNM (always the heap, silent), Free and FreeNM. Blocks come zeroed. Free
// sends a block inside the message area back to the area and one inside the heap's block back
// to the heap; other addresses (a block of an area already dropped) are ignored.
void* ScriptAlloc(uint32_t size);
void* ScriptAllocNM(uint32_t size);
void ScriptFree(void* block);
void ScriptFreeNM(void* block);

// The bytes of the heap's block (0 without a heap).
uint32_t ScriptHeapBytes();
// The bytes free in the heap's block, headers included: its free ranges and the freed small
// blocks kept for their next request.
uint64_t ScriptHeapFreeBytes();

// True when p lies inside the heap's block or the message area in use.
bool ScriptHeapHolds(const void* p);

// The usable size of a heap or message-area block.
uint32_t ScriptHeapBlockSize(const void* block);
// The heap's block and its length (null and 0 without a heap), and the message area in use (null
// outside a delivery): read by the checks that run before every function run.
extern uint8_t* g_pScriptHeapBlock;
extern uint32_t g_lScriptHeapBytes;
extern uint8_t* g_pScriptMessageArea;

// True for an address past the start of the heap's block and inside it.
inline bool ScriptHeapInBlock(const uint8_t* p)
{
    return g_pScriptHeapBlock && p > g_pScriptHeapBlock && p < g_pScriptHeapBlock + g_lScriptHeapBytes;
}

// True for an address inside the heap's block (not the message area's), with the usable size of
// the block there: its length, kept in the 8 bytes before it, less those 8.
inline bool ScriptHeapOwnBlock(const void* block, uint32_t& size)
{
    const auto* p = static_cast<const uint8_t*>(block);
    if (!ScriptHeapInBlock(p))
        return false;
    uint32_t length;
    std::memcpy(&length, p - 8, sizeof length);
    size = length - 8;
    return true;
}

// The message area of one delivery, on the delivering call's stack. The outermost scope lends
// its bytes to Alloc until it ends; nested scopes only count.
class ScriptMessageAreaScope {
public:
    ScriptMessageAreaScope();
    ~ScriptMessageAreaScope();
    ScriptMessageAreaScope(const ScriptMessageAreaScope&) = delete;
    ScriptMessageAreaScope& operator=(const ScriptMessageAreaScope&) = delete;

private:
    alignas(16) uint8_t m_aArea[kScriptMessageAreaSize];
};

// While one exists, Alloc takes its blocks from the heap even during a delivery: for blocks that
// outlive it (a state forked by a call from a message handler).
class ScriptHeapOnlyScope {
public:
    ScriptHeapOnlyScope();
    ~ScriptHeapOnlyScope();
    ScriptHeapOnlyScope(const ScriptHeapOnlyScope&) = delete;
    ScriptHeapOnlyScope& operator=(const ScriptHeapOnlyScope&) = delete;
};

// The area in use now, or null.
inline const uint8_t* ScriptMessageArea()
{
    return g_pScriptMessageArea;
}
