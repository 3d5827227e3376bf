/*
 * Carves caller-supplied blocks into chunks whose header holds a signed data size, positive when
 * free, negative when in use and zero at the end marker, plus a copy of the preceding chunk's
 * size. Free chunks of one size form a doubly linked list under a bin record, and a tree orders
 * the bins by data size plus header; sizes that find no record share one overflow list. Alloc
 * takes the best fit from both places and splits it, Free merges with free neighbours before
 * relisting, and Shrink cuts off a tail and passes it to Free.
 */
#include "engine/foundation/tests/zmallocreference.h"

#include "engine/foundation/fataltrap.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kHeader = sizeof(SMallocFreeHeader);
// Low enough that rounding up to 16 and adding the header still fits an int32_t.
constexpr size_t kMaxRequest = 0x7FFFFF00u;
bool s_bWarnedOverflow = true;  // the heap under test prints the line

}  // namespace

void ZMallocReferenceTree::CopyData(SBinTreeNode* dst, SBinTreeNode* src)
{
    // The cast relies on the node being the first member of the bin record, as BinOf does.
    reinterpret_cast<SMallocBin*>(dst)->m_pHead = reinterpret_cast<SMallocBin*>(src)->m_pHead;
}

ZMallocReference::ZMallocReference()
{
    Reset();
}

void ZMallocReference::Reset()
{
    m_lBytesInUse = 0;
    m_nCachedBins = 0;
    // The tree is rebuilt in place because its nodes live in m_BinStore, whose records are all
    // handed out afresh below.
    m_Tree.~ZMallocReferenceTree();
    ::new (&m_Tree) ZMallocReferenceTree();
    m_lTotalBlockBytes = 0;
    m_bHighDirection = 0;
    // Filled backwards so that popping from the end yields m_BinStore[0] first.
    for (int i = 0; i < kBinStore; ++i)
        m_pUnusedBins[i] = &m_BinStore[kBinStore - 1 - i];
    m_nUnusedBins = kBinStore;
    m_pOverflow = nullptr;
}

SMallocFreeHeader* ZMallocReference::NextChunk(SMallocFreeHeader* h)
{
    // The magnitude is what counts, so this steps over free and used chunks alike; it must not be
    // called on an end marker.
    int32_t size = h->m_lSize < 0 ? -h->m_lSize : h->m_lSize;
    return reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + size);
}

SMallocBin* ZMallocReference::TakeBin()
{
    if (m_nCachedBins)
        return m_pCachedBins[--m_nCachedBins];
    if (m_nUnusedBins)
        return m_pUnusedBins[--m_nUnusedBins];
    return nullptr;
}

void ZMallocReference::RetireBin(SMallocBin* bin)
{
    if (m_nCachedBins < kBinCache)
        m_pCachedBins[m_nCachedBins++] = bin;
    else
        m_pUnusedBins[m_nUnusedBins++] = bin;
}

void ZMallocReference::AddHeaderToBin(SMallocFreeHeader* h)
{
    // The chunk's size must be final and positive here, since the key comes from it: 48 data bytes
    // give key 64.
    int key = h->m_lSize + static_cast<int>(kHeader);
    SMallocFreeHeader** head;
    SBinTreeNode* node = m_Tree.Search(key);
    if (node) {
        head = &BinOf(node)->m_pHead;
    } else if (SMallocBin* bin = TakeBin()) {
        bin->m_Node.m_iKey = key;
        bin->m_pHead = nullptr;
        m_Tree.Insert(&bin->m_Node);
        head = &bin->m_pHead;
    } else {
        if (!s_bWarnedOverflow) {
            s_bWarnedOverflow = true;
            std::fprintf(stderr, "heap: more than %d free chunk sizes, the rest are kept on a slower list\n", kBinStore);
        }
        head = &m_pOverflow;
    }
    // The links occupy the chunk's first data bytes, and a new chunk goes to the front, so the
    // latest freed of a size is reused first.
    Links(h).m_pPrev = nullptr;
    Links(h).m_pNext = *head;
    if (*head)
        Links(*head).m_pPrev = h;
    *head = h;
}

// Must run before the chunk's size is changed, because a list head is looked up by that size.
void ZMallocReference::RemoveFreeHeaderFromBins(SMallocFreeHeader* h, SMallocBin* bin)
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
    SBinTreeNode* node = bin ? &bin->m_Node : m_Tree.Search(h->m_lSize + static_cast<int>(kHeader));
    // A bin of this size may exist while the chunk itself waits on the overflow list, hence the
    // comparison with the head.
    if (node && BinOf(node)->m_pHead == h) {
        BinOf(node)->m_pHead = next;
        // An emptied bin leaves the tree at once, so a bin found there has a chunk to give. The
        // record retired is the one Delete returns, not necessarily the one passed in.
        if (!next)
            RetireBin(BinOf(m_Tree.Delete(node)));
        return;
    }
    if (m_pOverflow == h) {
        m_pOverflow = next;
        return;
    }
    ZFatalTrap("heap: free chunk %p is in no list", static_cast<void*>(h));
}

