// The render core's containers. Every draw and view entry lives in a 4,096-byte page taken from
// a page allocator fed by the draw database's pool, so the page (and with it the owner) of an
// entry is found by masking its address:
//   ZOldDrawArray<T>      typed entries in pages, each page with its own free list
//   ZOldDrawArrayBlocks   the page allocator: an array whose entries are pages and whose blocks
//                         are super blocks of 16 pages from the pool
//   ZOldDrawList<T>       pointers in pages (508 a page), unordered, constant-time removal
//   ZOldDrawSortList<N>   a fixed array of sort entries kept in key order
#pragma once

#include "engine/render/drawresource.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

constexpr uint32_t kDrawPageSize = 4096;
constexpr uint32_t kDrawPageHeader = 32;
constexpr uint16_t kDrawNoFreeEntry = 0xFFFF;

// The header of a page (or of a super block). Entries follow at byte 32.
struct ZArrayBlock {
    uint8_t m_nUsed;            // entries in use (arrays)
    uint8_t m_nOwner;           // owner tag of the array (arrays)
    uint16_t m_nFreeHead;       // first free entry, 0xFFFF when full (arrays)
    uint32_t m_lReserved;
    ZArrayBlock* m_pSuper;      // the super block the page came from (written by the page allocator)
    ZArrayBlock* m_pNext;
    ZArrayBlock* m_pPrev;

    unsigned char* Entries() { return reinterpret_cast<unsigned char*>(this) + kDrawPageHeader; }
    // A list page keeps its filled-slot count in its first 32-bit word.
    uint32_t& ListCount() { return *reinterpret_cast<uint32_t*>(this); }
};
static_assert(sizeof(ZArrayBlock) == kDrawPageHeader);

inline ZArrayBlock* DrawPageOf(const void* entry)
{
    return reinterpret_cast<ZArrayBlock*>(reinterpret_cast<uintptr_t>(entry) & ~uintptr_t(kDrawPageSize - 1));
}

// A page's array words (ring links, free-list head, use count) kept again in a dense table of the
// page allocator: every page header sits on a 4,096-byte boundary, so the headers share a few
// cache sets and evict each other when entries come and go at random across many pages. Adding
// and removing read the words from the table; every change is written to the header as well,
// so the header stays exact.
struct SDrawPageWords {
    ZArrayBlock* m_pNext;
    ZArrayBlock* m_pPrev;
    uint16_t m_nFreeHead;
    uint8_t m_nUsed;
};

class ZOldDrawArrayBlocks;

// The untyped core of ZOldDrawArray: blocks in a ring, entries of one size.
class ZOldDrawArrayBase {
public:
    ZOldDrawArrayBase(ZOldDrawArrayBlocks* source, uint8_t owner) : m_pSource(source), m_nOwner(owner) {}
    virtual ~ZOldDrawArrayBase() = default;
    ZOldDrawArrayBase(const ZOldDrawArrayBase&) = delete;
    ZOldDrawArrayBase& operator=(const ZOldDrawArrayBase&) = delete;

    virtual uint32_t EntrySize() const = 0;
    // A free entry, initialised for its type; null when no block can be had.
    virtual void* Add();
    virtual void Remove(void* entry);
    virtual uint8_t GetEntryArrayIndex(const void* entry) { return GetBlock(entry)->m_nOwner; }
    virtual void Clear() { ClearThis(); }
    virtual uint32_t AllocatedSize() { return CountNrBlocks() * kDrawPageSize; }
    virtual uint32_t CountNrBlocks();
    virtual uint32_t GetNrEntriesPerBlock() const { return (kDrawPageSize - kDrawPageHeader) / EntrySize(); }
    virtual ZArrayBlock* GetBlock(const void* entry) { return DrawPageOf(entry); }
    virtual ZArrayBlock* AllocBlock();
    virtual void FreeBlock(ZArrayBlock* block);

    // Gives every block back; the entries are not visited.
    void ClearThis();
    int32_t Count() const { return m_iCount; }
    ZArrayBlock* CurrentBlock() const { return m_pCurrent; }
    uint8_t Owner() const { return m_nOwner; }

protected:
    // Sets up an entry just taken from a free list.
    virtual void InitEntry(void* /*entry*/) {}
    // Whether entries begin with the resource header (Remove clears their allocated flag).
    virtual bool HasResourceHeader() const { return false; }

