#include "engine/foundation/reftab.h"

#include "engine/foundation/fataltrap.h"

#include <cstdio>
#include <cstring>
#include <new>

REFTAB::REFTAB(int entriesPerBlock, int extraWords)
{
    m_iPoolSize = entriesPerBlock < 2 ? 1 : entriesPerBlock;
    m_iEleSize = 1 + (extraWords < 0 ? 0 : extraWords);
    m_iBlockWords = m_iPoolSize * m_iEleSize;
}

REFTAB::~REFTAB()
{
    ReleaseBlocks();
}

TabBlk* REFTAB::NewBlock()
{
    char* memory = new char[sizeof(TabBlk) + sizeof(REF) * static_cast<unsigned>(m_iBlockWords)];
    if (!memory) {
        ReportBlockFailure();
        return nullptr;
    }
    return new (memory) TabBlk{nullptr, nullptr, 0};
}

void REFTAB::ReportBlockFailure()
{
    std::fprintf(stderr, "reftab: block allocation failed for %p (%d refs)\n", static_cast<void*>(this), m_iBlockWords);
}

void REFTAB::DeleteBlock(TabBlk* block)
{
    delete[] reinterpret_cast<char*>(block);
}

void REFTAB::ReleaseBlocks()
{
    TabBlk* block = m_pFirst;
    while (block) {
        TabBlk* next = block->m_pNext;
        DeleteBlock(block);
        block = next;
    }
    m_pFirst = nullptr;
    m_pLast = nullptr;
    m_iCount = 0;
}

REF* REFTAB::AppendEntry(REF ref)
{
    TabBlk* last = m_pFirst ? m_pLast : nullptr;
    if (!last || last->m_iUsed >= m_iBlockWords) {
        TabBlk* block = NewBlock();
        if (!block)
            return nullptr;  // nothing stored: the table stays as it was
        block->m_pPrev = last;
        block->m_pNext = nullptr;
        block->m_iUsed = 0;
        if (last)
            last->m_pNext = block;
        else
            m_pFirst = block;
        m_pLast = block;
        last = block;
    }
    REF* entry = last->Words() + last->m_iUsed;
    last->m_iUsed += m_iEleSize;
    ++m_iCount;
    entry[0] = ref;
    return entry + 1;
}

REF* REFTAB::Add(REF ref)
{
    return AppendEntry(ref);
}

REF* REFTAB::AddUnique(REF ref)
{
    if (REF* entry = Find(ref))
        return entry + 1;
    return Add(ref);
}

void REFTAB::Clear()
{
    ReleaseBlocks();
}

void REFTAB::ClearThis()
{
    ReleaseBlocks();
}

int REFTAB::Count() const
{
    return m_iCount;
}

int REFTAB::Size() const
{
    return m_iEleSize;
}

int REFTAB::GetEleSize() const
{
    return m_iEleSize;
}

int REFTAB::PoolSize() const
{
    return m_iPoolSize;
}

REF* REFTAB::Find(REF ref)
{
    RefRun run;
    RunInitNxtRef(run);
    while (REF* entry = RunNxtRefPtr(run)) {
        if (*entry == ref)
            return entry;
    }
    return nullptr;
}

bool REFTAB::Exists(REF ref) const
{
    RefRun run;
    RunInitNxtRef(run);
    while (const REF* entry = RunNxtRefPtr(run)) {
        if (*entry == ref)
            return true;
    }
    return false;
}

bool REFTAB::Exists(const REF* wanted) const
{
    RefRun run;
    RunInitNxtRef(run);
    while (const REF* entry = RunNxtRefPtr(run)) {
        if (entry == wanted)
            return true;
    }
    return false;
}

int REFTAB::GetIndex(REF ref) const
{
    RefRun run;
    RunInitNxtRef(run);
    int index = 0;
    while (const REF* entry = RunNxtRefPtr(run)) {
        if (*entry == ref)
            return index;
        ++index;
    }
    return -1;
}

REF* REFTAB::GetRefPtrNr(int i) const
{
    if (i < 0 || i >= m_iCount)
        return nullptr;
    TabBlk* block = m_pFirst;
    for (int b = i / m_iPoolSize; b > 0 && block; --b)
        block = block->m_pNext;
    if (!block)
        return nullptr;
    return block->Words() + (i % m_iPoolSize) * m_iEleSize;
}

REF REFTAB::GetRefNr(int i) const
{
    const REF* entry = GetRefPtrNr(i);
    return entry ? *entry : 0;
}

REF REFTAB::operator[](int i) const
{
    return GetRefNr(i);
}

bool REFTAB::RemoveIfExists(REF ref)
{
    RefRun run;
    RunInitNxtRef(run);
    while (REF* entry = RunNxtRefPtr(run)) {
        if (*entry == ref) {
            RunDelRef(run);
            return true;
        }
    }
    return false;
}

bool REFTAB::Remove(REF ref)
{
    return RemoveIfExists(ref);
}

void REFTAB::DelRefPtr(REF* wanted)
{
    RefRun run;
    RunInitNxtRef(run);
    while (REF* entry = RunNxtRefPtr(run)) {
        if (entry == wanted) {
            RunDelRef(run);
            return;
        }
    }
}

// The entry that the last step of the walk returned.
REF* REFTAB::LastReturned(const RefRun& run)
{
    if (!run.m_pBlk)
        return nullptr;
    if (run.m_iDir >= 0) {
        int pos = run.m_iPos - m_iEleSize;
        if (pos >= 0)
            return run.m_pBlk->Words() + pos;
        TabBlk* prev = run.m_pBlk->m_pPrev;
        return prev ? prev->Words() + m_iBlockWords - m_iEleSize : nullptr;
    }
    return run.m_pBlk->Words() + run.m_iPos;
}

