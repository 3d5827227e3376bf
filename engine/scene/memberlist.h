// CListUser: symmetric membership lists between scene records, the store of the scene's light
// lists. Every taking part record has one list (its list number lives in the low 24 bits of the
// record's light word) of the records it is connected to, and a connection is always entered
// in both lists. The lists of the scene's static records come precomputed with the packed geom
// data as sorted single entries and ranges of consecutive records; connections made at run time
// go to chains of 3-member nodes. Records created at run time take 2-word lists from a spare
// pool. Main thread only.
//
// Storage, one array of 64-bit words: word 0 the static words (header included), word 1 the
// node-pool words, word 2 the run-time-pool words; the static lists from word 4; then the
// run-time lists; then the nodes. A list is the head of its node chain followed by its static
// entries (record address | bit 0 last entry | bit 1 range to the next entry | bit 2 carried).
#pragma once

#include "engine/foundation/mempool.h"

#include <cstdint>

class ZBaseGeom;

class CListUser {
public:
    static constexpr unsigned kWorkEntries = 512;
    enum : uint64_t { kLast = 1, kRange = 2, kCarried = 4, kFlags = 7 };

    // Takes ownership of a block of 32-bit words (the first three give the part sizes) of
    // blockBytes bytes; a null block, or one whose sizes do not fit, leaves the store empty.
    CListUser(void* block, unsigned blockBytes);
    virtual ~CListUser();
    CListUser(const CListUser&) = delete;
    CListUser& operator=(const CListUser&) = delete;

    virtual void AnalyzeCatch(unsigned count, ZBaseGeom* record);
    virtual bool IsNodeInList(unsigned list, const ZBaseGeom* record) const;
    virtual ZBaseGeom** UnfoldList(unsigned* count, unsigned list);
    virtual ZBaseGeom** GetCatchBuffer(unsigned* capacity);
    virtual void DisconnectFromAllMembers(ZBaseGeom* record);
    virtual void NotifyAllMembers(ZBaseGeom* record);
    virtual int DisconnectNodeFromNode(ZBaseGeom* a, ZBaseGeom* b);
    // Turns the scene data's member offsets into record addresses (direct geom refs).
    virtual void ConvertOffsetsToRefs(const void* remap = nullptr);
    virtual unsigned GetTotalBufferSize() const;
    virtual uint64_t* GetFullBuffer() const { return m_pWords; }
    virtual unsigned AddRuntimeMember(ZBaseGeom* record);
    virtual void RemoveRuntimeMember(ZBaseGeom* record);

    // The size in bytes of the static part as the scene data had it (4 bytes a word).
    unsigned GetStaticSize() const { return m_nStaticWords * 4; }
    bool IsEmpty() const { return !m_pWords; }

    // Unfolds into a given buffer of kWorkEntries; static count in the low 16 bits, dynamic
    // count in the high 16 bits.
    unsigned PriUnfoldList(ZBaseGeom** buffer, unsigned list) const;
    bool IsNodeInDynamicList(unsigned list, const ZBaseGeom* record) const;
    bool IsNodeInStaticList(unsigned list, const ZBaseGeom* record) const;
    unsigned ConnectBatchToList(unsigned list, ZBaseGeom* const* records, unsigned n);
    bool ConnectToList(unsigned list, ZBaseGeom* record);
    int DisconnectFromList(unsigned list, const ZBaseGeom* record);
    int DisconnectFromDynamicList(unsigned list, const ZBaseGeom* record);
    int DisconnectFromStaticList(unsigned list, const ZBaseGeom* record);
    int TrackDownInDynamicList(unsigned list, const ZBaseGeom* record, bool remove);
    int TrackDownInStaticList(unsigned list, const ZBaseGeom* record, bool remove);
    void ClearHoleInStaticList(uint64_t* entry);
    static uint64_t* Merge(uint64_t* dst, const uint64_t* a, unsigned na, const uint64_t* b, unsigned nb);
    // One scene-data value as a record address with its flags kept; false when the value names
    // no record slot.
    static bool FixMember(uint64_t* out, uint64_t value);

    // Inspection.
    unsigned NodesInUse() const { return m_NodePool.InUse(); }
    unsigned RuntimeListsInUse() const { return m_RuntimePool.InUse(); }

private:
    struct SNode {
        uint64_t m_aMembers[3];
        SNode* m_pNext;
    };
    static_assert(sizeof(SNode) == 32, "four words");

    bool ValidList(unsigned list) const;
    static ZBaseGeom* Address(uint64_t word) { return reinterpret_cast<ZBaseGeom*>(word & ~uint64_t(kFlags)); }
    SNode*& Head(unsigned list) { return *reinterpret_cast<SNode**>(&m_pWords[list]); }
    SNode* Head(unsigned list) const { return reinterpret_cast<SNode*>(m_pWords[list]); }
    // Removes the member at slot `index` of `node` (moving the later members forward).
    void RemoveDynamicAt(unsigned list, SNode* node, unsigned index);
    int RemoveFromStatic(unsigned list, uint64_t* entry, const ZBaseGeom* record);
    unsigned ListOf(const ZBaseGeom* record) const;
    void Mark(ZBaseGeom* record) const;
    void ReportOverflow(const char* what) const;

    uint64_t* m_pWords = nullptr;
    unsigned m_nStaticWords = 0;
    unsigned m_nNodeWords = 0;
    unsigned m_nRuntimeWords = 0;
    CMemPool m_NodePool;
    CMemPool m_RuntimePool;
    ZBaseGeom** m_pCatch = nullptr;
    ZBaseGeom** m_pUnfold = nullptr;
    ZBaseGeom** m_pMerged = nullptr;
};