    // The table words of an array page (null outside the table, and for the page allocator's
    // own super blocks).
    inline SDrawPageWords* Words(const ZArrayBlock* block) const;
    // The page allocator's table when it has one: then every page it hands out has words in it.
    inline SDrawPageWords* WordTable() const;
    inline uintptr_t WordIndex(const ZArrayBlock* block) const;
    inline uintptr_t WordBase() const;
    ZArrayBlock* NextOf(const ZArrayBlock* block) const
    {
        const SDrawPageWords* w = Words(block);
        return w ? w->m_pNext : block->m_pNext;
    }
    ZArrayBlock* PrevOf(const ZArrayBlock* block) const
    {
        const SDrawPageWords* w = Words(block);
        return w ? w->m_pPrev : block->m_pPrev;
    }
    void SetNext(ZArrayBlock* block, ZArrayBlock* next)
    {
        block->m_pNext = next;
        if (SDrawPageWords* w = Words(block))
            w->m_pNext = next;
    }
    void SetPrev(ZArrayBlock* block, ZArrayBlock* prev)
    {
        block->m_pPrev = prev;
        if (SDrawPageWords* w = Words(block))
            w->m_pPrev = prev;
    }
    bool HasFreeEntry(const ZArrayBlock* block) const
    {
        const SDrawPageWords* w = Words(block);
        return (w ? w->m_nFreeHead : block->m_nFreeHead) != kDrawNoFreeEntry;
    }
    // Takes the entry at the head of a block's free list (the block has one).
    unsigned char* TakeEntry(ZArrayBlock* block, uint32_t size)
    {
        SDrawPageWords* w = Words(block);
        const uint16_t head = w ? w->m_nFreeHead : block->m_nFreeHead;
        unsigned char* entry = block->Entries() + uint32_t(head) * size;
        const uint16_t next = *reinterpret_cast<uint16_t*>(entry);
        const uint8_t used = uint8_t((w ? w->m_nUsed : block->m_nUsed) + 1);
        block->m_nFreeHead = next;
        block->m_nUsed = used;
        if (w) {
            w->m_nFreeHead = next;
            w->m_nUsed = used;
        }
        ++m_iCount;
        return entry;
    }
    // Puts entry `index` at the head of its block's free list; answers the block's use count.
    uint8_t PutEntry(ZArrayBlock* block, unsigned char* entry, uint32_t index)
    {
        SDrawPageWords* w = Words(block);
        const uint8_t used = uint8_t((w ? w->m_nUsed : block->m_nUsed) - 1);
        *reinterpret_cast<uint16_t*>(entry) = w ? w->m_nFreeHead : block->m_nFreeHead;
        block->m_nUsed = used;
        block->m_nFreeHead = uint16_t(index);
        if (w) {
            w->m_nUsed = used;
            w->m_nFreeHead = uint16_t(index);
        }
        --m_iCount;
        return used;
    }

    // The block of an entry just freed: made current while it still holds entries (so the next
    // Add fills it first), otherwise given back.
    void AfterRemove(ZArrayBlock* block, uint8_t used)
    {
        if (used != 0) {
            if (block != m_pCurrent) {
                Unlink(block);
                InsertBeforeCurrent(block);
            }
            return;
        }
        ReleaseEmptyBlock(block);
    }
    void ReleaseEmptyBlock(ZArrayBlock* block);
    void Unlink(ZArrayBlock* block)
    {
        ZArrayBlock* next = NextOf(block);
        if (next == block) {
            SetNext(block, nullptr);
            SetPrev(block, nullptr);
            return;
        }
        ZArrayBlock* prev = PrevOf(block);
        SetNext(prev, next);
        SetPrev(next, prev);
        SetNext(block, nullptr);
        SetPrev(block, nullptr);
    }
    void InsertBeforeCurrent(ZArrayBlock* block)
    {
        ZArrayBlock* current = m_pCurrent;
        if (!current) {
            SetNext(block, block);
            SetPrev(block, block);
        } else {
            ZArrayBlock* last = PrevOf(current);
            SetNext(block, current);
            SetPrev(block, last);
            SetNext(last, block);
            SetPrev(current, block);
        }
        m_pCurrent = block;
    }

