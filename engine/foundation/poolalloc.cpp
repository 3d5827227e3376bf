#include "engine/foundation/poolalloc.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/fataltrap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ZPoolAllocator* ZPoolAllocator::s_PoolAllocators[kMaxPools];
uint8_t ZPoolAllocator::s_iNumPoolAllocators;

namespace {

constexpr uint32_t kEntry = sizeof(ZPoolAllocator::ZBlockHeader);
uint32_t s_lStatsCalls = 0;
bool s_bWarnedTooManyPools = false;
bool s_bWarnedLostChunk = false;

bool StatsOn()
{
    return EnvSwitchOn("KELVANE_POOL_STATS");
}

// Unsigned values with the top bit flipped compare as signed ones in the same order.
int32_t Flipped(uint32_t v)
{
    return static_cast<int32_t>(v ^ 0x80000000u);
}
const int32_t kNoSize = Flipped(0);

// Bit i is set when v[i] >= want, for the 64 values from v (16-byte aligned).
uint64_t AtLeast64(const int32_t* v, int32_t want)
{
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(want);
    const auto* p = reinterpret_cast<const __m128i*>(v);
    uint64_t below = 0;
    for (int q = 0; q < 4; ++q, p += 4) {
        __m128i a = _mm_packs_epi32(_mm_cmpgt_epi32(w, _mm_load_si128(p)), _mm_cmpgt_epi32(w, _mm_load_si128(p + 1)));
        __m128i b = _mm_packs_epi32(_mm_cmpgt_epi32(w, _mm_load_si128(p + 2)), _mm_cmpgt_epi32(w, _mm_load_si128(p + 3)));
        below |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)))) << (16 * q);
    }
    return ~below;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        mask |= static_cast<uint64_t>(v[i] >= want) << i;
    return mask;
#endif
}

// Moves the 64 values from `from` to `to` (one place up or down), all read before any is written.
void Move64(int32_t* to, const int32_t* from)
{
#if defined(__SSE2__)
    __m128i v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from) + i);
    for (int i = 0; i < 16; ++i)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + i, v[i]);
#else
    std::memmove(to, from, 64 * sizeof(int32_t));
#endif
}

}  // namespace

ZPoolAllocator::ZPoolAllocator(void* buffer, uint32_t size, const char* name, int flag) : m_pName(name)
{
    if (s_iNumPoolAllocators < kMaxPools) {
        s_PoolAllocators[s_iNumPoolAllocators++] = this;
    } else if (!s_bWarnedTooManyPools) {
        s_bWarnedTooManyPools = true;
        std::fprintf(stderr, "pool %s: more than %d pools, this one is not reset or reported\n", Name(), kMaxPools);
    }
    Reset(buffer, size, flag);
}

ZPoolAllocator::~ZPoolAllocator()
{
    for (int i = 0; i < s_iNumPoolAllocators; ++i)
        if (s_PoolAllocators[i] == this)
            s_PoolAllocators[i] = nullptr;
}

void ZPoolAllocator::Reset(void* buffer, uint32_t size, int /*flag*/)
{
    m_lUsed = 0;
    m_lPeak = 0;
    if (buffer && size) {
        m_pStart = static_cast<uint8_t*>(buffer);
        m_lSize = size;
    }
    Empty();
    if (m_pStart && m_lSize > kEntry)
        AddBlock(m_pStart, m_lSize);
}

void ZPoolAllocator::Empty()
{
    m_pTableBottom = TableEnd();
    for (int32_t& size : m_lMirror)
        size = kNoSize;
}

void ZPoolAllocator::MirrorRebuild()
{
    uint32_t count = BlockCount();
    for (uint32_t rank = 0; rank < kMirrored; ++rank)
        m_lMirror[rank] = rank < count ? Flipped((TableEnd() - 1 - rank)->m_lSize) : kNoSize;
}

void ZPoolAllocator::MirrorSet(const ZBlockHeader* header)
{
    uint32_t rank = RankOf(header);
    if (rank < kMirrored)
        m_lMirror[rank] = Flipped(header->m_lSize);
}

void ZPoolAllocator::MirrorInsert(uint32_t rank)
{
    if (rank >= kMirrored)
        return;
    Move64(m_lMirror + rank + 1, m_lMirror + rank);
    MirrorSet(TableEnd() - 1 - rank);
}

void ZPoolAllocator::MirrorErase(uint32_t rank)
{
    if (rank >= kMirrored)
        return;
    Move64(m_lMirror + rank, m_lMirror + rank + 1);
    m_lMirror[kMirrored - 1] = BlockCount() >= kMirrored ? Flipped((TableEnd() - kMirrored)->m_lSize) : kNoSize;
}

