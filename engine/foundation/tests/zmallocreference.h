// The binned heap as it was before its free sizes were indexed by bitmaps: the tree of bins
// alone, kept unchanged but for the block layout (which follows the heap's) so that replay
// tests can check that the heap still hands out the same chunks for the same calls.
#pragma once

#include "engine/foundation/zmalloc.h"

class ZMallocReferenceTree final : public ZRBTree {
public:
    void CopyData(SBinTreeNode* dst, SBinTreeNode* src) override;
};

class ZMallocReference {
public:
    static constexpr int kBinCache = 100;
    static constexpr int kBinStore = 768;
    static constexpr uint32_t kBlockOverhead = 64;  // block header, first chunk header, end marker

    ZMallocReference();
    ~ZMallocReference() = default;
    ZMallocReference(const ZMallocReference&) = delete;
    ZMallocReference& operator=(const ZMallocReference&) = delete;

    // Forgets everything; block memory is not touched.
    void Reset();
    // Zero-fills the block and makes it one free chunk of length - 64 bytes.
    void AddBlock(void* start, uint32_t length);
    // The block must be entirely free.
    void RemoveBlock(void* start);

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
    // The bin with the smallest key not below size + 16, or null.
    SMallocBin* GetFreeBin(uint32_t size);
    // Number of bin records in use (distinct free sizes held in the tree).
    int BinsInUse() const { return kBinStore - m_nUnusedBins - m_nCachedBins; }

private:
    static SMallocFreeLinks& Links(SMallocFreeHeader* h) { return *reinterpret_cast<SMallocFreeLinks*>(h + 1); }
    static SMallocFreeHeader* NextChunk(SMallocFreeHeader* h);
    static SMallocBin* BinOf(SBinTreeNode* node) { return reinterpret_cast<SMallocBin*>(node); }

    void AddHeaderToBin(SMallocFreeHeader* h);
    // `bin`, when known, is the bin of the chunk's size.
    void RemoveFreeHeaderFromBins(SMallocFreeHeader* h, SMallocBin* bin = nullptr);
    SMallocBin* TakeBin();
    void RetireBin(SMallocBin* bin);
    SMallocFreeHeader* BestInOverflow(uint32_t chunkBytes);

    int32_t m_lBytesInUse = 0;
    SMallocBin* m_pCachedBins[kBinCache];
    int m_nCachedBins = 0;
    ZMallocReferenceTree m_Tree;
    uint32_t m_lTotalBlockBytes = 0;
    uint8_t m_bHighDirection = 0;
    SMallocBin m_BinStore[kBinStore];
    SMallocBin* m_pUnusedBins[kBinStore];
    int m_nUnusedBins = 0;
    // Free chunks whose size found no bin record (all 768 in use); searched beside the tree
    // while it is not empty, so that the best fit still wins.
    SMallocFreeHeader* m_pOverflow = nullptr;
};