    int32_t m_iCount = 0;
    ZOldDrawArrayBlocks* m_pSource;
    ZArrayBlock* m_pCurrent = nullptr;
    uint8_t m_nOwner;
};

// Typed entries. Entries with the resource header are constructed afresh when handed out
// (header: frame 0, the type's kind, flags 0x12, not queued; every other field zero); other
// entry types are handed out as they are.
template <class T>
class ZOldDrawArray : public ZOldDrawArrayBase {
public:
    static constexpr uint32_t kEntrySize = sizeof(T);
    static constexpr uint32_t kPerBlock = (kDrawPageSize - kDrawPageHeader) / sizeof(T);
    static_assert(kPerBlock >= 1 && sizeof(T) >= 2);

    using ZOldDrawArrayBase::ZOldDrawArrayBase;
    ~ZOldDrawArray() override { ClearThis(); }

    uint32_t EntrySize() const override { return kEntrySize; }
    // Add and Remove for this type, without the virtual calls on their common path.
    T* AddEntry()
    {
        ZArrayBlock* block = m_pCurrent;
        if (SDrawPageWords* table = WordTable(); table && block) {
            SDrawPageWords& w = table[WordIndex(block)];
            const uint16_t head = w.m_nFreeHead;
            if (head != kDrawNoFreeEntry) {
                unsigned char* entry = block->Entries() + uint32_t(head) * kEntrySize;
                const uint16_t next = *reinterpret_cast<uint16_t*>(entry);
                const uint8_t used = uint8_t(w.m_nUsed + 1);
                ++m_iCount;
                w.m_nFreeHead = next;
                w.m_nUsed = used;
                block->m_nFreeHead = next;
                block->m_nUsed = used;
                Initialise(entry);
                return reinterpret_cast<T*>(entry);
            }
        }
        if (!block || !HasFreeEntry(block))
            return static_cast<T*>(Add());
        unsigned char* entry = TakeEntry(block, kEntrySize);
        Initialise(entry);
        return reinterpret_cast<T*>(entry);
    }
    void RemoveEntry(T* entry)
    {
        ZArrayBlock* block = DrawPageOf(entry);
        auto* bytes = reinterpret_cast<unsigned char*>(entry);
        const uint32_t index = uint32_t(bytes - block->Entries()) / kEntrySize;
        SDrawPageWords* table = WordTable();
        if (!table) {
            if constexpr (std::is_base_of_v<ZOldDrawResource, T>)
                entry->m_nFlags &= uint8_t(~kDrawFlagAllocated);
            AfterRemove(block, PutEntry(block, bytes, index));
            return;
        }
        // The same steps as PutEntry and AfterRemove with the words read from the table: the
        // reads first, as byte stores may alias anything.
        const uintptr_t base = WordBase();
        auto words = [table, base](const ZArrayBlock* b) -> SDrawPageWords& {
            return table[(reinterpret_cast<uintptr_t>(b) - base) >> 12];
        };
        SDrawPageWords& w = words(block);
        const uint8_t used = uint8_t(w.m_nUsed - 1);
        const uint16_t head = w.m_nFreeHead;
        ZArrayBlock* const current = m_pCurrent;
        // The headers written below are fetched together rather than one store after another.
        __builtin_prefetch(block, 1);
        if (used != 0 && block != current) {
            __builtin_prefetch(w.m_pNext, 1);
            __builtin_prefetch(w.m_pPrev, 1);
        }
        --m_iCount;
        if constexpr (std::is_base_of_v<ZOldDrawResource, T>)
            entry->m_nFlags &= uint8_t(~kDrawFlagAllocated);
        *reinterpret_cast<uint16_t*>(bytes) = head;
        w.m_nUsed = used;
        w.m_nFreeHead = uint16_t(index);
        block->m_nUsed = used;
        block->m_nFreeHead = uint16_t(index);
        if (used == 0) {
            ReleaseEmptyBlock(block);
            return;
        }
        if (block == current)
            return;
        // Unlinked (the ring holds the current block as well, so the block has neighbours) ...
        ZArrayBlock* const next = w.m_pNext;
        ZArrayBlock* const prev = w.m_pPrev;
        SDrawPageWords& wc = words(current);
        SDrawPageWords& wn = words(next);
        SDrawPageWords& wp = words(prev);
        wp.m_pNext = next;
        wn.m_pPrev = prev;
        prev->m_pNext = next;
        next->m_pPrev = prev;
        // ... and inserted just before the current block, which it becomes.
        ZArrayBlock* const last = wc.m_pPrev;
        SDrawPageWords& wl = words(last);
        w.m_pNext = current;
        w.m_pPrev = last;
        wl.m_pNext = block;
        wc.m_pPrev = block;
        block->m_pNext = current;
        block->m_pPrev = last;
        last->m_pNext = block;
        current->m_pPrev = block;
        m_pCurrent = block;
    }

protected:
    static void Initialise(void* entry)
    {
        if constexpr (std::is_base_of_v<ZOldDrawResource, T>)
            ::new (entry) T();
    }
    void InitEntry(void* entry) override { Initialise(entry); }
    bool HasResourceHeader() const override { return std::is_base_of_v<ZOldDrawResource, T>; }
};

