#include "engine/foundation/zmalloc.h"

#include "engine/foundation/asanmark.h"
#include "engine/foundation/fataltrap.h"

#include <cstdio>
#include <cstring>
#include <new>

ZMalloc* ZMalloc::s_pInstance = nullptr;

namespace {

constexpr uint32_t kHeader = sizeof(SMallocFreeHeader);
constexpr size_t kMaxRequest = 0x7FFFFF00u;
bool s_bWarnedOverflow = false;

}  // namespace

void ZMallocTree::CopyData(SBinTreeNode* dst, SBinTreeNode* src)
{
    reinterpret_cast<SMallocBin*>(dst)->m_pHead = reinterpret_cast<SMallocBin*>(src)->m_pHead;
}

ZMalloc::ZMalloc()
{
    Reset();
}

void ZMalloc::Reset()
{
    m_lBytesInUse = 0;
    m_nCachedBins = 0;
    m_Tree.~ZMallocTree();
    ::new (&m_Tree) ZMallocTree();
    m_lTotalBlockBytes = 0;
    m_bHighDirection = 0;
    for (int i = 0; i < kBinStore; ++i)
        m_pUnusedBins[i] = &m_BinStore[kBinStore - 1 - i];
    m_nUnusedBins = kBinStore;
    m_pOverflow = nullptr;
    m_nBins = 0;
    m_nSmallTreeBins = 0;
    m_lExactSummary = 0;
    std::memset(m_lExactWords, 0, sizeof m_lExactWords);
    std::memset(m_pExactHeads, 0, sizeof m_pExactHeads);
    s_pInstance = this;
}

inline int ZMalloc::FindExact(uint32_t from) const
{
    if (from >= kExactSizes)
        return -1;
    uint32_t w = from >> 6;
    uint64_t bits = m_lExactWords[w] & (~uint64_t(0) << (from & 63));
    if (!bits) {
        uint64_t words = w + 1 < 64 ? m_lExactSummary & (~uint64_t(0) << (w + 1)) : 0;
        if (!words)
            return -1;
        w = static_cast<uint32_t>(__builtin_ctzll(words));
        bits = m_lExactWords[w];
    }
    return static_cast<int>((w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits)));
}

inline void ZMalloc::SetExact(uint32_t index)
{
    m_lExactWords[index >> 6] |= uint64_t(1) << (index & 63);
    m_lExactSummary |= uint64_t(1) << (index >> 6);
}

inline void ZMalloc::ClearExact(uint32_t index)
{
    uint64_t& word = m_lExactWords[index >> 6];
    word &= ~(uint64_t(1) << (index & 63));
    if (!word)
        m_lExactSummary &= ~(uint64_t(1) << (index >> 6));
}

inline SMallocFreeHeader* ZMalloc::NextChunk(SMallocFreeHeader* h)
{
    int32_t size = h->m_lSize < 0 ? -h->m_lSize : h->m_lSize;
    return reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + size);
}

SMallocBin* ZMalloc::TakeBin()
{
    if (m_nCachedBins)
        return m_pCachedBins[--m_nCachedBins];
    if (m_nUnusedBins)
        return m_pUnusedBins[--m_nUnusedBins];
    return nullptr;
}

void ZMalloc::RetireBin(SMallocBin* bin)
{
    if (m_nCachedBins < kBinCache)
        m_pCachedBins[m_nCachedBins++] = bin;
    else
        m_pUnusedBins[m_nUnusedBins++] = bin;
}

