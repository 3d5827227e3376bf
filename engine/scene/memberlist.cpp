/*
 * Keeps connections between records entered on both sides while all lists live in one word array.
 * The constructor widens the scene block, and ConvertOffsetsToRefs must then run once before any
 * static list is read, because the walkers take entries as record addresses. After that a caller
 * fills the catch buffer and AnalyzeCatch turns the difference to the current members into
 * connects and disconnects. New members go only to node chains; static entries are only cut down
 * or emptied. UnfoldList, AnalyzeCatch and DisconnectFromAllMembers share one unfold buffer, so an
 * unfolded result lasts until the next of these calls.
 */
#include "engine/scene/memberlist.h"

#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <functional>
#include <cstring>

namespace {

constexpr unsigned kHeaderWords = 4;
constexpr unsigned kMaxWords = 0x1000000;  // list numbers are 24 bits

}  // namespace

CListUser::CListUser(void* block, unsigned blockBytes)
{
    // The work buffers are made before the block is looked at, so GetCatchBuffer has a real buffer
    // to hand out even when the store stays empty.
    m_pCatch = new ZBaseGeom*[kWorkEntries]();
    m_pUnfold = new ZBaseGeom*[kWorkEntries]();
    m_pMerged = new ZBaseGeom*[kWorkEntries * 2]();
    if (!block)
        return;
    const uint32_t* words32 = static_cast<const uint32_t*>(block);
    bool fits = blockBytes >= 3 * 4;
    uint64_t total = 0;
    if (fits) {
        // Summed in 64 bits so that three large part sizes cannot wrap around and pass the test.
        // Node words must divide by four and run-time words by two: sizes 100, 40 and 20 need 640
        // bytes and give 10 nodes and 10 run-time lists.
        total = uint64_t(words32[0]) + words32[1] + words32[2];
        fits = words32[0] >= kHeaderWords && total * 4 <= blockBytes && total < kMaxWords && words32[1] % 4 == 0 &&
               words32[2] % 2 == 0 && words32[1] / 4 <= CMemPool::kMaxItems && words32[2] / 2 <= CMemPool::kMaxItems;
    }
    if (!fits) {
        SDL_Log("scene: light lists of %u bytes have part sizes that do not fit; lighting lists left empty", blockBytes);
        delete[] static_cast<uint8_t*>(block);
        return;
    }
    m_nStaticWords = words32[0];
    m_nNodeWords = words32[1];
    m_nRuntimeWords = words32[2];
    // Every 32-bit word gets its own 64-bit word, so an offset can later be replaced in place by a
    // full address while list numbers, which are word indexes, stay valid.
    m_pWords = new uint64_t[total];
    for (uint64_t i = 0; i < total; ++i)
        m_pWords[i] = words32[i];
    delete[] static_cast<uint8_t*>(block);
    // The run-time lists sit directly behind the static ones, which lets one upper bound in
    // ValidList accept both kinds and still keep the nodes out.
    m_RuntimePool.Init(16, m_nRuntimeWords / 2, m_pWords + m_nStaticWords, 8);
    m_NodePool.Init(32, m_nNodeWords / 4, m_pWords + m_nStaticWords + m_nRuntimeWords, 8);
}

CListUser::~CListUser()
{
    // Both pools work inside m_pWords, so they are shut down before that array is freed.
    m_NodePool.DeInit();
    m_RuntimePool.DeInit();
    delete[] m_pWords;
    delete[] m_pCatch;
    delete[] m_pUnfold;
    delete[] m_pMerged;
}

unsigned CListUser::GetTotalBufferSize() const
{
    return m_nStaticWords + m_nNodeWords + m_nRuntimeWords;
}

bool CListUser::ValidList(unsigned list) const
{
    // A list needs its head and at least one entry, hence the + 1. With 100 static and 20 run-time
    // words, 118 is the highest number accepted.
    return m_pWords && list >= kHeaderWords && list + 1 < m_nStaticWords + m_nRuntimeWords;
}

unsigned CListUser::ListOf(const ZBaseGeom* record) const
{
    unsigned list = record ? record->ListId() : 0;
    // Zero can stand for "no list" because words 0 to 3 are the header, and callers test the
    // result directly in their conditions.
    return ValidList(list) ? list : 0;
}

