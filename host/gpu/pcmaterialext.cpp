// Finding the PMFX record behind a prim record: only inside the handle-table block that holds the
// record, never past it, and never by following anything the prim data holds.
#include "host/gpu/pcmaterial.h"

#include "engine/render/primhandles.h"
#include "host/gpu/meshcache.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// Address -> handle of the block that held it last time (0: none when asked).
struct SBlockMemo {
    const void* m_pKey;
    uint32_t m_lHandle;
};

constexpr uint32_t kMemoSlots = 4096;   // a power of two; a full table starts over
SBlockMemo* s_pMemo = nullptr;
uint32_t s_lMemoCount = 0;
uint32_t s_lMemoGeneration = 0;

// The bytes from `p` to the end of block `handle`, 0 when the block does not hold `p`.
uint32_t BytesInBlock(uint32_t handle, const unsigned char* p)
{
    if (handle == 0 || handle >= kPrimHandleCount)
        return 0;
    const unsigned char* block = g_apPrimHandleToPointerTable[handle];
    const uint32_t size = g_alPrimHandleToSizeTable[handle];
    if (!block || p < block)
        return 0;
    const uintptr_t at = uintptr_t(p - block);
    return at < size ? uint32_t(size - at) : 0;
}

// The table's blocks sorted by address, made again whenever a lookup does not find its block
// in it (the table changes between scenes and as run-time prims come and go).
struct SBlockSpan {
    uintptr_t m_lStart;
    uint32_t m_lSize;
    uint32_t m_lHandle;
};
SBlockSpan* s_pSpans = nullptr;
uint32_t s_lSpans = 0;

int CompareSpans(const void* a, const void* b)
{
    const uintptr_t x = static_cast<const SBlockSpan*>(a)->m_lStart, y = static_cast<const SBlockSpan*>(b)->m_lStart;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void IndexBlocks()
{
    if (!s_pSpans)
        s_pSpans = static_cast<SBlockSpan*>(SDL_malloc(kPrimHandleCount * sizeof(SBlockSpan)));
    s_lSpans = 0;
    if (!s_pSpans)
        return;
    for (uint32_t h = 1; h < kPrimHandleCount; ++h) {
        if (g_apPrimHandleToPointerTable[h] && g_alPrimHandleToSizeTable[h])
            s_pSpans[s_lSpans++] = {uintptr_t(g_apPrimHandleToPointerTable[h]), g_alPrimHandleToSizeTable[h], h};
    }
    SDL_qsort(s_pSpans, s_lSpans, sizeof(SBlockSpan), CompareSpans);
}

// The block of the index holding `p` that still holds it in the table; the smallest rest wins
// where blocks overlap. 0 when none does.
uint32_t SearchIndex(const unsigned char* p)
{
    const uintptr_t a = uintptr_t(p);
    uint32_t lo = 0, hi = s_lSpans;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (s_pSpans[mid].m_lStart <= a)
            lo = mid + 1;
        else
            hi = mid;
    }
    uint32_t best = 0, bestBytes = 0;
    // Blocks starting at or before p, nearest first; a block far before p cannot reach it unless
    // it is huge, so the walk stops after a few.
    for (uint32_t i = lo, steps = 0; i > 0 && steps < 16; --i, ++steps) {
        const SBlockSpan& s = s_pSpans[i - 1];
        const uint32_t bytes = BytesInBlock(s.m_lHandle, p);
        if (bytes && (best == 0 || bytes < bestBytes)) {
            best = s.m_lHandle;
            bestBytes = bytes;
        }
    }
    return best;
}

uint32_t FindBlock(const unsigned char* p)
{
    if (const uint32_t h = SearchIndex(p))
        return h;
    IndexBlocks();
    return SearchIndex(p);
}

SBlockMemo* MemoSlot(const void* key)
{
    if (s_lMemoGeneration != MeshCacheGeneration() || s_lMemoCount >= kMemoSlots / 2) {
        PcMaterialBlocksForget();
        s_lMemoGeneration = MeshCacheGeneration();
    }
    if (!s_pMemo) {
        s_pMemo = static_cast<SBlockMemo*>(SDL_calloc(kMemoSlots, sizeof(SBlockMemo)));
        if (!s_pMemo)
            return nullptr;
    }
    for (uint32_t i = MeshCacheSlot(key, 3, kMemoSlots);; i = (i + 1) & (kMemoSlots - 1)) {
        SBlockMemo& m = s_pMemo[i];
        if (m.m_pKey == key)
            return &m;
        if (!m.m_pKey) {
            m.m_pKey = key;
            m.m_lHandle = 0xffffffffu;
            ++s_lMemoCount;
            return &m;
        }
    }
}

}  // namespace

uint32_t PcMaterialExtensionOffset(uint16_t kind)
{
    switch (kind) {
    case 0:
        return 72;
    case 1:
        return 144;
    case 6:
        return 96;
    default:
        return 0;
    }
}

const SPcMaterialExtension* PcMaterialExtensionIn(const unsigned char* record, uint32_t bytes)
{
    if (!record || bytes < 4)
        return nullptr;
    uint16_t kind;
    std::memcpy(&kind, record + 2, 2);
    const uint32_t at = PcMaterialExtensionOffset(kind);
    // The whole record must lie in the block, not only its tag.
    if (at == 0 || bytes < at || bytes - at < kPcMaterialExtensionSize)
        return nullptr;
    uint32_t tag;
    std::memcpy(&tag, record + at, 4);
    if (tag != kPcMaterialExtensionTag)
        return nullptr;
    return reinterpret_cast<const SPcMaterialExtension*>(record + at);
}

uint32_t PcMaterialBlockBytes(const void* p)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    if (!bytes)
        return 0;
    SBlockMemo* memo = MemoSlot(p);
    if (memo && memo->m_lHandle != 0xffffffffu) {
        // A remembered block still holding the address answers at once; a miss looks again.
        if (memo->m_lHandle == 0)
            return 0;
        if (const uint32_t n = BytesInBlock(memo->m_lHandle, bytes))
            return n;
    }
    const uint32_t handle = FindBlock(bytes);
    if (memo)
        memo->m_lHandle = handle;
    return BytesInBlock(handle, bytes);
}

void PcMaterialBlocksForget()
{
    s_lSpans = 0;
    if (s_pMemo)
        std::memset(s_pMemo, 0, kMemoSlots * sizeof(SBlockMemo));
    s_lMemoCount = 0;
}

const SPcMaterialExtension* PcMaterialExtension(const SPrims* prim)
{
    if (!prim || !PcDataActive())
        return nullptr;
    const auto* record = reinterpret_cast<const unsigned char*>(prim);
    // Cheap refusals first: the kind and the tag, then the block.
    uint16_t kind;
    std::memcpy(&kind, record + 2, 2);
    if (PcMaterialExtensionOffset(kind) == 0)
        return nullptr;
    return PcMaterialExtensionIn(record, PcMaterialBlockBytes(record));
}

void PcMaterialBlocksFree()
{
    SDL_free(s_pSpans);
    SDL_free(s_pMemo);
    s_pSpans = nullptr;
    s_pMemo = nullptr;
    s_lSpans = 0;
    s_lMemoCount = 0;
}