__attribute__((noinline)) void ZMalloc::AddHeaderToBin(SMallocFreeHeader* h, uint32_t size)
{
    SMallocFreeHeader** head = nullptr;
    if (IsExact(size)) {
        SMallocFreeHeader** exact = &m_pExactHeads[size >> 4];
        if (*exact) {
            head = exact;
        } else if (m_nBins < kBinStore) {
            ++m_nBins;
            SetExact(size >> 4);
            head = exact;
        }
    } else {
        int key = static_cast<int>(size + kHeader);
        SBinTreeNode* node = m_Tree.Search(key);
        if (node) {
            head = &BinOf(node)->m_pHead;
        } else if (m_nBins < kBinStore) {
            SMallocBin* bin = TakeBin();
            if (!bin)
                ZFatalTrap("heap: no bin record for %d bins", m_nBins);
            ++m_nBins;
            if (size < 16 * kExactSizes)
                ++m_nSmallTreeBins;
            bin->m_Node.m_iKey = key;
            bin->m_pHead = nullptr;
            m_Tree.Insert(&bin->m_Node);
            head = &bin->m_pHead;
        }
    }
    if (!head) {
        if (!s_bWarnedOverflow) {
            s_bWarnedOverflow = true;
            std::fprintf(stderr, "heap: more than %d free chunk sizes, the rest are kept on a slower list\n", kBinStore);
        }
        head = &m_pOverflow;
    }
    Links(h).m_pPrev = nullptr;
    Links(h).m_pNext = *head;
    if (*head)
        Links(*head).m_pPrev = h;
    *head = h;
}

__attribute__((noinline)) void ZMalloc::RemoveFreeHeaderFromBins(SMallocFreeHeader* h, uint32_t size, SMallocBin* bin)
{
    SMallocFreeHeader* prev = Links(h).m_pPrev;
    SMallocFreeHeader* next = Links(h).m_pNext;
    if (next)
        Links(next).m_pPrev = prev;
    if (prev) {
        Links(prev).m_pNext = next;
        return;
    }
    // The chunk heads its list: the list of its size's bin, or the overflow list.
    if (IsExact(size)) {
        if (m_pExactHeads[size >> 4] == h) {
            m_pExactHeads[size >> 4] = next;
            if (!next) {
                ClearExact(size >> 4);
                --m_nBins;
            }
            return;
        }
    } else {
        SBinTreeNode* node = bin ? &bin->m_Node : m_Tree.Search(static_cast<int>(size + kHeader));
        if (node && BinOf(node)->m_pHead == h) {
            BinOf(node)->m_pHead = next;
            if (!next) {
                RetireBin(BinOf(m_Tree.Delete(node)));
                --m_nBins;
                if (size < 16 * kExactSizes)
                    --m_nSmallTreeBins;
            }
            return;
        }
    }
    if (m_pOverflow == h) {
        m_pOverflow = next;
        return;
    }
    ZFatalTrap("heap: free chunk %p is in no list", static_cast<void*>(h));
}

// The common cases of the two above, kept small enough to inline: a chunk of a table size that
// heads its list or has a list predecessor, a table list that exists or a bin left for it.
inline void ZMalloc::AddFree(SMallocFreeHeader* h, uint32_t size)
{
    if (IsExact(size)) {
        uint32_t index = size >> 4;
        SMallocFreeHeader* old = m_pExactHeads[index];
        if (old) {
            Links(old).m_pPrev = h;
        } else if (m_nBins < kBinStore) {
            ++m_nBins;
            SetExact(index);
        } else {
            AddHeaderToBin(h, size);
            return;
        }
        Links(h).m_pPrev = nullptr;
        Links(h).m_pNext = old;
        m_pExactHeads[index] = h;
        return;
    }
    AddHeaderToBin(h, size);
}

inline void ZMalloc::RemoveFree(SMallocFreeHeader* h, uint32_t size)
{
    if (IsExact(size)) {
        SMallocFreeHeader* prev = Links(h).m_pPrev;
        SMallocFreeHeader* next = Links(h).m_pNext;
        if (prev) {
            if (next)
                Links(next).m_pPrev = prev;
            Links(prev).m_pNext = next;
            return;
        }
        uint32_t index = size >> 4;
        if (m_pExactHeads[index] == h) {
            m_pExactHeads[index] = next;
            if (next) {
                Links(next).m_pPrev = nullptr;
            } else {
                ClearExact(index);
                --m_nBins;
            }
            return;
        }
    }
    RemoveFreeHeaderFromBins(h, size);
}

SMallocFreeHeader* ZMalloc::BestInOverflow(uint32_t chunkBytes)
{
    SMallocFreeHeader* best = nullptr;
    for (SMallocFreeHeader* h = m_pOverflow; h; h = Links(h).m_pNext)
        if (static_cast<uint32_t>(h->m_lSize) + kHeader >= chunkBytes && (!best || h->m_lSize < best->m_lSize))
            best = h;
    return best;
}

