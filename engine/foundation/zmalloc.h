// ZMalloc: the general heap behind the game heap allocator.
//
// Boundary-tagged chunks over blocks that the owner gives it: every chunk has a 16-byte header
// with its data length (positive when free, negative when in use, 0 for a block's end marker)
// and the length of the chunk before it, so that a freed chunk merges with free neighbours at
// once. Free chunks are grouped by exact size in bins (at most 768 sizes at a time), which gives
// best fit: the smallest size that is large enough, the chunk freed last among equals. Sizes
// that are multiples of 16 below 64 KiB have their bins in a table indexed by size with a bitmap
// of the sizes present; the other bins sit in a red-black tree keyed by size + 16. All
// bookkeeping lives inside the object: it allocates nothing.
//
// Block layout: 32 bytes of block header (zero but for the block length at byte 16), the first
// chunk, and a 16-byte end marker at the block's end.
#pragma once

#include "engine/foundation/rbtree.h"

#include <cstddef>
#include <cstdint>

struct SMallocFreeHeader {
    int32_t m_lSize;       // data length: > 0 free, < 0 in use, 0 end marker
    int32_t m_lPrevSize;   // the size field of the chunk before (0 for the first chunk)
    uint32_t m_lRequested; // what the caller asked for
    uint32_t m_lUnused;
};
static_assert(sizeof(SMallocFreeHeader) == 16);

// A free chunk keeps its neighbours of the same size in its first 16 data bytes.
struct SMallocFreeLinks {
    SMallocFreeHeader* m_pPrev;
    SMallocFreeHeader* m_pNext;
};

// All free chunks of one size. The tree node comes first: a node is its bin.
struct SMallocBin {
    SBinTreeNode m_Node;  // key: chunk size + 16
    SMallocFreeHeader* m_pHead;
};

class ZMallocTree final : public ZRBTree {
public:
    // A deleted node with two children takes its successor's key and list.
    void CopyData(SBinTreeNode* dst, SBinTreeNode* src) override;
};

class ZMalloc {
public:
    static constexpr int kBinCache = 100;
    static constexpr int kBinStore = 768;
    static constexpr uint32_t kBlockOverhead = 64;  // block header, first chunk header, end marker
    // Free sizes 16 * i for 0 < i < kExactSizes have their bins in the size table.
    static constexpr uint32_t kExactSizes = 4096;

    ZMalloc();
    virtual ~ZMalloc() = default;
    ZMalloc(const ZMalloc&) = delete;
    ZMalloc& operator=(const ZMalloc&) = delete;

    // Forgets everything; block memory is not touched.
    void Reset();
    // Zero-fills the block and makes it one free chunk of length - 64 bytes (the length taken
    // down to a multiple of 16 first; an uneven block's last bytes stay unused).
    virtual void AddBlock(void* start, uint32_t length);
    // AddBlock for a block that already reads as zero (it is not written again).
    void AddClearedBlock(void* start, uint32_t length);
    // The block must be entirely free.
    virtual void RemoveBlock(void* start);

    // Data pointer (16-byte aligned when the block is) or null; blockStart/blockEnd receive the
    // chunk header's address and the end of the chunk's data.
    void* Alloc(size_t size, uint8_t*& blockStart, uint8_t*& blockEnd);
    void Free(void* p);
    void Shrink(void* p, size_t newSize);
    // The flag becomes (direction == 1); returns the previous flag.
    int SetAllocDirection(int direction);

    uint32_t GetBlockSize() const { return m_lTotalBlockBytes; }
    int32_t GetBytesInUse() const { return m_lBytesInUse; }
    // The largest free chunk with its 16-byte header; 0 when there is none.
    uint32_t GetLargestFreeBlockSize();
    // The bin with the smallest key not below size + 16, or null. A bin of the size table is
    // answered by a copy (key and list head) that stays valid until the next call.
    SMallocBin* GetFreeBin(uint32_t size);
    // Number of bins in use (distinct free sizes that have one).
    int BinsInUse() const { return m_nBins; }