void CListUser::Mark(ZBaseGeom* record) const
{
    if (record)
        record->m_lControl |= ZBaseGeom::kControlLightChanged;
}

void CListUser::ReportOverflow(const char* what) const
{
    // One flag serves both kinds of overflow and every store, so only the first overflow of the
    // run is logged.
    static bool s_bReported = false;
    if (!s_bReported) {
        s_bReported = true;
        SDL_Log("scene: a light list %s holds more than %u records; the rest is left out", what, kWorkEntries);
    }
}

bool CListUser::FixMember(uint64_t* out, uint64_t value)
{
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // The flags are cut off before the division and put back into the finished address. Both share
    // one word, which needs records aligned to at least 8 bytes.
    uint64_t slot = ((value & ~uint64_t(kFlags)) + 96) / ZGeomBuffer::kDirectSlotBytes;
    if (!buffer || slot >= buffer->m_nSlots)
        return false;
    *out = reinterpret_cast<uint64_t>(buffer->Record(static_cast<unsigned>(slot))) | (value & kFlags);
    return true;
}

// Walks the static words as lists lying back to back: a head, then entries up to the one with the
// last flag, then the next head. A second run would take the addresses for offsets. The argument
// is ignored.
void CListUser::ConvertOffsetsToRefs(const void*)
{
    if (!m_pWords || m_nStaticWords < 5)
        return;
    unsigned refused = 0;
    unsigned i = kHeaderWords;
    while (i < m_nStaticWords) {
        const unsigned list = i;
        m_pWords[i++] = 0;  // no node chains come with the scene data
        bool ok = true;
        ZBaseGeom* rangeFirst = nullptr;
        while (i < m_nStaticWords) {
            uint64_t word = m_pWords[i];
            // Values up to 7 are flags without an offset. They pass only directly behind the head
            // and without the range flag, so a 1 there is an empty list.
            if (word > 7) {
                if (!FixMember(&m_pWords[i], word)) {
                    // A refused entry does not stop the walk; the last flag still has to be found,
                    // or the next list's head would be missed.
                    ok = false;
                } else if (rangeFirst) {
                    // RemoveFromStatic depends on this minimum: its case of one kept record is
                    // right only for a range of exactly three.
                    ok = ok && Address(m_pWords[i]) >= rangeFirst + 2;  // a range covers three or more
                    rangeFirst = nullptr;
                } else if (word & kRange) {
                    rangeFirst = Address(m_pWords[i]);
                }
            } else if (i != list + 1 || (word & kRange)) {
                ok = false;  // address 0 stands only for an empty list
            }
            ++i;
            if (word & kLast)
                break;
        }
        // The list ended after the first half of a range, so the range has no end record.
        if (rangeFirst)
            ok = false;
        if (!ok) {
            ++refused;
            m_pWords[list + 1] = kLast;
        }
    }
    if (refused)
        SDL_Log("scene: %u light lists name records that do not exist; they were emptied", refused);
}

bool CListUser::IsNodeInStaticList(unsigned list, const ZBaseGeom* record) const
{
    if (!ValidList(list))
        return false;
    const unsigned end = m_nStaticWords + m_nRuntimeWords;
    for (unsigned i = list + 1; i < end; ++i) {
        uint64_t word = m_pWords[i];
        ZBaseGeom* a = Address(word);
        if (!a)
            return false;
        if ((word & kRange) && i + 1 < end) {
            ZBaseGeom* b = Address(m_pWords[i + 1]);
            if (record >= a && record <= b)
                return true;
            // A range takes two words and carries its last flag on the second, so the step over it
            // also decides whether the list ends.
            if (m_pWords[++i] & kLast)
                return false;
            continue;
        }
        if (a == record)
            return true;
        if (word & kLast)
            return false;
    }
    return false;
}

bool CListUser::IsNodeInDynamicList(unsigned list, const ZBaseGeom* record) const
{
    if (!ValidList(list))
        return false;
    for (const SNode* node = Head(list); node; node = node->m_pNext) {
        for (uint64_t m : node->m_aMembers) {
            if (m && Address(m) == record)
                return true;
        }
    }
    return false;
}

bool CListUser::IsNodeInList(unsigned list, const ZBaseGeom* record) const
{
    return IsNodeInDynamicList(list, record) || IsNodeInStaticList(list, record);
}