inline SMallocFreeHeader* ZMalloc::BestInBins(uint32_t data, SMallocBin*& bin)
{
    bin = nullptr;
    SMallocFreeHeader* best = nullptr;
    int exact = FindExact((data + 15) >> 4);
    if (exact >= 0) {
        best = m_pExactHeads[exact];
        // Every tree bin is larger than any size of the table.
        if (!m_nSmallTreeBins)
            return best;
    }
    if (!m_Tree.IsEmpty() && data <= static_cast<uint32_t>(INT32_MAX) - kHeader) {
        SBinTreeNode* node = m_Tree.SearchLargerOrSame(static_cast<int>(data + kHeader));
        if (node && (!best || node->m_iKey - static_cast<int>(kHeader) < best->m_lSize)) {
            bin = BinOf(node);
            best = bin->m_pHead;
        }
    }
    return best;
}

SMallocBin* ZMalloc::GetFreeBin(uint32_t size)
{
    if (size > static_cast<uint32_t>(INT32_MAX) - kHeader)
        return nullptr;
    SMallocBin* bin;
    SMallocFreeHeader* h = BestInBins(size, bin);
    if (!h || bin)
        return bin;
    m_ExactAnswer.m_Node.m_iKey = h->m_lSize + static_cast<int>(kHeader);
    m_ExactAnswer.m_pHead = h;
    return &m_ExactAnswer;
}

uint32_t ZMalloc::GetLargestFreeBlockSize()
{
    uint32_t largest = 0;
    if (!m_Tree.IsEmpty())
        largest = static_cast<uint32_t>(m_Tree.Maximum(m_Tree.Root())->m_iKey);
    if (m_lExactSummary) {
        uint32_t w = 63 - static_cast<uint32_t>(__builtin_clzll(m_lExactSummary));
        uint32_t index = (w << 6) + 63 - static_cast<uint32_t>(__builtin_clzll(m_lExactWords[w]));
        if (index * 16 + kHeader > largest)
            largest = index * 16 + kHeader;
    }
    for (SMallocFreeHeader* h = m_pOverflow; h; h = Links(h).m_pNext)
        if (static_cast<uint32_t>(h->m_lSize) + kHeader > largest)
            largest = static_cast<uint32_t>(h->m_lSize) + kHeader;
    return largest;
}

int ZMalloc::SetAllocDirection(int direction)
{
    int previous = m_bHighDirection;
    m_bHighDirection = direction == 1;
    return previous;
}

void ZMalloc::AddBlock(void* start, uint32_t length)
{
    if (start && length >= kBlockOverhead + 32 && length <= 0x7FFFFFF0u) {
        KVN_ASAN_UNPOISON(start, length);   // an earlier heap's array marks (asanmark.h)
        std::memset(start, 0, length);
    }
    AddClearedBlock(start, length);
}

// Chunks are laid out over the block's length rounded down to 16 bytes; the last 1-15 bytes of
// an uneven block stay unused. A chunk reaching into them would have an uneven size: cutting it
// could leave a free chunk of 9-15 bytes, too short for its two list links (they would overwrite
// the header behind it), and chunks cut from its end would not be 16-byte aligned.
static uint32_t ChunkedLength(uint32_t length)
{
    return length & ~15u;
}

void ZMalloc::AddClearedBlock(void* start, uint32_t length)
{
    uint8_t* b = static_cast<uint8_t*>(start);
    uint32_t chunked = ChunkedLength(length);
    if (!b || chunked < kBlockOverhead + 32 || length > 0x7FFFFFF0u)
        ZFatalTrap("heap: cannot manage a block of %u bytes at %p", length, start);
    m_lTotalBlockBytes += length;
    std::memcpy(b + 16, &length, sizeof length);
    auto* first = reinterpret_cast<SMallocFreeHeader*>(b + 32);
    first->m_lSize = static_cast<int32_t>(chunked - kBlockOverhead);
    auto* end = reinterpret_cast<SMallocFreeHeader*>(b + chunked - kHeader);
    end->m_lPrevSize = first->m_lSize;
    AddFree(first, static_cast<uint32_t>(first->m_lSize));
}

