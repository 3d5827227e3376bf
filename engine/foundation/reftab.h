// REFTAB: the engine's universal table of ref words, kept in a chain of fixed-size blocks with
// optional extra words beside each ref. Adding never moves an entry; removing one moves the
// last entry of the table into the hole. REFTAB32 keeps its first 32-entry block inside the
// table object. Main thread only.
#pragma once

#include "engine/foundation/reftypes.h"

// One block of a table: 24 bytes of header, then the block's words.
struct TabBlk {
    TabBlk* m_pPrev;
    TabBlk* m_pNext;
    int m_iUsed;  // words in use (STATICREFTAB: live entries)

    REF* Words() { return reinterpret_cast<REF*>(this + 1); }
    const REF* Words() const { return reinterpret_cast<const REF*>(this + 1); }
};
static_assert(sizeof(TabBlk) == 24, "block header is 24 bytes");

// Walk cursor. For the linked tables m_pBlk holds the current entry's link pair instead.
struct RefRun {
    TabBlk* m_pBlk = nullptr;
    int m_iPos = 0;
    int m_iDir = 1;  // 1 forward, -1 backward
};

class REFTAB {
public:
    REFTAB(int entriesPerBlock, int extraWords);
    virtual ~REFTAB();

    REFTAB(const REFTAB&) = delete;
    REFTAB& operator=(const REFTAB&) = delete;

    // Appends an entry; returns the address of its first extra word (null when no block could
    // be had). Extra words are not initialised.
    virtual REF* Add(REF ref);
    virtual REF* AddUnique(REF ref);
    virtual void Clear();
    virtual void ClearThis();
    virtual int Count() const;
    virtual int Size() const;
    virtual int GetEleSize() const;
    virtual int PoolSize() const;
    virtual void DelRefPtr(REF* entry);
    virtual bool Exists(REF ref) const;
    virtual bool Exists(const REF* entry) const;
    virtual REF* Find(REF ref);
    virtual REF GetRefNr(int i) const;        // storage order; 0 past the end
    virtual REF* GetRefPtrNr(int i) const;    // storage order; null past the end
    virtual int GetIndex(REF ref) const;      // walk position, or -1
    virtual bool Remove(REF ref);
    virtual bool RemoveIfExists(REF ref);
    virtual void RunDelRef(RefRun& run);
    virtual void RunInitNxtRef(RefRun& run);
    virtual void RunInitNxtRef(RefRun& run) const;
    virtual void RunInitPrevRef(RefRun& run);
    virtual void RunInitPrevRef(RefRun& run) const;
    virtual REF RunNxtRef(RefRun& run);
    virtual REF RunNxtRef(RefRun& run) const;
    virtual REF* RunNxtRefPtr(RefRun& run);
    virtual const REF* RunNxtRefPtr(RefRun& run) const;
    virtual REF RunPrevRef(RefRun& run);
    virtual REF RunPrevRef(RefRun& run) const;
    virtual REF* RunPrevRefPtr(RefRun& run);
    virtual const REF* RunPrevRefPtr(RefRun& run) const;
    virtual REF operator[](int i) const;
    virtual REF* RunToRefPtr(RefRun& run);
    virtual void DeleteBlock(TabBlk* block);
    virtual TabBlk* NewBlock();

    TabBlk* FirstBlock() const { return m_pFirst; }
    TabBlk* LastBlock() const { return m_pLast; }
    int BlockWords() const { return m_iBlockWords; }

protected:
    void ReleaseBlocks();          // releases every block; count 0
    void ReportBlockFailure();
    REF* AppendEntry(REF ref);     // the storage step of Add
    REF* LastReturned(const RefRun& run);

    TabBlk* m_pFirst = nullptr;
    TabBlk* m_pLast = nullptr;
    int m_iPoolSize;     // entries per block
    int m_iBlockWords;   // words per block
    int m_iCount = 0;    // entries stored in the blocks
    int m_iEleSize;      // words per entry
};

// A table of single refs, 32 per block, whose first block lives inside the table object.
class REFTAB32 : public REFTAB {
public:
    enum { ENTRIES = 32 };
    REFTAB32();
    ~REFTAB32() override;
    void DeleteBlock(TabBlk* block) override;
    TabBlk* NewBlock() override;

    bool IsInnerBlock(const TabBlk* block) const { return block == InnerBlock(); }

private:
    TabBlk* InnerBlock() const { return reinterpret_cast<TabBlk*>(const_cast<REF*>(m_aInner)); }
    REF m_aInner[(sizeof(TabBlk) + ENTRIES * sizeof(REF)) / sizeof(REF)];
};
