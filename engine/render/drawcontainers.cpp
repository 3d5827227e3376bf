/*
 * Typed arrays and the page allocator run the same ring and free-list code at two levels. When no
 * block in the ring has a free entry, Add asks for a block: for a typed array that is a page,
 * found by Add on the page allocator, which in turn takes super blocks from the pool. Removal goes
 * back the same way, so freeing one entry can return a whole super block. Lists chain their pages
 * from first to last instead. Arrays and lists must give up their pages before the allocator is
 * cleared.
 */
#include "engine/render/drawcontainers.h"

#include "engine/foundation/fataltrap.h"
#include "engine/render/drawbase.h"

#include <cstring>

namespace {

// A free entry keeps the index of the next free one in its first two bytes, where TakeEntry and
// PutEntry also look for it.
uint16_t& FreeLink(void* entry)
{
    return *static_cast<uint16_t*>(entry);
}

}  // namespace

// ---- arrays -------------------------------------------------------------------------------

void* ZOldDrawArrayBase::Add()
{
    ZArrayBlock* block = nullptr;
    if (ZArrayBlock* start = m_pCurrent) {
        ZArrayBlock* b = start;
        do {
            m_pCurrent = b;
            if (HasFreeEntry(b)) {
                block = b;
                break;
            }
            b = NextOf(b);
        } while (b != start);
    }
    const uint32_t size = EntrySize();
    if (!block) {
        block = AllocBlock();
        if (!block)
            return nullptr;
        // For a super block, AllocBlock has just changed m_nOwner, so the tag must be read after
        // that call.
        block->m_nOwner = m_nOwner;
        block->m_nUsed = 0;
        const uint32_t n = GetNrEntriesPerBlock();
        unsigned char* entries = block->Entries();
        // With 24-byte entries a page holds 4,064 / 24 = 169, so entry 0 links to 1 and entry 168
        // ends the chain with 0xFFFF. Where the entries are pages, the link leaves their m_pSuper
        // at bytes 8-15 intact.
        for (uint32_t i = 0; i < n; ++i)
            FreeLink(entries + i * size) = i + 1 < n ? uint16_t(i + 1) : kDrawNoFreeEntry;
        block->m_nFreeHead = 0;
        // TakeEntry prefers the table to the header, so words left by the page's previous user
        // must be replaced before it runs.
        if (SDrawPageWords* w = Words(block))
            *w = SDrawPageWords{block->m_pNext, block->m_pPrev, 0, 0};
        InsertBeforeCurrent(block);
    }
    unsigned char* entry = TakeEntry(block, size);
    InitEntry(entry);
    return entry;
}

void ZOldDrawArrayBase::Remove(void* entry)
{
    ZArrayBlock* block = GetBlock(entry);
    if (HasResourceHeader())
        static_cast<ZOldDrawResource*>(entry)->m_nFlags &= uint8_t(~kDrawFlagAllocated);
    auto* bytes = static_cast<unsigned char*>(entry);
    const uint32_t offset = uint32_t(bytes - block->Entries());
    AfterRemove(block, PutEntry(block, bytes, offset / EntrySize()));
}

void ZOldDrawArrayBase::ReleaseEmptyBlock(ZArrayBlock* block)
{
    // The current block moves on before Unlink clears the links; a lone block is its own neighbour
    // and leaves the ring empty.
    if (block == m_pCurrent) {
        ZArrayBlock* next = NextOf(block);
        m_pCurrent = next != block ? next : nullptr;
    }
    Unlink(block);
    FreeBlock(block);
}

uint32_t ZOldDrawArrayBase::CountNrBlocks()
{
    uint32_t n = 0;
    if (ZArrayBlock* start = m_pCurrent) {
        ZArrayBlock* b = start;
        do {
            ++n;
            b = NextOf(b);
        } while (b != start);
    }
    return n;
}

ZArrayBlock* ZOldDrawArrayBase::AllocBlock()
{
    return m_pSource ? m_pSource->AddPage() : nullptr;
}

void ZOldDrawArrayBase::FreeBlock(ZArrayBlock* block)
{
    m_pSource->RemovePage(block);
}

void ZOldDrawArrayBase::ClearThis()
{
    while (ZArrayBlock* block = m_pCurrent) {
        ZArrayBlock* next = NextOf(block);
        m_pCurrent = next != block ? next : nullptr;
        Unlink(block);
        FreeBlock(block);
    }
    m_iCount = 0;
}

// ---- the page allocator --------------------------------------------------------------------

void* ZOldDrawBaseAllocator::Alloc(uint32_t bytes)
{
    return m_pOwner ? m_pOwner->Alloc(int(bytes), "draw pages", 0) : nullptr;
}