void ZMalloc::RemoveBlock(void* start)
{
    uint8_t* b = static_cast<uint8_t*>(start);
    uint32_t length;
    std::memcpy(&length, b + 16, sizeof length);
    auto* first = reinterpret_cast<SMallocFreeHeader*>(b + 32);
    if (first->m_lSize != static_cast<int32_t>(ChunkedLength(length) - kBlockOverhead))
        ZFatalTrap("heap: block %p is still in use", start);
    m_lTotalBlockBytes -= length;
    RemoveFreeHeaderFromBins(first, static_cast<uint32_t>(first->m_lSize));
}

// Whether a tree node's key can become `key` while the node keeps its place in key order: no
// other key lies between the two.
bool ZMalloc::KeyFits(SBinTreeNode* node, int key) const
{
    SBinTreeNode* nil = m_Tree.Nil();
    SBinTreeNode* x = node;
    if (key < node->m_iKey) {
        if (x->m_pLeft != nil) {
            for (x = x->m_pLeft; x->m_pRight != nil;)
                x = x->m_pRight;
            return x->m_iKey < key;
        }
        SBinTreeNode* parent = x->m_pParent;
        for (; parent != nil && x == parent->m_pLeft; parent = parent->m_pParent)
            x = parent;
        return parent == nil || parent->m_iKey < key;
    }
    if (x->m_pRight != nil) {
        for (x = x->m_pRight; x->m_pLeft != nil;)
            x = x->m_pLeft;
        return x->m_iKey > key;
    }
    SBinTreeNode* parent = x->m_pParent;
    for (; parent != nil && x == parent->m_pRight; parent = parent->m_pParent)
        x = parent;
    return parent == nil || parent->m_iKey > key;
}

// A tree bin whose only chunk leaves it takes the free chunk h of `size` bytes instead, when
// that size belongs in the tree and no other bin lies between the two keys: the same bins and
// lists as emptying the bin and adding h, without taking the node out of the tree and putting
// one back (the largest free chunk moves this way at every cut from it and merge into it).
bool ZMalloc::Rekey(SMallocBin* bin, SMallocFreeHeader* h, uint32_t size)
{
    int key = static_cast<int>(size + kHeader);
    if (IsExact(size) || !KeyFits(&bin->m_Node, key))
        return false;
    m_nSmallTreeBins += static_cast<int>(size < 16 * kExactSizes) -
                        static_cast<int>(static_cast<uint32_t>(bin->m_Node.m_iKey) - kHeader < 16 * kExactSizes);
    bin->m_Node.m_iKey = key;
    bin->m_pHead = h;
    Links(h).m_pPrev = nullptr;
    Links(h).m_pNext = nullptr;
    return true;
}

// The tree bin whose list holds the free chunk h of `size` bytes and nothing else, or null.
SMallocBin* ZMalloc::AloneInTree(SMallocFreeHeader* h, uint32_t size)
{
    if (IsExact(size) || Links(h).m_pPrev || Links(h).m_pNext)
        return nullptr;
    SBinTreeNode* node = m_Tree.Search(static_cast<int>(size + kHeader));
    return node && BinOf(node)->m_pHead == h ? BinOf(node) : nullptr;
}