REF* REFTAB::RunToRefPtr(RefRun& run)
{
    return LastReturned(run);
}

void REFTAB::RunDelRef(RefRun& run)
{
    // Find the entry last returned; in a forward walk the cursor steps back onto it, so that
    // the entry moved into the hole is the next one returned.
    TabBlk* block = run.m_pBlk;
    int pos = run.m_iPos;
    if (run.m_iDir >= 0 && block) {
        pos -= m_iEleSize;
        if (pos < 0) {
            block = block->m_pPrev;
            pos = m_iBlockWords - m_iEleSize;
        }
    }
    if (!block || !m_pFirst || pos < 0 || (block == m_pLast && pos >= m_pLast->m_iUsed))
        ZFatalTrap("REFTAB %p: RunDelRef without a current entry", static_cast<void*>(this));
    run.m_pBlk = block;
    run.m_iPos = pos;

    --m_iCount;
    TabBlk* last = m_pLast;
    last->m_iUsed -= m_iEleSize;

    REF* removed = block->Words() + pos;
    if (m_iCount > 0) {
        REF* lastEntry = last->Words() + last->m_iUsed;
        if (removed == lastEntry)
            std::memset(removed, 0x55, sizeof(REF) * static_cast<unsigned>(m_iEleSize));
        else
            std::memcpy(removed, lastEntry, sizeof(REF) * static_cast<unsigned>(m_iEleSize));
    }

    if (last->m_iUsed == 0) {
        TabBlk* before = last->m_pPrev;
        if (before) {
            m_pLast = before;
            before->m_pNext = nullptr;
            if (run.m_pBlk == last) {
                run.m_pBlk = before;
                run.m_iPos = m_iBlockWords;
            }
        } else {
            m_pFirst = nullptr;
            m_pLast = nullptr;
            run.m_pBlk = nullptr;
            if (m_iCount != 0)
                ZFatalTrap("REFTAB %p: last block emptied with %d entries counted", static_cast<void*>(this), m_iCount);
        }
        DeleteBlock(last);
    }
}

void REFTAB::RunInitNxtRef(RefRun& run)
{
    run.m_pBlk = m_pFirst;
    run.m_iPos = 0;
    run.m_iDir = 1;
}

void REFTAB::RunInitNxtRef(RefRun& run) const
{
    const_cast<REFTAB*>(this)->RunInitNxtRef(run);
}

void REFTAB::RunInitPrevRef(RefRun& run)
{
    run.m_pBlk = m_pFirst ? m_pLast : nullptr;
    run.m_iPos = run.m_pBlk ? run.m_pBlk->m_iUsed : 0;
    run.m_iDir = -1;
}

void REFTAB::RunInitPrevRef(RefRun& run) const
{
    const_cast<REFTAB*>(this)->RunInitPrevRef(run);
}

REF* REFTAB::RunNxtRefPtr(RefRun& run)
{
    if (!run.m_pBlk)
        return nullptr;
    if (run.m_iPos >= m_iBlockWords) {
        run.m_pBlk = run.m_pBlk->m_pNext;
        run.m_iPos = 0;
        if (!run.m_pBlk)
            return nullptr;
    }
    if (run.m_pBlk == m_pLast && run.m_iPos >= m_pLast->m_iUsed) {
        run.m_pBlk = nullptr;
        return nullptr;
    }
    REF* entry = run.m_pBlk->Words() + run.m_iPos;
    run.m_iPos += m_iEleSize;
    return entry;
}

const REF* REFTAB::RunNxtRefPtr(RefRun& run) const
{
    return const_cast<REFTAB*>(this)->RunNxtRefPtr(run);
}

REF* REFTAB::RunPrevRefPtr(RefRun& run)
{
    if (!run.m_pBlk)
        return nullptr;
    run.m_iPos -= m_iEleSize;
    if (run.m_iPos < 0) {
        run.m_pBlk = run.m_pBlk->m_pPrev;
        if (!run.m_pBlk)
            return nullptr;
        run.m_iPos = m_iBlockWords - m_iEleSize;
    }
    return run.m_pBlk->Words() + run.m_iPos;
}

const REF* REFTAB::RunPrevRefPtr(RefRun& run) const
{
    return const_cast<REFTAB*>(this)->RunPrevRefPtr(run);
}

REF REFTAB::RunNxtRef(RefRun& run)
{
    REF* entry = RunNxtRefPtr(run);
    return entry ? *entry : 0;
}

REF REFTAB::RunNxtRef(RefRun& run) const
{
    return const_cast<REFTAB*>(this)->RunNxtRef(run);
}

REF REFTAB::RunPrevRef(RefRun& run)
{
    REF* entry = RunPrevRefPtr(run);
    return entry ? *entry : 0;
}

REF REFTAB::RunPrevRef(RefRun& run) const
{
    return const_cast<REFTAB*>(this)->RunPrevRef(run);
}

// ---------------------------------------------------------------------------------------------

REFTAB32::REFTAB32()
    : REFTAB(ENTRIES, 0)
{
}

REFTAB32::~REFTAB32()
{
    ReleaseBlocks();
}

TabBlk* REFTAB32::NewBlock()
{
    if (!m_pFirst)
        return new (m_aInner) TabBlk{nullptr, nullptr, 0};
    unsigned bytes = sizeof(TabBlk) + sizeof(REF) * ENTRIES;
    char* memory = new char[bytes];
    if (!memory) {
        ReportBlockFailure();
        return nullptr;
    }
    std::memset(memory, 0x22, bytes);
    return reinterpret_cast<TabBlk*>(memory);
}

void REFTAB32::DeleteBlock(TabBlk* block)
{
    if (block != InnerBlock())
        delete[] reinterpret_cast<char*>(block);
}
