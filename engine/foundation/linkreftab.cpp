/*
 * Keeps refs in a table whose entries are chained by two link words at their end, so their order
 * does not depend on where they are stored. Each add takes its storage from NewEntry, which reuses
 * a removed slot before asking REFTAB for a fresh one, and then patches the neighbours or the end
 * pointers. Both ways of removing an entry end in Unlink, which puts the slot on the free stack.
 * The sorted table adds a float key before the links and starts each search at the entry it placed
 * last.
 */
#include "engine/foundation/linkreftab.h"

#include "engine/foundation/fataltrap.h"

#include <cstring>

// A walk's cursor holds the current entry's link pair. Before the first step of a forward walk
// it holds the head marker, before the first step of a backward walk the tail marker; both are
// only compared, never followed.

LINKREFTAB::LINKREFTAB(int entriesPerBlock, int extraWords)
    : REFTAB(entriesPerBlock, (extraWords < 0 ? 0 : extraWords) + 2)
{
}

LINKREFTAB::~LINKREFTAB()
{
    RemoveFreeStack();
    ReleaseBlocks();
}

void LINKREFTAB::CreateFreeStack()
{
    if (!m_pFreeStack)
        m_pFreeStack = new REFTAB(8, 0);
}

void LINKREFTAB::RemoveFreeStack()
{
    delete m_pFreeStack;
    m_pFreeStack = nullptr;
}

REF* LINKREFTAB::NewEntry(REF ref)
{
    // A reused slot gets only its ref replaced. Its extra words still hold what the removed entry
    // left there, so the caller has to set them.
    if (m_pFreeStack) {
        RefRun run;
        m_pFreeStack->RunInitNxtRef(run);
        REF* link = Link(m_pFreeStack->RunNxtRef(run));
        m_pFreeStack->RunDelRef(run);
        if (m_pFreeStack->Count() == 0)
            RemoveFreeStack();
        REF* entry = EntryOf(link);
        entry[0] = ref;
        return entry;
    }
    // The call must name REFTAB: the virtual Add leads to AddEnd and from there back here without
    // end. The base returns the first extra word, one past the ref.
    REF* extra = REFTAB::Add(ref);
    return extra ? extra - 1 : nullptr;
}

REF* LINKREFTAB::AddEnd(REF ref)
{
    REF* entry = NewEntry(ref);
    if (!entry)
        return nullptr;
    REF* link = LinkOf(entry);
    link[0] = Word(m_pLastLink);
    link[1] = 0;
    if (m_pLastLink)
        m_pLastLink[1] = Word(link);
    else
        m_pFirstLink = link;
    m_pLastLink = link;
    return entry + 1;
}

REF* LINKREFTAB::Add(REF ref)
{
    return AddEnd(ref);
}

REF* LINKREFTAB::AddStart(REF ref)
{
    REF* entry = NewEntry(ref);
    if (!entry)
        return nullptr;
    REF* link = LinkOf(entry);
    link[0] = 0;
    link[1] = Word(m_pFirstLink);
    if (m_pFirstLink)
        m_pFirstLink[0] = Word(link);
    else
        m_pLastLink = link;
    m_pFirstLink = link;
    return entry + 1;
}

REF* LINKREFTAB::InsertBefore(REF* before, REF ref)
{
    REF* entry = NewEntry(ref);
    if (!entry)
        return nullptr;
    REF* target = LinkOf(before);
    REF* link = LinkOf(entry);
    // The target's old previous link is needed here and for the neighbour below, so it may be
    // overwritten only after both uses.
    link[0] = target[0];
    link[1] = Word(target);
    if (target[0])
        Link(target[0])[1] = Word(link);
    else
        m_pFirstLink = link;
    target[0] = Word(link);
    return entry + 1;
}

bool LINKREFTAB::IsLinked(REF* entry) const
{
    REF* link = LinkOf(entry);
    // A sole entry has two zero links, just like a removed one; only the comparison with the first
    // link tells them apart.
    return link[0] || link[1] || m_pFirstLink == link;
}

void LINKREFTAB::Unlink(REF* entry)
{
    CreateFreeStack();
    REF* link = LinkOf(entry);
    if (m_pFreeStack)  // a pooled table may get none: the entry is then dropped
        m_pFreeStack->Add(Word(link));
    REF* prev = Link(link[0]);
    REF* next = Link(link[1]);
    if (prev)
        prev[1] = Word(next);
    else
        m_pFirstLink = next;
    if (next)
        next[0] = Word(prev);
    else
        m_pLastLink = prev;
    // Zero links are how IsLinked recognises a removed entry, so a second DelRefPtr on it does
    // nothing.
    link[0] = 0;
    link[1] = 0;
}