// The draw database's allocator object of the page allocator: super blocks from its pool.
class IDraw;
struct ZOldDrawBaseAllocator {
    void Set(IDraw* owner, uint32_t superBlockBytes, int32_t held)
    {
        m_pOwner = owner;
        m_lSuperBlockBytes = superBlockBytes;
        m_iHeld = held;
    }
    void* Alloc(uint32_t bytes);
    void Free(void* block, uint32_t bytes);

    IDraw* m_pOwner = nullptr;
    uint32_t m_lSuperBlockBytes = 0;
    int32_t m_iHeld = 1;
};

// The page allocator: entries are pages, blocks are super blocks of m_lPagesPerBlock pages.
// A super block is a raw allocation of pages × 4,096 + 0x1020 bytes; its header lies just
// before the first 4,096-aligned address at or after raw + 32 and keeps the raw address at
// bytes 8-15; every page keeps the header's address there.
class ZOldDrawArrayBlocks : public ZOldDrawArrayBase {
public:
    static constexpr uint32_t kSuperBlockExtra = 0x1020;

    ZOldDrawArrayBlocks(ZOldDrawBaseAllocator* allocator, uint32_t pagesPerBlock)
        : ZOldDrawArrayBase(nullptr, 0), m_pAllocator(allocator), m_lPagesPerBlock(pagesPerBlock)
    {
    }
    ~ZOldDrawArrayBlocks() override { ClearThis(); }

    uint32_t EntrySize() const override { return kDrawPageSize; }
    uint32_t GetNrEntriesPerBlock() const override { return m_lPagesPerBlock; }
    ZArrayBlock* GetBlock(const void* page) override { return DrawPageOf(page)->m_pSuper; }
    ZArrayBlock* AllocBlock() override;
    void FreeBlock(ZArrayBlock* block) override;
    uint32_t SuperBlockBytes() const { return m_lPagesPerBlock * kDrawPageSize + kSuperBlockExtra; }

    ZArrayBlock* AddPage() { return static_cast<ZArrayBlock*>(Add()); }
    void RemovePage(ZArrayBlock* page) { Remove(page); }

    // Array pages in the `pages` × 4,096 bytes from `base` keep their words in `table` too (one
    // entry per 4,096 bytes from base); a null table leaves every page to its header alone. Set
    // only while no array holds a page; super blocks outside the range are a fatal error.
    void SetWordTable(const void* base, uint32_t pages, SDrawPageWords* table)
    {
        m_lWordBase = reinterpret_cast<uintptr_t>(base);
        m_lWordPages = table ? pages : 0;
        m_pWords = table;
    }
    SDrawPageWords* WordsOf(const ZArrayBlock* page) const
    {
        const uintptr_t i = (reinterpret_cast<uintptr_t>(page) - m_lWordBase) >> 12;
        return i < m_lWordPages ? m_pWords + i : nullptr;
    }

    ZOldDrawBaseAllocator* m_pAllocator;
    int32_t m_iSuperBlocks = 0;
    uint32_t m_lPagesPerBlock;
    uintptr_t m_lWordBase = 0;
    uintptr_t m_lWordPages = 0;
    SDrawPageWords* m_pWords = nullptr;
};

inline SDrawPageWords* ZOldDrawArrayBase::Words(const ZArrayBlock* block) const
{
    return m_pSource ? m_pSource->WordsOf(block) : nullptr;
}