// Writes the static members in list order, ranges spelled out, and then the dynamic ones. Five
// static and three dynamic members return 0x30005; both counts stay within kWorkEntries and so fit
// their 16 bits.
unsigned CListUser::PriUnfoldList(ZBaseGeom** buffer, unsigned list) const
{
    if (!ValidList(list))
        return 0;
    unsigned n = 0;
    bool overflow = false;
    const unsigned end = m_nStaticWords + m_nRuntimeWords;
    for (unsigned i = list + 1; i < end; ++i) {
        uint64_t word = m_pWords[i];
        ZBaseGeom* a = Address(word);
        if (!a)
            break;
        if ((word & kRange) && i + 1 < end) {
            ZBaseGeom* b = Address(m_pWords[++i]);
            for (ZBaseGeom* r = a; r <= b; ++r) {
                if (n == kWorkEntries) {
                    overflow = true;
                    break;
                }
                buffer[n++] = r;
            }
            if (m_pWords[i] & kLast)
                break;
            continue;
        }
        if (n < kWorkEntries)
            buffer[n++] = a;
        else
            overflow = true;
        if (word & kLast)
            break;
    }
    const unsigned statics = n;
    for (const SNode* node = Head(list); node; node = node->m_pNext) {
        for (uint64_t m : node->m_aMembers) {
            // Nodes fill from slot 0 without gaps, so the first empty slot ends the node.
            if (!m)
                break;
            if (n < kWorkEntries)
                buffer[n++] = Address(m);
            else
                overflow = true;
        }
    }
    if (overflow)
        ReportOverflow("unfolded");
    return statics | ((n - statics) << 16);
}

ZBaseGeom** CListUser::UnfoldList(unsigned* count, unsigned list)
{
    if (!ValidList(list)) {
        *count = 0;
        return nullptr;
    }
    unsigned counts = PriUnfoldList(m_pUnfold, list);
    *count = (counts & 0xFFFF) + (counts >> 16);
    return m_pUnfold;
}

ZBaseGeom** CListUser::GetCatchBuffer(unsigned* capacity)
{
    *capacity = kWorkEntries;
    return m_pCatch;
}

// Appends from the end of the array backwards. If the node pool runs dry, the records that did get
// in are the last ones of the array, and AnalyzeCatch relies on that to take them out again.
// Repeats are not looked for.
unsigned CListUser::ConnectBatchToList(unsigned list, ZBaseGeom* const* records, unsigned n)
{
    if (!ValidList(list))
        return 0;
    SNode* last = Head(list);
    while (last && last->m_pNext)
        last = last->m_pNext;
    unsigned appended = 0;
    for (unsigned k = n; k-- > 0;) {
        // Slot 3 means there is no room: either the chain is empty or its last node is full, and a
        // new node is needed.
        unsigned slot = 3;
        if (last) {
            for (slot = 0; slot < 3 && last->m_aMembers[slot]; ++slot) {
            }
        }
        if (slot == 3) {
            SNode* node = static_cast<SNode*>(m_NodePool.Alloc());
            if (!node)
                break;
            // Empty slots and the chain's end are recognised by zero, so a node must be cleared
            // before it is linked in.
            std::memset(node, 0, sizeof(SNode));
            if (last)
                last->m_pNext = node;
            else
                Head(list) = node;
            last = node;
            slot = 0;
        }
        last->m_aMembers[slot] = reinterpret_cast<uint64_t>(records[k]);
        ++appended;
    }
    return appended;
}

bool CListUser::ConnectToList(unsigned list, ZBaseGeom* record)
{
    return ConnectBatchToList(list, &record, 1) == 1;
}

// Keeps the chain free of gaps, which appending and unfolding both count on. Removing B from the
// nodes (A B C)(D) gives (A C D) and an empty second node, which is then freed.
void CListUser::RemoveDynamicAt(unsigned list, SNode* node, unsigned index)
{
    // Every later member moves one place forward through the chain.
    SNode* n = node;
    unsigned i = index;
    for (;;) {
        uint64_t next = 0;
        if (i + 1 < 3)
            next = n->m_aMembers[i + 1];
        else if (n->m_pNext)
            next = n->m_pNext->m_aMembers[0];
        n->m_aMembers[i] = next;
        if (!next)
            break;
        // Passing slot 2 means a member was just read from the next node, so that node exists.
        if (++i == 3) {
            n = n->m_pNext;
            i = 0;
        }
    }
    // A last node left empty is freed.
    SNode* prev = nullptr;
    SNode* tail = Head(list);
    while (tail && tail->m_pNext) {
        prev = tail;
        tail = tail->m_pNext;
    }
    if (tail && !tail->m_aMembers[0]) {
        if (prev)
            prev->m_pNext = nullptr;
        else
            Head(list) = nullptr;
        m_NodePool.DeAlloc(tail);
    }
}