void LINKREFTAB::DelRefPtr(REF* entry)
{
    // An entry that is not linked (already removed) is left alone, so that it never goes onto
    // the free stack twice.
    if (entry && IsLinked(entry))
        Unlink(entry);
}

void LINKREFTAB::RunDelRef(RefRun& run)
{
    REF* link = reinterpret_cast<REF*>(run.m_pBlk);
    if (!link || run.m_pBlk == HeadMarker() || run.m_pBlk == TailMarker())
        ZFatalTrap("LINKREFTAB %p: RunDelRef without a current entry", static_cast<void*>(this));
    // The neighbours are read first because Unlink zeroes the links. The cursor then steps back
    // against the walk: deleting B on a forward walk over A, B, C leaves it on A, and the next
    // step returns C. Deleting A leaves the head marker, from which the walk reads the new first
    // entry.
    REF* prev = Link(link[0]);
    REF* next = Link(link[1]);
    Unlink(EntryOf(link));
    if (run.m_iDir >= 0)
        run.m_pBlk = prev ? reinterpret_cast<TabBlk*>(prev) : HeadMarker();
    else
        run.m_pBlk = next ? reinterpret_cast<TabBlk*>(next) : TailMarker();
}

void LINKREFTAB::RunInitNxtRef(RefRun& run)
{
    run.m_pBlk = HeadMarker();
    run.m_iPos = 0;
    run.m_iDir = 1;
}

void LINKREFTAB::RunInitPrevRef(RefRun& run)
{
    run.m_pBlk = TailMarker();
    run.m_iPos = 0;
    run.m_iDir = -1;
}

REF* LINKREFTAB::RunNxtRefPtr(RefRun& run)
{
    if (!run.m_pBlk)
        return nullptr;
    REF* next;
    if (run.m_pBlk == HeadMarker())
        next = m_pFirstLink;
    else if (run.m_pBlk == TailMarker())
        next = nullptr;
    else
        next = Link(reinterpret_cast<REF*>(run.m_pBlk)[1]);
    run.m_pBlk = reinterpret_cast<TabBlk*>(next);
    return next ? EntryOf(next) : nullptr;
}

REF* LINKREFTAB::RunPrevRefPtr(RefRun& run)
{
    if (!run.m_pBlk)
        return nullptr;
    REF* prev;
    if (run.m_pBlk == TailMarker())
        prev = m_pLastLink;
    else if (run.m_pBlk == HeadMarker())
        prev = nullptr;
    else
        prev = Link(reinterpret_cast<REF*>(run.m_pBlk)[0]);
    run.m_pBlk = reinterpret_cast<TabBlk*>(prev);
    return prev ? EntryOf(prev) : nullptr;
}

REF* LINKREFTAB::RunToRefPtr(RefRun& run)
{
    if (!run.m_pBlk || run.m_pBlk == HeadMarker() || run.m_pBlk == TailMarker())
        return nullptr;
    return EntryOf(reinterpret_cast<REF*>(run.m_pBlk));
}

REF* LINKREFTAB::GetPrevRefPtr(REF* entry)
{
    REF* prev = Link(LinkOf(entry)[0]);
    return prev ? EntryOf(prev) : nullptr;
}

REF* LINKREFTAB::GetNextRefPtr(REF* entry)
{
    REF* next = Link(LinkOf(entry)[1]);
    return next ? EntryOf(next) : nullptr;
}

REF* LINKREFTAB::GetRefPtrNr(int i)
{
    if (i < 0)
        return nullptr;
    REF* link = m_pFirstLink;
    while (link && i > 0) {
        link = Link(link[1]);
        --i;
    }
    return link ? EntryOf(link) : nullptr;
}

REF LINKREFTAB::GetRefNr(int i)
{
    REF* entry = GetRefPtrNr(i);
    return entry ? *entry : 0;
}

int LINKREFTAB::Count() const
{
    // Removal does not lower m_iCount: five entries added and two removed give 5 - 2 = 3, and
    // reusing one slot shrinks the stack, giving 5 - 1 = 4.
    return m_iCount - (m_pFreeStack ? m_pFreeStack->Count() : 0);
}