// Cuts n data bytes for a request of `size` out of the free chunk h of `have` data bytes, which
// has left its list, or is the only chunk of the tree bin `alone`, which it leaves here.
inline void* ZMalloc::Carve(SMallocFreeHeader* h, int32_t have, uint32_t n, size_t size, uint8_t*& blockStart,
                            uint8_t*& blockEnd, SMallocBin* alone)
{
    int32_t leftover = have - static_cast<int32_t>(n);
    SMallocFreeHeader* used = h;
    int32_t data = have;
    // The chunk behind the chosen one.
    auto* after = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + have);
    if (leftover > 24) {
        int32_t rest = leftover - static_cast<int32_t>(kHeader);
        data = static_cast<int32_t>(n);
        if (!m_bHighDirection) {
            // The allocation is the front; the rest stays free behind it.
            auto* tail = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + n);
            h->m_lSize = -data;
            h->m_lRequested = static_cast<uint32_t>(size);
            tail->m_lSize = rest;
            tail->m_lPrevSize = -data;
            after->m_lPrevSize = rest;
            if (!alone || !Rekey(alone, tail, static_cast<uint32_t>(rest))) {
                if (alone)
                    RemoveFreeHeaderFromBins(h, static_cast<uint32_t>(have), alone);
                AddFree(tail, static_cast<uint32_t>(rest));
            }
        } else {
            // The front stays free; the allocation is the chunk's last n + 16 bytes.
            used = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + rest);
            h->m_lSize = rest;
            used->m_lSize = -data;
            used->m_lPrevSize = rest;
            used->m_lRequested = static_cast<uint32_t>(size);
            after->m_lPrevSize = -data;
            if (!alone || !Rekey(alone, h, static_cast<uint32_t>(rest))) {
                if (alone)
                    RemoveFreeHeaderFromBins(h, static_cast<uint32_t>(have), alone);
                AddFree(h, static_cast<uint32_t>(rest));
            }
        }
    } else {
        if (alone)
            RemoveFreeHeaderFromBins(h, static_cast<uint32_t>(have), alone);
        h->m_lSize = -data;
        h->m_lRequested = static_cast<uint32_t>(size);
        after->m_lPrevSize = -data;
    }
    m_lBytesInUse += data + static_cast<int32_t>(kHeader);
    blockStart = reinterpret_cast<uint8_t*>(used);
    blockEnd = blockStart + kHeader + data;
    return used + 1;
}

void* ZMalloc::Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    if (size - 1 >= kMaxRequest)  // also size 0
        return nullptr;
    uint32_t n = size < 32 ? 32u : static_cast<uint32_t>((size + 15) & ~size_t(15));
    if (!m_pOverflow && !m_nSmallTreeBins) {
        int exact = FindExact(n >> 4);
        if (exact >= 0) {
            // The common case: the first chunk of a size in the table, whose length the index
            // gives without a look at its header, and which has no list predecessor.
            SMallocFreeHeader* h = m_pExactHeads[exact];
            SMallocFreeHeader* next = Links(h).m_pNext;
            m_pExactHeads[exact] = next;
            if (next) {
                Links(next).m_pPrev = nullptr;
            } else {
                ClearExact(static_cast<uint32_t>(exact));
                --m_nBins;
            }
            return Carve(h, exact << 4, n, size, blockStart, blockEnd, nullptr);
        }
    }
    return AllocSearched(size, n, blockStart, blockEnd);
}

__attribute__((noinline)) void* ZMalloc::AllocSearched(size_t size, uint32_t n, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    SMallocBin* bin;
    SMallocFreeHeader* h = BestInBins(n, bin);
    if (m_pOverflow) {
        SMallocFreeHeader* other = BestInOverflow(n + kHeader);
        if (other && (!h || other->m_lSize < h->m_lSize)) {
            h = other;
            bin = nullptr;
        }
    }
    if (!h)
        return nullptr;
    int32_t have = h->m_lSize;
    if (bin && !Links(h).m_pPrev && !Links(h).m_pNext)
        return Carve(h, have, n, size, blockStart, blockEnd, bin);
    RemoveFreeHeaderFromBins(h, static_cast<uint32_t>(have), bin);
    return Carve(h, have, n, size, blockStart, blockEnd, nullptr);
}

[[noreturn]] __attribute__((noinline, cold)) static void FreeTrap(void* p, int32_t size)
{
    if (size > 0)
        ZFatalTrap("heap: %p is freed twice", p);
    ZFatalTrap("heap: %p is not an allocation", p);
}