int CListUser::TrackDownInDynamicList(unsigned list, const ZBaseGeom* record, bool remove)
{
    if (!ValidList(list))
        return 1;
    for (SNode* node = Head(list); node; node = node->m_pNext) {
        for (unsigned i = 0; i < 3; ++i) {
            if (node->m_aMembers[i] && Address(node->m_aMembers[i]) == record) {
                if (remove)
                    RemoveDynamicAt(list, node, i);
                // The search must end here, since the removal has shifted the members and may have
                // freed this very node.
                return 0;
            }
        }
    }
    return 1;
}

int CListUser::DisconnectFromDynamicList(unsigned list, const ZBaseGeom* record)
{
    return TrackDownInDynamicList(list, record, true);
}

// Shifts the later entries down one word, up to and including the one with the last flag. The old
// copy left behind it lies past the list's end and is not reached.
void CListUser::ClearHoleInStaticList(uint64_t* entry)
{
    uint64_t* end = m_pWords + m_nStaticWords + m_nRuntimeWords;
    for (uint64_t* p = entry; p + 1 < end; ++p) {
        *p = p[1];
        if (*p & kLast)
            break;
    }
}

// Takes one record out of the entry that covers it. Returns 0 when no range was split into single
// entries and nothing moved, 2 when a range became two single entries, and 4 when later entries
// moved down. The value 1 is left to the callers for "not found".
int CListUser::RemoveFromStatic(unsigned list, uint64_t* entry, const ZBaseGeom* record)
{
    uint64_t word = *entry;
    if (word & kRange) {
        ZBaseGeom* first = Address(word);
        ZBaseGeom* last = Address(entry[1]);
        const uint64_t firstFlags = word & kCarried;
        const uint64_t lastFlags = entry[1] & (kLast | kCarried);
        const long n = last - first + 1;
        const long k = record - first;
        ZBaseGeom* keepFirst;
        ZBaseGeom* keepLast;
        ZBaseGeom* moveFirst;
        ZBaseGeom* moveLast;
        // The longer side stays static and the shorter one goes to nodes, which spends the fewest
        // nodes. Removing 13 from the range 10 to 19 keeps 14 to 19 and moves 10, 11 and 12; on a
        // tie the front side stays.
        if (k < n - 1 - k) {
            keepFirst = first + k + 1;
            keepLast = last;
            moveFirst = first;
            moveLast = first + k - 1;
        } else {
            keepFirst = first;
            keepLast = first + k - 1;
            moveFirst = first + k + 1;
            moveLast = last;
        }
        const long kept = keepLast - keepFirst + 1;
        int result = 0;
        if (kept >= 3) {
            entry[0] = reinterpret_cast<uint64_t>(keepFirst) | kRange | firstFlags;
            entry[1] = reinterpret_cast<uint64_t>(keepLast) | lastFlags;
        } else if (kept == 2) {
            entry[0] = reinterpret_cast<uint64_t>(keepFirst) | firstFlags;
            entry[1] = reinterpret_cast<uint64_t>(keepLast) | lastFlags;
            result = 2;
        } else {
            // One record kept before the removed one: the old last entry stays as the single
            // entry after it, and only the records between go to the node chain.
            entry[0] = reinterpret_cast<uint64_t>(keepFirst) | firstFlags;
            // Happens for the middle of three: removing 11 from 10 to 12 leaves 10 and 12 as
            // single entries, and the loop below, from 12 to 11, moves nothing.
            moveLast = last - 1;
            result = 2;
        }
        for (ZBaseGeom* r = moveFirst; r <= moveLast; ++r)
            ConnectToList(list, r);
        return result;
    }
    if (word & kLast) {
        // A sole entry becomes the empty-list mark. Otherwise the word before takes over the last
        // flag, which is also right when that word is the second half of a range.
        if (entry == &m_pWords[list + 1]) {
            *entry = kLast;
        } else {
            entry[-1] |= kLast;
            *entry = 0;
        }
        return 0;
    }
    ClearHoleInStaticList(entry);
    return 4;
}