void LINKREFTAB::Clear()
{
    RemoveFreeStack();
    m_pFirstLink = nullptr;
    m_pLastLink = nullptr;
    ReleaseBlocks();
}

void LINKREFTAB::ClearThis()
{
    RemoveFreeStack();
    m_pFirstLink = nullptr;
    m_pLastLink = nullptr;
}

// ---------------------------------------------------------------------------------------------

LINKSORTREFTAB::LINKSORTREFTAB(int entriesPerBlock, int extraWords)
    : LINKREFTAB(entriesPerBlock, (extraWords < 0 ? 0 : extraWords) + 1)
{
}

LINKSORTREFTAB::~LINKSORTREFTAB()
{
    m_pHint = nullptr;
}

void LINKSORTREFTAB::SetKey(REF* entry, float key)
{
    unsigned bits;
    std::memcpy(&bits, &key, sizeof bits);
    *KeyWord(entry) = bits;  // the key sits in the low half of its word
}

float LINKSORTREFTAB::GetSort(const REF* entry) const
{
    unsigned bits = static_cast<unsigned>(entry[m_iEleSize - 3]);
    float key;
    std::memcpy(&key, &bits, sizeof key);
    return key;
}

// With keys 1, 3, 3, 5 and the hint on 5, adding 3 in mode 0 backs up to the second 3 and goes
// before it. Mode 1 backs up to 1, then moves forward and goes before the first 3. Mode 2 moves on
// from the second 3 and goes before 5.
REF* LINKSORTREFTAB::AddSort(REF ref, float x, int mode)
{
    REF* extra = nullptr;
    REF* p = m_pHint;
    if (p) {
        // A NaN x fails each comparison, so the search runs back to the front and the entry is
        // placed first.
        while (!(GetSort(p) <= x)) {  // greater, or unordered
            p = GetPrevRefPtr(p);
            if (!p) {
                extra = AddStart(ref);
                break;
            }
        }
        if (!extra && mode == 1) {
            while (!(GetSort(p) < x)) {  // greater or equal, or unordered
                p = GetPrevRefPtr(p);
                if (!p) {
                    extra = AddStart(ref);
                    break;
                }
            }
        }
    } else {
        p = FirstEntry();
        if (!p)
            extra = AddEnd(ref);
    }
    if (!extra) {
        while (GetSort(p) < x) {
            p = GetNextRefPtr(p);
            if (!p) {
                extra = AddEnd(ref);
                break;
            }
        }
    }
    if (!extra && mode == 2) {
        while (GetSort(p) <= x) {
            p = GetNextRefPtr(p);
            if (!p) {
                extra = AddEnd(ref);
                break;
            }
        }
    }
    if (!extra)
        extra = InsertBefore(p, ref);
    if (!extra)
        return nullptr;
    REF* entry = extra - 1;
    SetKey(entry, x);
    m_pHint = entry;
    return extra;
}

REF* LINKSORTREFTAB::SetSortNr(REF* entry, float key)
{
    // The new entry is placed while the old one is still linked, so the old slot cannot be reused
    // before its words are copied. The address changes, and pointers to the old entry go stale.
    REF* extra = AddSort(*entry, key, 0);
    if (!extra)
        return nullptr;
    REF* moved = extra - 1;
    // The four other words are the ref, the key and the two links. With 2 extra words an entry has
    // 6, and 1 + 2 = 3 are copied; copying more would overwrite the new key and links.
    int userWords = m_iEleSize - 4;
    std::memcpy(moved, entry, sizeof(REF) * static_cast<unsigned>(1 + userWords));
    DelRefPtr(entry);
    return extra;
}

void LINKSORTREFTAB::DelRefPtr(REF* entry)
{
    // A removed entry has no links left, so a search starting from it would lose the rest of the
    // chain.
    if (entry == m_pHint)
        m_pHint = nullptr;
    LINKREFTAB::DelRefPtr(entry);
}

void LINKSORTREFTAB::RunDelRef(RefRun& run)
{
    if (RunToRefPtr(run) == m_pHint)
        m_pHint = nullptr;
    LINKREFTAB::RunDelRef(run);
}

void LINKSORTREFTAB::Clear()
{
    m_pHint = nullptr;
    LINKREFTAB::Clear();
}

void LINKSORTREFTAB::ClearThis()
{
    m_pHint = nullptr;
}
