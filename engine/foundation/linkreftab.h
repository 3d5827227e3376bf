// Linked ref tables. LINKREFTAB entries carry a previous and a next link and keep an order of
// their own (add at either end, insert before an entry); a removed entry is unlinked in place
// and waits on a free stack for reuse, so no other entry ever moves. LINKSORTREFTAB keeps its
// entries in ascending order of a float key. A link word points at the neighbour's link pair
// (the address of its "previous" word). Main thread only.
#pragma once

#include "engine/foundation/reftab.h"

class LINKREFTAB : public REFTAB {
public:
    LINKREFTAB(int entriesPerBlock, int extraWords);
    ~LINKREFTAB() override;

    REF* Add(REF ref) override;  // AddEnd
    void Clear() override;
    void ClearThis() override;   // drops the free stack and both link ends, keeps the blocks
    int Count() const override;  // stored entries minus those waiting for reuse
    void DelRefPtr(REF* entry) override;
    void RunDelRef(RefRun& run) override;
    using REFTAB::RunInitNxtRef;
    using REFTAB::RunInitPrevRef;
    using REFTAB::RunNxtRefPtr;
    using REFTAB::RunPrevRefPtr;
    void RunInitNxtRef(RefRun& run) override;
    void RunInitPrevRef(RefRun& run) override;
    REF* RunNxtRefPtr(RefRun& run) override;
    REF* RunPrevRefPtr(RefRun& run) override;
    REF* RunToRefPtr(RefRun& run) override;

    virtual void RemoveFreeStack();
    virtual void CreateFreeStack();
    virtual REF* AddStart(REF ref);
    virtual REF* AddEnd(REF ref);
    virtual REF* InsertBefore(REF* entry, REF ref);
    virtual REF* GetPrevRefPtr(REF* entry);
    virtual REF* GetNextRefPtr(REF* entry);
    // Link order; the const forms of the base keep storage order.
    using REFTAB::GetRefNr;
    using REFTAB::GetRefPtrNr;
    virtual REF* GetRefPtrNr(int i);
    virtual REF GetRefNr(int i);

    REF* FirstEntry() const { return m_pFirstLink ? EntryOf(m_pFirstLink) : nullptr; }
    REF* LastEntry() const { return m_pLastLink ? EntryOf(m_pLastLink) : nullptr; }
    const REFTAB* FreeStack() const { return m_pFreeStack; }

protected:
    REF* LinkOf(REF* entry) const { return entry + m_iEleSize - 2; }
    REF* EntryOf(REF* link) const { return link - (m_iEleSize - 2); }
    static REF* Link(REF word) { return reinterpret_cast<REF*>(word); }
    static REF Word(REF* link) { return reinterpret_cast<REF>(link); }
    REF* NewEntry(REF ref);        // storage for a new entry, the ref stored; null on failure
    void Unlink(REF* entry);       // unlinks, zeroes the links, pushes onto the free stack
    bool IsLinked(REF* entry) const;
    TabBlk* HeadMarker() { return reinterpret_cast<TabBlk*>(&m_pFirstLink); }
    TabBlk* TailMarker() { return reinterpret_cast<TabBlk*>(&m_pLastLink); }

    REF* m_pFirstLink = nullptr;
    REF* m_pLastLink = nullptr;
    REFTAB* m_pFreeStack = nullptr;
};

class LINKSORTREFTAB : public LINKREFTAB {
public:
    LINKSORTREFTAB(int entriesPerBlock, int extraWords);
    ~LINKSORTREFTAB() override;

    void Clear() override;
    void ClearThis() override;   // clears the insertion hint only
    void DelRefPtr(REF* entry) override;
    void RunDelRef(RefRun& run) override;

    // Places a new entry so that keys ascend in link order. Mode 1 puts it before every equal
    // key, mode 2 after every equal key, mode 0 before the first key not below it found from
    // the last insertion point. Returns the address of the entry's first extra word.
    virtual REF* AddSort(REF ref, float key, int mode);
    virtual float GetSort(const REF* entry) const;
    // Moves the entry's ref and extra words to a new entry placed for the key.
    virtual REF* SetSortNr(REF* entry, float key);

    REF* Hint() const { return m_pHint; }

protected:
    REF* KeyWord(REF* entry) const { return entry + m_iEleSize - 3; }
    void SetKey(REF* entry, float key);

    REF* m_pHint = nullptr;  // the entry last placed by AddSort
};