SMallocFreeHeader* ZMallocReference::BestInOverflow(uint32_t chunkBytes)
{
    SMallocFreeHeader* best = nullptr;
    // The strict comparison keeps the first of equal sizes, the one listed most recently.
    for (SMallocFreeHeader* h = m_pOverflow; h; h = Links(h).m_pNext)
        if (static_cast<uint32_t>(h->m_lSize) + kHeader >= chunkBytes && (!best || h->m_lSize < best->m_lSize))
            best = h;
    return best;
}

SMallocBin* ZMallocReference::GetFreeBin(uint32_t size)
{
    // Keeps size plus header from overflowing the tree's int key.
    if (size > static_cast<uint32_t>(INT32_MAX) - kHeader)
        return nullptr;
    SBinTreeNode* node = m_Tree.SearchLargerOrSame(static_cast<int>(size + kHeader));
    return node ? BinOf(node) : nullptr;
}

uint32_t ZMallocReference::GetLargestFreeBlockSize()
{
    uint32_t largest = 0;
    if (!m_Tree.IsEmpty())
        largest = static_cast<uint32_t>(m_Tree.Maximum(m_Tree.Root())->m_iKey);
    for (SMallocFreeHeader* h = m_pOverflow; h; h = Links(h).m_pNext)
        if (static_cast<uint32_t>(h->m_lSize) + kHeader > largest)
            largest = static_cast<uint32_t>(h->m_lSize) + kHeader;
    return largest;
}

int ZMallocReference::SetAllocDirection(int direction)
{
    int previous = m_bHighDirection;
    m_bHighDirection = direction == 1;
    return previous;
}

void ZMallocReference::AddBlock(void* start, uint32_t length)
{
    uint8_t* b = static_cast<uint8_t*>(start);
    // Chunks cover the length taken down to a multiple of 16, as in the heap.
    uint32_t chunked = length & ~15u;
    if (!b || chunked < kBlockOverhead + 32 || length > 0x7FFFFFF0u)
        ZFatalTrap("heap: cannot manage a block of %u bytes at %p", length, start);
    m_lTotalBlockBytes += length;
    // The zeros matter: the first chunk's previous size and the end marker's size both read 0,
    // which stops Free from merging past either end.
    std::memset(b, 0, length);
    // The unrounded length is kept so that RemoveBlock subtracts exactly what was added here.
    std::memcpy(b + 16, &length, sizeof length);
    auto* first = reinterpret_cast<SMallocFreeHeader*>(b + 32);
    // For a length of 1000, chunked is 992, the first chunk gets 928 data bytes and the end marker
    // sits at offset 976.
    first->m_lSize = static_cast<int32_t>(chunked - kBlockOverhead);
    auto* end = reinterpret_cast<SMallocFreeHeader*>(b + chunked - kHeader);
    end->m_lPrevSize = first->m_lSize;
    AddHeaderToBin(first);
}

void ZMallocReference::RemoveBlock(void* start)
{
    uint8_t* b = static_cast<uint8_t*>(start);
    uint32_t length;
    std::memcpy(&length, b + 16, sizeof length);
    auto* first = reinterpret_cast<SMallocFreeHeader*>(b + 32);
    // Free merges neighbours, so an unused block is again a single chunk of the original size.
    if (first->m_lSize != static_cast<int32_t>((length & ~15u) - kBlockOverhead))
        ZFatalTrap("heap: block %p is still in use", start);
    m_lTotalBlockBytes -= length;
    RemoveFreeHeaderFromBins(first);
}