ZPoolAllocator::ZBlockHeader* ZPoolAllocator::FirstBelow(const uint8_t* address) const
{
    // Addresses fall from the table bottom to its top; a binary search without branches.
    ZBlockHeader* first = m_pTableBottom;
    size_t count = BlockCount();
    if (!count)
        return first;
    while (count > 1) {
        size_t half = count / 2;
        first = first[half].m_pAddress >= address ? first + half : first;
        count -= half;
    }
    return first + (first->m_pAddress >= address ? 1 : 0);
}

uint32_t ZPoolAllocator::BlockCount() const
{
    return static_cast<uint32_t>(TableEnd() - m_pTableBottom);
}

ZPoolAllocator::ZBlockHeader* ZPoolAllocator::Topmost() const
{
    return BlockCount() ? TableEnd() - 1 : nullptr;
}

void* ZPoolAllocator::Alloc(uint32_t size)
{
    uint32_t n = size <= 0xFFFFFFE0u ? (size + 7u) & ~7u : 0xFFFFFFE8u;
    ZBlockHeader* block = FindBestBlock(n + 8);
    if (!block) {
        std::fprintf(stderr, "pool allocation failed: %s, %u bytes of %u allocated (high %u), requested %u\n", Name(),
                     m_lUsed, m_lSize, m_lPeak, n);
        return nullptr;
    }
    m_lUsed += n + 8;
    if (m_lUsed > m_lPeak)
        m_lPeak = m_lUsed;
    uint8_t* chunk = block->m_pAddress;
    std::memcpy(chunk, &n, sizeof n);
    ShrinkBlock(block, n + 8);
    return chunk + 8;
}

void ZPoolAllocator::Free(void* p)
{
    if (!p)
        return;
    if (!Contains(p))
        ZFatalTrap("pool %s: %p is not in the pool", Name(), p);
    uint8_t* chunk = static_cast<uint8_t*>(p) - 8;
    uint32_t n;
    std::memcpy(&n, chunk, sizeof n);
    m_lUsed -= n + 8;
    AddBlock(chunk, n + 8);
}

ZPoolAllocator::ZBlockHeader* ZPoolAllocator::FindBestBlock(uint32_t size)
{
    uint32_t count = BlockCount();
    if (!count)
        return nullptr;
    ZBlockHeader* top = TableEnd() - 1;
    if (!size)
        return top;
    if (uint64_t fits = AtLeast64(m_lMirror, Flipped(size)))
        return top - __builtin_ctzll(fits);
    for (uint32_t rank = kMirrored; rank < count; ++rank)
        if ((top - rank)->m_lSize >= size)
            return top - rank;
    return nullptr;
}

void ZPoolAllocator::ShrinkBlock(ZBlockHeader* header, uint32_t size)
{
    if (header->m_lSize != size) {
        header->m_lSize -= size;
        header->m_pAddress += size;
        MirrorSet(header);
    } else if (header == Topmost()) {
        // The lowest entry stays, empty, so that a chunk freed next to it revives it.
        header->m_lSize = 0;
        header->m_pAddress += size;
        MirrorSet(header);
    } else {
        RemoveBlock(header);
    }
}

void ZPoolAllocator::RemoveBlock(ZBlockHeader* header)
{
    uint8_t* oldBottom = reinterpret_cast<uint8_t*>(m_pTableBottom);
    uint32_t rank = RankOf(header);
    std::memmove(m_pTableBottom + 1, m_pTableBottom, static_cast<size_t>(header - m_pTableBottom) * kEntry);
    ++m_pTableBottom;
    MirrorErase(rank);
    // The table gives up 12 bytes; they belong to the block that ends at the old bottom.
    if (m_pTableBottom < TableEnd() && m_pTableBottom->m_pAddress + m_pTableBottom->m_lSize == oldBottom) {
        m_pTableBottom->m_lSize += kEntry;
        MirrorSet(m_pTableBottom);
    }
}

void ZPoolAllocator::ExpandBlockRight(ZBlockHeader* header, uint32_t size)
{
    header->m_lSize += size;
    ZBlockHeader* higher = header - 1;
    if (higher >= m_pTableBottom && higher->m_pAddress == header->m_pAddress + header->m_lSize) {
        header->m_lSize += higher->m_lSize;
        RemoveBlock(higher);
    }
    MirrorSet(header);
}

void ZPoolAllocator::ExpandBlockLeft(ZBlockHeader* header, uint32_t size)
{
    header->m_pAddress -= size;
    header->m_lSize += size;
    MirrorSet(header);
}

ZPoolAllocator::ZBlockHeader* ZPoolAllocator::BlockTouchingTable() const
{
    if (!BlockCount())
        return nullptr;
    ZBlockHeader* b = m_pTableBottom;
    return b->m_pAddress + b->m_lSize == reinterpret_cast<uint8_t*>(m_pTableBottom) ? b : nullptr;
}