// Merges the freed chunk h (its size field already made positive) with its free neighbours
// and puts the result into the bins. `next` is the chunk behind h.
inline void ZMalloc::Merge(SMallocFreeHeader* h, int32_t data, int32_t prevSize, SMallocFreeHeader* next, int32_t nextSize)
{
    int32_t merged = data;
    if (prevSize > 0) {
        auto* prev = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) - kHeader - prevSize);
        RemoveFree(prev, static_cast<uint32_t>(prevSize));
        merged += prevSize + static_cast<int32_t>(kHeader);
        prev->m_lSize = merged;
        h = prev;
    }
    next->m_lPrevSize = merged;
    if (nextSize > 0) {
        RemoveFree(next, static_cast<uint32_t>(nextSize));
        auto* beyond = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(next) + kHeader + nextSize);
        merged += nextSize + static_cast<int32_t>(kHeader);
        h->m_lSize = merged;
        beyond->m_lPrevSize = merged;
    }
    AddFree(h, static_cast<uint32_t>(merged));
}

// Merge when a free neighbour is in the tree. When it is the only free neighbour and alone in
// its bin, the merged chunk takes over the bin without a change to the tree.
__attribute__((noinline)) void ZMalloc::MergeBesideTree(SMallocFreeHeader* h, int32_t data, int32_t prevSize,
                                                        SMallocFreeHeader* next, int32_t nextSize)
{
    if ((prevSize > 0) != (nextSize > 0)) {
        auto* prev = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) - kHeader - prevSize);
        SMallocFreeHeader* other = prevSize > 0 ? prev : next;
        int32_t otherSize = prevSize > 0 ? prevSize : nextSize;
        SMallocFreeHeader* start = prevSize > 0 ? prev : h;
        SMallocBin* bin = AloneInTree(other, static_cast<uint32_t>(otherSize));
        int32_t total = data + otherSize + static_cast<int32_t>(kHeader);
        if (bin && Rekey(bin, start, static_cast<uint32_t>(total))) {
            start->m_lSize = total;
            if (prevSize > 0) {
                next->m_lPrevSize = total;
            } else {
                next->m_lPrevSize = data;
                reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(next) + kHeader + nextSize)->m_lPrevSize = total;
            }
            return;
        }
    }
    Merge(h, data, prevSize, next, nextSize);
}

void ZMalloc::Free(void* p)
{
    auto* h = static_cast<SMallocFreeHeader*>(p) - 1;
    int32_t size = h->m_lSize;
    int32_t prevSize = h->m_lPrevSize;
    if (size >= 0)
        FreeTrap(p, size);
    int32_t data = -size;
    // Both neighbours are known from this header alone; the next one's header is read before
    // any list changes, so that its miss overlaps the previous chunk's.
    auto* next = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + data);
    int32_t nextSize = next->m_lSize;
    m_lBytesInUse -= data + static_cast<int32_t>(kHeader);
    h->m_lSize = data;
    // A free neighbour of a size that has no place in the size table takes the slower way.
    bool prevInTree = prevSize > 0 && !IsExact(static_cast<uint32_t>(prevSize));
    bool nextInTree = nextSize > 0 && !IsExact(static_cast<uint32_t>(nextSize));
    if (__builtin_expect(prevInTree || nextInTree, 0))
        MergeBesideTree(h, data, prevSize, next, nextSize);
    else
        Merge(h, data, prevSize, next, nextSize);
}

void ZMalloc::Shrink(void* p, size_t newSize)
{
    auto* h = static_cast<SMallocFreeHeader*>(p) - 1;
    if (h->m_lSize >= 0)
        ZFatalTrap("heap: shrink of %p, which is not in use", p);
    int32_t data = -h->m_lSize;
    if (newSize > static_cast<size_t>(data))
        return;
    // Like Alloc, a chunk keeps at least 32 data bytes.
    int32_t r = newSize < 32 ? 32 : static_cast<int32_t>((newSize + 15) & ~size_t(15));
    if (data - r < 32)
        return;
    int32_t excess = data - r;
    h->m_lSize = -r;
    auto* tail = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + r);
    tail->m_lSize = -(excess - static_cast<int32_t>(kHeader));
    tail->m_lPrevSize = -r;
    tail->m_lRequested = 0;
    NextChunk(tail)->m_lPrevSize = tail->m_lSize;
    Free(tail + 1);
}