inline SDrawPageWords* ZOldDrawArrayBase::WordTable() const
{
    return m_pSource ? m_pSource->m_pWords : nullptr;
}

inline uintptr_t ZOldDrawArrayBase::WordBase() const
{
    return m_pSource->m_lWordBase;
}

inline uintptr_t ZOldDrawArrayBase::WordIndex(const ZArrayBlock* block) const
{
    return (reinterpret_cast<uintptr_t>(block) - m_pSource->m_lWordBase) >> 12;
}

// Pointers in pages: 508 a page after the header, order not kept on removal.
class ZOldDrawListBase {
public:
    static constexpr uint32_t kSlotsPerPage = (kDrawPageSize - kDrawPageHeader) / sizeof(void*);

    struct iterator {
        void** m_ppSlot = nullptr;      // null at the end
        uint32_t m_lIndex = 0;
        ZArrayBlock* m_pBlock = nullptr;

        explicit operator bool() const { return m_ppSlot != nullptr; }
        iterator& operator++();
    };

    explicit ZOldDrawListBase(ZOldDrawArrayBlocks* source) : m_pSource(source) {}
    virtual ~ZOldDrawListBase() { ClearList(); }
    ZOldDrawListBase(const ZOldDrawListBase&) = delete;
    ZOldDrawListBase& operator=(const ZOldDrawListBase&) = delete;

    virtual void Clear() { ClearList(); }
    // False when the list needs a page and none can be had.
    bool AddItem(void* item);
    iterator begin() const;
    // The last item moves into the iterator's slot; the iterator is not advanced.
    void RemoveAt(iterator& it);
    int32_t Count() const { return m_iCount; }
    ZArrayBlock* FirstBlock() const { return m_pFirst; }

protected:
    void ClearList();
    static void** Slots(ZArrayBlock* block) { return reinterpret_cast<void**>(block->Entries()); }

    int32_t m_iCount = 0;
    ZOldDrawArrayBlocks* m_pSource;
    ZArrayBlock* m_pFirst = nullptr;
    ZArrayBlock* m_pLast = nullptr;
};

template <class T>
class ZOldDrawList : public ZOldDrawListBase {
public:
    static_assert(std::is_pointer_v<T>);
    using ZOldDrawListBase::ZOldDrawListBase;

    bool Add(T item) { return AddItem(const_cast<void*>(static_cast<const void*>(item))); }
    void Remove(iterator& it) { RemoveAt(it); }
    static T Item(const iterator& it) { return static_cast<T>(*it.m_ppSlot); }
};

// A sort entry: the key (bits 24-27 the draw id list index, 0 standing for list 15) and the
// prim-instance view entry.
struct ZPrimInstViewEntry;
struct SDrawSortEntry {
    uint32_t m_lKey;
    ZPrimInstViewEntry* m_pEntry;
};
static_assert(sizeof(SDrawSortEntry) == 16);

class ZOldViewBase;
struct ZOldDrawInfo;

class ZOldDrawSortListBase {
public:
    virtual ~ZOldDrawSortListBase() = default;
    virtual SDrawSortEntry* Entries() = 0;
    virtual SDrawSortEntry* EntriesEnd() { return Entries() + m_lCount; }
    virtual uint32_t GetSize() const = 0;

    // Keeps the list sorted as prim instances come and go: drops the entries whose instance left
    // the list (re-entering the ones marked for it through the view), adds the new entries (their
    // array is sorted in place and must have room for the re-entered ones) and merges, new
    // before existing on equal keys. Entries beyond the capacity are dropped with a log line.
    void UpdatePrimInstanceEnters(SDrawSortEntry* newEntries, uint32_t count, uint32_t newCapacity,
                                  ZOldViewBase* view);
    void GetDrawInfo(ZOldDrawInfo* info);
    // qsort order by key: -1, 0 or 1.
    static int CompareEnters(const void* a, const void* b);

    uint32_t m_lCount = 0;
};

template <uint32_t N>
class ZOldDrawSortList : public ZOldDrawSortListBase {
public:
    static_assert(N == 256 || N == 768 || N == 4096);
    SDrawSortEntry* Entries() override { return m_aEntries; }
    uint32_t GetSize() const override { return N; }

    SDrawSortEntry m_aEntries[N];
};