    static ZMalloc* s_pInstance;

private:
    static SMallocFreeLinks& Links(SMallocFreeHeader* h) { return *reinterpret_cast<SMallocFreeLinks*>(h + 1); }
    static SMallocFreeHeader* NextChunk(SMallocFreeHeader* h);
    static SMallocBin* BinOf(SBinTreeNode* node) { return reinterpret_cast<SMallocBin*>(node); }
    static bool IsExact(uint32_t size) { return (size & 15) == 0 && size < 16 * kExactSizes; }
    // The smallest index at or above `from` whose size has a bin in the size table, or -1.
    int FindExact(uint32_t from) const;
    void SetExact(uint32_t index);
    void ClearExact(uint32_t index);
    // The smallest free chunk in a bin with at least `data` bytes; `bin` gets its tree bin (null
    // for the size table).
    SMallocFreeHeader* BestInBins(uint32_t data, SMallocBin*& bin);

    // `size` is the chunk's data length (its size field).
    void AddHeaderToBin(SMallocFreeHeader* h, uint32_t size);
    // `bin`, when known, is the bin of the chunk's size.
    void RemoveFreeHeaderFromBins(SMallocFreeHeader* h, uint32_t size, SMallocBin* bin = nullptr);
    // The same two with the common cases inlined.
    void AddFree(SMallocFreeHeader* h, uint32_t size);
    void RemoveFree(SMallocFreeHeader* h, uint32_t size);
    void* Carve(SMallocFreeHeader* h, int32_t have, uint32_t n, size_t size, uint8_t*& blockStart, uint8_t*& blockEnd,
                SMallocBin* alone);
    bool KeyFits(SBinTreeNode* node, int key) const;
    bool Rekey(SMallocBin* bin, SMallocFreeHeader* h, uint32_t size);
    SMallocBin* AloneInTree(SMallocFreeHeader* h, uint32_t size);
    void Merge(SMallocFreeHeader* h, int32_t data, int32_t prevSize, SMallocFreeHeader* next, int32_t nextSize);
    void MergeBesideTree(SMallocFreeHeader* h, int32_t data, int32_t prevSize, SMallocFreeHeader* next, int32_t nextSize);
    // Alloc when the size table alone cannot answer.
    void* AllocSearched(size_t size, uint32_t n, uint8_t*& blockStart, uint8_t*& blockEnd);
    SMallocBin* TakeBin();
    void RetireBin(SMallocBin* bin);
    SMallocFreeHeader* BestInOverflow(uint32_t chunkBytes);

    int32_t m_lBytesInUse = 0;
    SMallocBin* m_pCachedBins[kBinCache];
    int m_nCachedBins = 0;
    ZMallocTree m_Tree;
    uint32_t m_lTotalBlockBytes = 0;
    uint8_t m_bHighDirection = 0;
    SMallocBin m_BinStore[kBinStore];
    SMallocBin* m_pUnusedBins[kBinStore];
    int m_nUnusedBins = 0;
    // Free chunks whose size found no bin (768 sizes had one); searched beside the bins while it
    // is not empty, so that the best fit still wins.
    SMallocFreeHeader* m_pOverflow = nullptr;
    int m_nBins = 0;
    // Tree bins of sizes below the size table's end (sizes that are not multiples of 16): while
    // there are none, a size found in the table needs no look at the tree.
    int m_nSmallTreeBins = 0;
    // The size table: list heads by size / 16, and a bit per size whose list is not empty
    // (m_lExactSummary has a bit per word of m_lExactWords that is not zero).
    uint64_t m_lExactSummary = 0;
    uint64_t m_lExactWords[kExactSizes / 64];
    SMallocFreeHeader* m_pExactHeads[kExactSizes];
    SMallocBin m_ExactAnswer;
};