// Only 1 means the record was not found; 0, 2 and 4 all mean it was, so callers have to compare
// with 1 and not test for zero.
int CListUser::TrackDownInStaticList(unsigned list, const ZBaseGeom* record, bool remove)
{
    if (!ValidList(list))
        return 1;
    const unsigned end = m_nStaticWords + m_nRuntimeWords;
    for (unsigned i = list + 1; i < end; ++i) {
        uint64_t word = m_pWords[i];
        ZBaseGeom* a = Address(word);
        if (!a)
            return 1;
        if ((word & kRange) && i + 1 < end) {
            ZBaseGeom* b = Address(m_pWords[i + 1]);
            if (record >= a && record <= b)
                return remove ? RemoveFromStatic(list, &m_pWords[i], record) : 0;
            if (m_pWords[++i] & kLast)
                return 1;
            continue;
        }
        if (a == record)
            return remove ? RemoveFromStatic(list, &m_pWords[i], record) : 0;
        if (word & kLast)
            return 1;
    }
    return 1;
}

int CListUser::DisconnectFromStaticList(unsigned list, const ZBaseGeom* record)
{
    return TrackDownInStaticList(list, record, true);
}

// Turns the result of the two searches around: here 1 means removed and 0 means the record was in
// neither part.
int CListUser::DisconnectFromList(unsigned list, const ZBaseGeom* record)
{
    if (TrackDownInDynamicList(list, record, true) == 0)
        return 1;
    return TrackDownInStaticList(list, record, true) == 1 ? 0 : 1;
}

int CListUser::DisconnectNodeFromNode(ZBaseGeom* a, ZBaseGeom* b)
{
    // The result speaks for a's list alone; b's side is cleared without being reported.
    int result = 0;
    if (unsigned la = ListOf(a))
        result = DisconnectFromList(la, b);
    if (unsigned lb = ListOf(b))
        DisconnectFromList(lb, a);
    return result;
}

void CListUser::DisconnectFromAllMembers(ZBaseGeom* record)
{
    unsigned list = ListOf(record);
    if (!list)
        return;
    // The members are copied out first, so cutting the record from their lists cannot disturb the
    // loop.
    unsigned counts = PriUnfoldList(m_pUnfold, list);
    unsigned count = (counts & 0xFFFF) + (counts >> 16);
    for (unsigned i = 0; i < count; ++i) {
        ZBaseGeom* member = m_pUnfold[i];
        Mark(member);
        if (unsigned ml = ListOf(member))
            DisconnectFromList(ml, record);
    }
    for (SNode* node = Head(list); node;) {
        // The link is read before the node goes back to the pool, which may reuse its memory.
        SNode* next = node->m_pNext;
        m_NodePool.DeAlloc(node);
        node = next;
    }
    Head(list) = nullptr;
    // Drops all static entries at once. The list itself stays valid and can take new members in
    // its node chain.
    m_pWords[list + 1] = kLast;
    Mark(record);
}

void CListUser::NotifyAllMembers(ZBaseGeom* record)
{
    unsigned count = 0;
    if (ZBaseGeom** members = UnfoldList(&count, ListOf(record))) {
        for (unsigned i = 0; i < count; ++i)
            Mark(members[i]);
    }
    Mark(record);
}

// Returns the new empty list's number, or 0 when there is no store or the pool is used up. The
// number is not written into the record here; until the caller does that, ListOf finds no list for
// it.
unsigned CListUser::AddRuntimeMember(ZBaseGeom*)
{
    if (!m_pWords)
        return 0;
    uint64_t* words = static_cast<uint64_t*>(m_RuntimePool.Alloc());
    if (!words)
        return 0;
    words[0] = 0;
    words[1] = kLast;
    return static_cast<unsigned>(words - m_pWords);
}