void ZOldDrawBaseAllocator::Free(void* block, uint32_t bytes)
{
    if (m_pOwner)
        m_pOwner->Free(block, int(bytes));
}

ZArrayBlock* ZOldDrawArrayBlocks::AllocBlock()
{
    if (!m_pAllocator)
        return nullptr;
    void* raw = m_pAllocator->Alloc(SuperBlockBytes());
    if (!raw)
        return nullptr;
    // Rounds up to the first page boundary with room for the header before it: raw 0x10010 gives
    // first 0x11000 and a header at 0x10FE0. That is at most 4,127 bytes past raw, within the
    // 0x1020 extra.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(raw) + kDrawPageHeader + kDrawPageSize - 1) &
                            ~uintptr_t(kDrawPageSize - 1);
    // An address below the table's base wraps to a huge page number and traps too.
    if (m_pWords && (first - m_lWordBase) / kDrawPageSize + m_lPagesPerBlock > m_lWordPages)
        ZFatalTrap("draw pages: a super block outside the page word table");
    auto* header = reinterpret_cast<ZArrayBlock*>(first - kDrawPageHeader);
    std::memset(header, 0, sizeof *header);
    header->m_pSuper = static_cast<ZArrayBlock*>(raw);
    ++m_iSuperBlocks;
    m_nOwner = uint8_t(m_iSuperBlocks);
    // GetBlock finds a page's super block through this field, so whoever holds the page must leave
    // it alone.
    for (uint32_t i = 0; i < m_lPagesPerBlock; ++i)
        reinterpret_cast<ZArrayBlock*>(first + i * kDrawPageSize)->m_pSuper = header;
    return header;
}

void ZOldDrawArrayBlocks::FreeBlock(ZArrayBlock* block)
{
    --m_iSuperBlocks;
    m_pAllocator->Free(block->m_pSuper, SuperBlockBytes());
}

// ---- lists ---------------------------------------------------------------------------------

ZOldDrawListBase::iterator& ZOldDrawListBase::iterator::operator++()
{
    if (!m_ppSlot)
        return *this;
    if (m_lIndex + 1 < m_pBlock->ListCount()) {
        ++m_lIndex;
        ++m_ppSlot;
        return *this;
    }
    ZArrayBlock* next = m_pBlock->m_pNext;
    if (next && next->ListCount() != 0) {
        m_pBlock = next;
        m_lIndex = 0;
        m_ppSlot = Slots(next);
    } else {
        m_ppSlot = nullptr;
    }
    return *this;
}

bool ZOldDrawListBase::AddItem(void* item)
{
    ZArrayBlock* last = m_pLast;
    if (!last || last->ListCount() >= kSlotsPerPage) {
        ZArrayBlock* page = m_pSource ? m_pSource->AddPage() : nullptr;
        if (!page)
            return false;
        // The page still has a free link in its first two bytes, which would otherwise read as a
        // slot count.
        page->ListCount() = 0;
        page->m_pNext = nullptr;
        page->m_pPrev = last;
        if (last)
            last->m_pNext = page;
        else
            m_pFirst = page;
        m_pLast = last = page;
    }
    Slots(last)[last->ListCount()++] = item;
    ++m_iCount;
    return true;
}

ZOldDrawListBase::iterator ZOldDrawListBase::begin() const
{
    iterator it;
    if (m_pFirst && m_pFirst->ListCount() != 0) {
        it.m_pBlock = m_pFirst;
        it.m_ppSlot = Slots(m_pFirst);
    }
    return it;
}

void ZOldDrawListBase::RemoveAt(iterator& it)
{
    if (!it.m_ppSlot || !m_pLast)
        ZFatalTrap("draw list: removal at the end of a list");
    ZArrayBlock* last = m_pLast;
    void** lastSlot = &Slots(last)[last->ListCount() - 1];
    *it.m_ppSlot = *lastSlot;
    --last->ListCount();
    // If the removed item was itself the last, the iterator becomes the end; otherwise its slot
    // now holds the moved item, which a loop must look at before advancing.
    if (it.m_ppSlot == lastSlot)
        it = iterator();
    if (last->ListCount() == 0) {
        m_pLast = last->m_pPrev;
        if (m_pLast)
            m_pLast->m_pNext = nullptr;
        else
            m_pFirst = nullptr;
        m_pSource->RemovePage(last);
    }
    --m_iCount;
}

void ZOldDrawListBase::ClearList()
{
    ZArrayBlock* block = m_pFirst;
    while (block) {
        // Read first, since RemovePage may return the memory the page lies in to the pool.
        ZArrayBlock* next = block->m_pNext;
        m_pSource->RemovePage(block);
        block = next;
    }
    m_iCount = 0;
    m_pFirst = m_pLast = nullptr;
}
