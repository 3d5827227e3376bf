/*
 * Hands out length-prefixed blocks from a table of free ranges and joins ranges that touch when a
 * block comes back. Records change through AppendRange, SetRange and RemoveRange, which keep each
 * record, its three index entries and the count of odd lengths in step. Alloc cuts a block from
 * the front of the range BestFit picks; Free reads the stored length and looks up neighbours by
 * address. InitIndex must run before any of this.
 */
#include "engine/foundation/zmallocsimple.h"

#include "engine/foundation/fataltrap.h"

#include <cstring>

// With a header of 8, block lengths are multiples of 8, so BestFit can take its short way while
// the owner adds only such lengths.
ZMallocSimpleWithTable<2048> g_ScriptAllocator(8);

namespace {

uint64_t Address(const uint8_t* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

ZMallocSimple::ZMallocSimple(uint32_t capacity, uint32_t headerSize) : m_lHeaderSize(headerSize), m_lCapacity(capacity)
{
    // Four bytes are the least that hold the stored length, and the rounding mask in Alloc works
    // only for a power of two.
    if (headerSize < 4 || (headerSize & (headerSize - 1)) != 0)
        ZFatalTrap("script heap: header size %u is not a power of two of at least 4", headerSize);
}

void ZMallocSimple::InitIndex(ZMallocSimpleIndex::SNode* nodes, uint64_t* bits, ZMallocSimpleAddresses::SCell* cells,
                             uint32_t cellCount)
{
    SViews& v = Views();
    v.m_BySize.Attach(nodes, bits, m_lCapacity);
    v.m_BySize.Clear();
    v.m_ByStart.Attach(cells, cellCount);
    v.m_ByEnd.Attach(cells + cellCount, cellCount);
    v.m_lOddLengths = 0;
}

void ZMallocSimple::Reset()
{
    m_lCount = 0;
    m_lTotal = 0;
    Views().m_BySize.Clear();
    Views().m_ByStart.Clear();
    Views().m_ByEnd.Clear();
    Views().m_lOddLengths = 0;
}

uint32_t ZMallocSimple::AppendRange(uint8_t* start, uint32_t length)
{
    // Callers check for room first. Records fill slots 0 to m_lCount - 1 without holes, so the old
    // count is the next slot.
    uint32_t slot = m_lCount++;
    SFreeLink& link = Links()[slot];
    link.m_pStart = start;
    link.m_lLength = length;
    SViews& v = Views();
    v.m_BySize.Insert(slot, length);
    v.m_ByStart.Insert(Address(start), slot);
    v.m_ByEnd.Insert(Address(start) + length, slot);
    v.m_lOddLengths += (length & 7) != 0;
    return slot;
}

// Removes a record by moving the last record into its slot.
void ZMallocSimple::RemoveRange(uint32_t slot)
{
    SViews& v = Views();
    uint32_t last = --m_lCount;
    SFreeLink& link = Links()[slot];
    // The index entries are found by the record's present start and length, so they go before the
    // record is overwritten.
    v.m_BySize.Erase(slot);
    v.m_ByStart.Erase(Address(link.m_pStart), slot);
    v.m_ByEnd.Erase(Address(link.m_pStart) + link.m_lLength, slot);
    v.m_lOddLengths -= (link.m_lLength & 7) != 0;
    if (slot == last)
        return;
    const SFreeLink& moved = Links()[last];
    v.m_BySize.Erase(last);
    v.m_ByStart.Erase(Address(moved.m_pStart), last);
    v.m_ByEnd.Erase(Address(moved.m_pStart) + moved.m_lLength, last);
    link = moved;
    v.m_BySize.Insert(slot, link.m_lLength);
    v.m_ByStart.Insert(Address(link.m_pStart), slot);
    v.m_ByEnd.Insert(Address(link.m_pStart) + link.m_lLength, slot);
}

void ZMallocSimple::SetRange(uint32_t slot, uint8_t* start, uint32_t length)
{
    SViews& v = Views();
    SFreeLink& link = Links()[slot];
    uint64_t oldEnd = Address(link.m_pStart) + link.m_lLength;
    uint64_t end = Address(start) + length;
    if (length != link.m_lLength) {
        v.m_BySize.Erase(slot);
        v.m_BySize.Insert(slot, length);
        v.m_lOddLengths += ((length & 7) != 0) - ((link.m_lLength & 7) != 0);
    }
    if (start != link.m_pStart) {
        v.m_ByStart.Erase(Address(link.m_pStart), slot);
        v.m_ByStart.Insert(Address(start), slot);
    }
    if (end != oldEnd) {
        v.m_ByEnd.Erase(oldEnd, slot);
        v.m_ByEnd.Insert(end, slot);
    }
    link.m_pStart = start;
    link.m_lLength = length;
}

ZMallocSimple::SFreeLink* ZMallocSimple::AllocFreeLink()
{
    if (m_lCount >= m_lCapacity)
        return nullptr;
    return &Links()[AppendRange(nullptr, 0)];
}

void ZMallocSimple::FreeFreeLink(SFreeLink* link)
{
    RemoveRange(static_cast<uint32_t>(link - Links()));
}

void ZMallocSimple::AddBlock(void* start, uint32_t length)
{
    m_lTotal += length;
    if (m_lCount < m_lCapacity)
        AppendRange(static_cast<uint8_t*>(start), length);
}

// The slot a scan of the table in order picks for a block of `length` bytes: the first range
// that wastes less than 8 bytes, else the first of the ranges that waste least; kNone when no
// range is long enough.
uint32_t ZMallocSimple::BestFit(uint32_t length)
{
    const ZMallocSimpleIndex& bySize = Views().m_BySize;
    uint32_t s = bySize.LowerBound(length, 0);
    if (Views().m_lOddLengths == 0 && (length & 7) == 0)
        return s;  // no other length lies within 8 bytes above this one
    uint32_t first = ZMallocSimpleIndex::kNone;
    // For a length of 32 with a 36-byte range in slot 5 and a 39-byte one in slot 2, the loop
    // visits both and the result is 2, the lower slot, although 36 fits tighter.
    while (s != ZMallocSimpleIndex::kNone && bySize.Key(s) < uint64_t{length} + 8) {
        if (first == ZMallocSimpleIndex::kNone || s < first)
            first = s;  // the lowest slot of this length
        s = bySize.LowerBound(bySize.Key(s) + 1, 0);
    }
    // Without a small-waste range, `s` is already the first slot of the shortest range that fits.
    return first != ZMallocSimpleIndex::kNone ? first : s;
}

void* ZMallocSimple::Alloc(uint32_t size, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    // The size limit keeps the rounding sum below from wrapping.
    if (size == 0 || m_lCount == 0 || size > 0x7FFFFFFFu - 2 * m_lHeaderSize)
        return nullptr;
    // With a header of 8, a request of 20 becomes 35 & ~7 = 32.
    uint32_t length = (size + m_lHeaderSize + m_lHeaderSize - 1) & ~(m_lHeaderSize - 1);
    uint32_t slot = BestFit(length);
    if (slot == ZMallocSimpleIndex::kNone)
        return nullptr;
    SFreeLink& best = Links()[slot];
    uint32_t waste = best.m_lLength - length;
    // A tail under 8 bytes goes with the block: 32 wanted from a range of 36 takes all 36, while a
    // range of 40 leaves 8 free. The stored length includes the tail, so Free gives it back.
    if (waste < 8)
        length += waste;
    uint8_t* block = best.m_pStart;
    std::memcpy(block, &length, sizeof length);
    if (best.m_lLength == length)
        RemoveRange(slot);
    else
        SetRange(slot, block + length, best.m_lLength - length);
    blockStart = block;
    blockEnd = block + length;
    return block + m_lHeaderSize;
}

void ZMallocSimple::Free(void* p)
{
    if (!p)
        return;
    uint8_t* block = static_cast<uint8_t*>(p) - m_lHeaderSize;
    uint32_t length;
    std::memcpy(&length, block, sizeof length);
    // The first range in table order that starts right after the block or ends right before it.
    const SViews& views = Views();
    uint32_t after = views.m_ByStart.FindAbove(Address(block) + length, ZMallocSimpleIndex::kNone);
    uint32_t before = views.m_ByEnd.FindAbove(Address(block), ZMallocSimpleIndex::kNone);
    // kNone is the largest uint32_t, so the smaller value is the lower slot found, or kNone when
    // there is no neighbour.
    uint32_t merged = after < before ? after : before;
    if (merged == ZMallocSimpleIndex::kNone) {
        if (m_lCount < m_lCapacity)
            AppendRange(block, length);
        return;
    }
    SFreeLink& first = Links()[merged];
    uint8_t* start = first.m_pStart + first.m_lLength == block ? first.m_pStart : block;
    uint32_t len = length + first.m_lLength;
    SetRange(merged, start, len);
    // A later range that touches the merged one takes the whole union.
    after = views.m_ByStart.FindAbove(Address(start) + len, merged);
    // The first search took the lower slot, so a neighbour on the other side has a higher one.
    before = views.m_ByEnd.FindAbove(Address(start), merged);
    uint32_t second = after < before ? after : before;
    if (second == ZMallocSimpleIndex::kNone)
        return;
    SFreeLink& other = Links()[second];
    uint8_t* unionStart = other.m_pStart + other.m_lLength == start ? other.m_pStart : start;
    // Freeing 0x1000-0x1020 between slot 1 (0xF00-0x1000) and slot 3 (0x1020-0x1060): slot 1 grows
    // to 0xF00-0x1020, then slot 3 becomes 0xF00-0x1060 and slot 1 is removed. The removal comes
    // last because it may move the record in slot `second`.
    SetRange(second, unionStart, len + other.m_lLength);
    RemoveRange(merged);
}

uint32_t ZMallocSimple::AllocSize(const void* p) const
{
    uint32_t length;
    std::memcpy(&length, static_cast<const uint8_t*>(p) - m_lHeaderSize, sizeof length);
    return length - m_lHeaderSize;
}
