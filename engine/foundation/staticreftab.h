// STATICREFTAB: a ref table whose entries never move. Each entry carries, after its extra
// words, the block that owns it; freed entries wait in a free table and are reused first, and a
// block is released as soon as its last live entry goes. Only adding, freeing by address,
// counting and clearing are supported; every other table operation is a fatal trap.
#pragma once

#include "engine/foundation/reftab.h"

class STATICREFTAB : public REFTAB {
public:
    STATICREFTAB(int entriesPerBlock, int extraWords);
    ~STATICREFTAB() override;

    REF* Add(REF ref) override;
    void DelRefPtr(REF* entry) override;
    int Count() const override;
    void Clear() override;       // afterwards the table is only to be destroyed
    void ClearThis() override;   // releases the free table only

    REF* AddUnique(REF ref) override;
    REF* Find(REF ref) override;
    bool Remove(REF ref) override;
    bool RemoveIfExists(REF ref) override;
    void RunDelRef(RefRun& run) override;
    void RunInitNxtRef(RefRun& run) override;
    void RunInitNxtRef(RefRun& run) const override;
    void RunInitPrevRef(RefRun& run) override;
    void RunInitPrevRef(RefRun& run) const override;
    REF RunNxtRef(RefRun& run) override;
    REF RunNxtRef(RefRun& run) const override;
    REF* RunNxtRefPtr(RefRun& run) override;
    const REF* RunNxtRefPtr(RefRun& run) const override;
    REF RunPrevRef(RefRun& run) override;
    REF RunPrevRef(RefRun& run) const override;
    REF* RunPrevRefPtr(RefRun& run) override;
    const REF* RunPrevRefPtr(RefRun& run) const override;
    using REFTAB::Exists;
    using REFTAB::GetRefNr;
    using REFTAB::GetRefPtrNr;
    virtual bool Exists(REF ref);
    virtual REF GetRefNr(int i);
    virtual REF* GetRefPtrNr(int i);

    const REFTAB& FreeTable() const { return m_FreeTab; }

private:
    [[noreturn]] void Unsupported(const char* operation) const;
    void ReleaseAll();

    REFTAB m_FreeTab;  // addresses of free entries
};