void* ZMallocReference::Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd)
{
    if (size == 0 || size > kMaxRequest)
        return nullptr;
    uint32_t n = size < 32 ? 32u : static_cast<uint32_t>((size + 15) & ~size_t(15));
    SMallocBin* bin = GetFreeBin(n);
    SMallocFreeHeader* h = bin ? bin->m_pHead : nullptr;
    if (m_pOverflow) {
        SMallocFreeHeader* other = BestInOverflow(n + kHeader);
        // On a tie the tree's chunk wins.
        if (other && (!h || other->m_lSize < h->m_lSize)) {
            h = other;
            // The bin found belongs to another size, so the removal has to look up its own.
            bin = nullptr;
        }
    }
    if (!h)
        return nullptr;
    RemoveFreeHeaderFromBins(h, bin);

    int32_t leftover = h->m_lSize - static_cast<int32_t>(n);
    SMallocFreeHeader* used = h;
    // Sizes are multiples of 16, so this means 32 or more: a header and at least 16 bytes for the
    // links. A leftover of 16 stays with the allocation. With 128 free and n = 48, leftover is 80
    // and rest is 64.
    if (leftover > 24) {
        int32_t rest = leftover - static_cast<int32_t>(kHeader);
        if (!m_bHighDirection) {
            // The allocation is the front; the rest stays free behind it.
            h->m_lSize = static_cast<int32_t>(n);
            auto* tail = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + n);
            tail->m_lSize = rest;
            tail->m_lPrevSize = -static_cast<int32_t>(n);
            NextChunk(tail)->m_lPrevSize = rest;
            AddHeaderToBin(tail);
        } else {
            // The front stays free; the allocation is the chunk's last n + 16 bytes.
            h->m_lSize = rest;
            // NextChunk reads the size just stored, so h must be cut first.
            used = NextChunk(h);
            used->m_lSize = static_cast<int32_t>(n);
            used->m_lPrevSize = rest;
            AddHeaderToBin(h);
        }
    }
    // Either n, or n + 16 when the chunk was not split.
    int32_t data = used->m_lSize;
    used->m_lSize = -data;
    NextChunk(used)->m_lPrevSize = -data;
    used->m_lRequested = static_cast<uint32_t>(size);
    m_lBytesInUse += data + static_cast<int32_t>(kHeader);
    blockStart = reinterpret_cast<uint8_t*>(used);
    blockEnd = blockStart + kHeader + data;
    return used + 1;
}

void ZMallocReference::Free(void* p)
{
    auto* h = static_cast<SMallocFreeHeader*>(p) - 1;
    if (h->m_lSize > 0)
        ZFatalTrap("heap: %p is freed twice", p);
    if (h->m_lSize == 0)
        ZFatalTrap("heap: %p is not an allocation", p);
    int32_t data = -h->m_lSize;
    m_lBytesInUse -= data + static_cast<int32_t>(kHeader);
    h->m_lSize = data;
    // Zero marks the block's first chunk and a negative value a neighbour in use; neither is
    // merged.
    if (h->m_lPrevSize > 0) {
        auto* prev = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) - kHeader - h->m_lPrevSize);
        RemoveFreeHeaderFromBins(prev);
        // The absorbed header becomes data: 64 + 48 + 16 = 128.
        prev->m_lSize += h->m_lSize + static_cast<int32_t>(kHeader);
        h = prev;
    }
    SMallocFreeHeader* next = NextChunk(h);
    // Needed even without a merge, so that a used neighbour or the end marker sees this chunk as
    // free.
    next->m_lPrevSize = h->m_lSize;
    if (next->m_lSize > 0) {
        RemoveFreeHeaderFromBins(next);
        h->m_lSize += next->m_lSize + static_cast<int32_t>(kHeader);
        NextChunk(h)->m_lPrevSize = h->m_lSize;
    }
    AddHeaderToBin(h);
}

void ZMallocReference::Shrink(void* p, size_t newSize)
{
    auto* h = static_cast<SMallocFreeHeader*>(p) - 1;
    if (h->m_lSize >= 0)
        ZFatalTrap("heap: shrink of %p, which is not in use", p);
    int32_t data = -h->m_lSize;
    if (newSize > static_cast<size_t>(data))
        return;
    // Like Alloc, a chunk keeps at least 32 data bytes.
    int32_t r = newSize < 32 ? 32 : static_cast<int32_t>((newSize + 15) & ~size_t(15));
    // A smaller excess could not hold a header and links, so the chunk stays as it is.
    if (data - r < 32)
        return;
    int32_t excess = data - r;
    h->m_lSize = -r;
    auto* tail = reinterpret_cast<SMallocFreeHeader*>(reinterpret_cast<uint8_t*>(h) + kHeader + r);
    // The tail is dressed as an allocation so that Free accepts it, merges it with a free follower
    // and corrects the bytes in use. Shrinking 128 data bytes to 40 gives r = 48, excess 80 and a
    // tail of -64; Free then takes off 64 + 16 = 80.
    tail->m_lSize = -(excess - static_cast<int32_t>(kHeader));
    tail->m_lPrevSize = -r;
    tail->m_lRequested = 0;
    NextChunk(tail)->m_lPrevSize = tail->m_lSize;
    Free(tail + 1);
}