// The order matters: the list number is read and the connections are cut while the light word
// still holds it, and only then is it cleared. A static list is emptied but not handed to the
// pool, which does not own its words.
void CListUser::RemoveRuntimeMember(ZBaseGeom* record)
{
    unsigned list = ListOf(record);
    DisconnectFromAllMembers(record);
    if (list >= m_nStaticWords && list < m_nStaticWords + m_nRuntimeWords)
        m_RuntimePool.DeAlloc(&m_pWords[list]);
    record->m_lLightWord &= ~ZBaseGeom::kLightListId;
}

// Merges two ascending runs and keeps repeats, so {1, 4} and {1, 2} give 1, 1, 2, 4. The target
// needs room for na + nb words and must not overlap the inputs.
uint64_t* CListUser::Merge(uint64_t* dst, const uint64_t* a, unsigned na, const uint64_t* b, unsigned nb)
{
    unsigned i = 0, j = 0, k = 0;
    while (i < na && j < nb)
        dst[k++] = b[j] < a[i] ? b[j++] : a[i++];
    while (i < na)
        dst[k++] = a[i++];
    while (j < nb)
        dst[k++] = b[j++];
    return dst;
}

// Makes the record's list match the first count entries of the catch buffer, on both sides of each
// connection. The buffer is sorted and used up on the way, so it has to be filled anew for every
// call.
void CListUser::AnalyzeCatch(unsigned count, ZBaseGeom* record)
{
    unsigned list = ListOf(record);
    if (!list)
        return;
    if (count > kWorkEntries) {
        ReportOverflow("catch");
        count = kWorkEntries;
    }
    const std::less<ZBaseGeom*> before;
    // The catch, sorted, without repeats and without null entries.
    ZBaseGeom** catchBuffer = m_pCatch;
    std::sort(catchBuffer, catchBuffer + count, before);
    count = static_cast<unsigned>(std::unique(catchBuffer, catchBuffer + count) - catchBuffer);
    // After the sort and the removal of repeats at most one null is left, and it is expected in
    // front.
    if (count && !catchBuffer[0]) {
        std::memmove(catchBuffer, catchBuffer + 1, (count - 1) * sizeof(ZBaseGeom*));
        --count;
    }

    // The current members in ascending order.
    unsigned counts = PriUnfoldList(m_pUnfold, list);
    unsigned statics = counts & 0xFFFF;
    unsigned dynamics = counts >> 16;
    // Only the dynamic part needs sorting: static entries come in ascending order, and removals
    // keep that order. The merge requires both runs to be sorted.
    std::sort(m_pUnfold + statics, m_pUnfold + statics + dynamics, before);
    std::merge(m_pUnfold, m_pUnfold + statics, m_pUnfold + statics, m_pUnfold + statics + dynamics, m_pMerged, before);
    const unsigned members = statics + dynamics;

    unsigned c = 0;
    for (unsigned i = 0; i < members; ++i) {
        ZBaseGeom* member = m_pMerged[i];
        Mark(member);
        // Both sequences ascend, so c never has to go back. With members A and C and a catch of B
        // and C, A is disconnected, C is struck from the catch, and B remains to be added.
        while (c < count && before(catchBuffer[c], member))
            ++c;
        if (c < count && catchBuffer[c] == member) {
            catchBuffer[c++] = nullptr;
        } else {
            if (unsigned ml = ListOf(member))
                DisconnectFromList(ml, record);
            DisconnectFromList(list, member);
        }
    }

    // Closes the gaps left by members that were already connected, so that only new records go
    // into the batch.
    unsigned fresh = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (catchBuffer[i])
            catchBuffer[fresh++] = catchBuffer[i];
    }
    unsigned appended = ConnectBatchToList(list, catchBuffer, fresh);
    // Out of nodes: the records that got in sit at the array's end, so with 5 fresh and 2
    // appended, entries 3 and 4 are taken out again. No new record then stays connected on one
    // side only.
    if (appended < fresh) {
        for (unsigned k = fresh - appended; k < fresh; ++k) {
            DisconnectFromDynamicList(list, catchBuffer[k]);
            Mark(catchBuffer[k]);
        }
    } else {
        for (unsigned k = 0; k < fresh; ++k) {
            ZBaseGeom* member = catchBuffer[k];
            Mark(member);
            // If the member has no list or its list cannot grow, the entry on this side is
            // withdrawn as well, which keeps the connection symmetric.
            unsigned ml = ListOf(member);
            if (!ml || !ConnectToList(ml, record))
                DisconnectFromList(list, member);
        }
    }
    Mark(record);
}