void ZPoolAllocator::AddBlock(uint8_t* start, uint32_t size)
{
    // The first entry, by address, whose block ends at the chunk or starts right after it: the
    // block just below the chunk, or one at or above it and not beyond its end.
    bool merged = false;
    ZBlockHeader* below = FirstBelow(start);
    if (below < TableEnd() && below->m_pAddress + below->m_lSize == start) {
        ExpandBlockRight(below, size);
        merged = true;
    }
    for (ZBlockHeader* e = below; !merged && e-- > m_pTableBottom && e->m_pAddress <= start + size;) {
        if (e->m_pAddress + e->m_lSize == start) {
            ExpandBlockRight(e, size);
            merged = true;
        } else if (e->m_pAddress == start + size) {
            ExpandBlockLeft(e, size);
            merged = true;
        }
    }
    if (!merged) {
        ZBlockHeader* touching = BlockTouchingTable();
        if (!BlockCount()) {
            m_pTableBottom = TableEnd() - 1;
        } else if (touching && touching->m_lSize >= kEntry) {
            // The table grows down into the block that touches it.
            --m_pTableBottom;
        } else {
            // No room for one more entry: the chunk stays unusable until the pool is reset.
            if (!s_bWarnedLostChunk) {
                s_bWarnedLostChunk = true;
                std::fprintf(stderr, "pool %s: no room for a free-block entry, %u bytes are unusable until reset\n",
                             Name(), size);
            }
            return;
        }
        // The entries between the new table bottom and `below` describe higher blocks: the new
        // entry goes right after them (BlockHeaderSort's order), which the search above found.
        size_t before = static_cast<size_t>(below - (m_pTableBottom + 1));
        std::memmove(m_pTableBottom, m_pTableBottom + 1, before * kEntry);
        m_pTableBottom[before].m_lSize = size;
        m_pTableBottom[before].m_pAddress = start;
        MirrorInsert(RankOf(m_pTableBottom + before));
    }
    ZBlockHeader* b = m_pTableBottom;
    uint8_t* tableBottom = reinterpret_cast<uint8_t*>(m_pTableBottom);
    if (b < TableEnd() && b->m_pAddress + b->m_lSize > tableBottom) {
        b->m_lSize = static_cast<uint32_t>(tableBottom - b->m_pAddress);
        MirrorSet(b);
    }
}

int ZPoolAllocator::BlockHeaderSort(const void* a, const void* b)
{
    ZBlockHeader ha;
    ZBlockHeader hb;
    std::memcpy(&ha, a, sizeof ha);
    std::memcpy(&hb, b, sizeof hb);
    // Highest address first: the table bottom describes the highest block.
    if (ha.m_pAddress > hb.m_pAddress)
        return -1;
    return ha.m_pAddress < hb.m_pAddress ? 1 : 0;
}

void ZPoolAllocator::SortBlockHeaders()
{
    // Insertion sort in BlockHeaderSort's order (stable): one pass when only the entry at the
    // table bottom is out of place, and a whole table written by hand comes out sorted too.
    uint32_t count = BlockCount();
    uint8_t* base = reinterpret_cast<uint8_t*>(m_pTableBottom);
    for (uint32_t i = 1; i < count; ++i) {
        uint8_t item[kEntry];
        std::memcpy(item, base + i * kEntry, kEntry);
        uint32_t j = i;
        while (j > 0 && BlockHeaderSort(base + (j - 1) * kEntry, item) > 0)
            --j;
        if (j != i) {
            std::memmove(base + (j + 1) * kEntry, base + j * kEntry, (i - j) * kEntry);
            std::memcpy(base + j * kEntry, item, kEntry);
        }
    }
    // The table may have been written through the public members: take the copy from it afresh.
    MirrorRebuild();
}

void ZPoolAllocator::ResetAll()
{
    for (int i = 0; i < s_iNumPoolAllocators; ++i)
        if (s_PoolAllocators[i])
            s_PoolAllocators[i]->Reset(nullptr, 0);
}

void ZPoolAllocator::ReportHighWaterMark() const
{
    if (!StatsOn())
        return;
    unsigned percent = m_lSize ? static_cast<unsigned>(uint64_t(m_lUsed) * 100 / m_lSize) : 0;
    std::fprintf(stderr, "pool %-48s %7u of %7u bytes (%3u%%), %u peak\n", Name(), m_lUsed, m_lSize, percent, m_lPeak);
}

void ZPoolAllocator::ReportHighWaterMarks()
{
    if (!StatsOn())
        return;
    for (int i = 0; i < s_iNumPoolAllocators; ++i)
        if (s_PoolAllocators[i])
            s_PoolAllocators[i]->ReportHighWaterMark();
}

void ZPoolAllocator::CheckAllPools()
{
    if (StatsOn()) {
        ++s_lStatsCalls;
        if (s_lStatsCalls % 300 == 0) {
            std::fprintf(stderr, "pool stats at frame %u:\n", s_lStatsCalls);
            ReportHighWaterMarks();
        }
    }
    for (int i = 0; i < s_iNumPoolAllocators; ++i)
        if (s_PoolAllocators[i])
            s_PoolAllocators[i]->CheckPool();
}
