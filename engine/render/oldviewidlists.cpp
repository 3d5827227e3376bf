// The view's table of draw id lists: the main list at index 15, mirror lists and mirror groups
// at indices 1-14, and the walk of every list's differences into the sort collections.
#include "engine/render/oldview.h"

#include "engine/foundation/fataltrap.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawidlist.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"

#include <SDL3/SDL_log.h>

#include <new>

namespace {

constexpr uint16_t kMirrorIndices = 0x7FFE;   // indices 1-14

// A page holds three main or mirror lists, or two mirror groups.
static_assert(ZOldDrawArray<ZOldDrawIdList>::kPerBlock == 3);
static_assert(ZOldDrawArray<ZOldDrawIdListMirror>::kPerBlock == 3);
static_assert(ZOldDrawArray<ZOldDrawIdListMirrorGroup>::kPerBlock == 2);

// The array hands out a bare slot, so the list is constructed in place. A missing array or a
// failed AddEntry gives null, which callers treat as no list.
template <class T>
T* BuildList(ZOldDrawArray<T>* array)
{
    void* place = array ? array->AddEntry() : nullptr;
    return place ? ::new (place) T() : nullptr;
}

// The cast is unchecked: the caller must have matched T to the list's type. The destructor runs
// before the slot goes back to its array.
template <class T>
void DestroyIn(ZOldDrawArray<T>* array, ZOldDrawIdList* list)
{
    auto* typed = static_cast<T*>(list);
    typed->~T();
    array->RemoveEntry(typed);
}

}  // namespace

// Builds a mirror list or mirror group and gives it the lowest free index from 1 to 14. Null means
// that all fourteen indices are taken or that no slot could be had; other types stop the program.
ZOldDrawIdList* ZOldViewBase::AddDrawIdList(int type, ZOldDrawResource* viewEntry)
{
    // Tested before anything is built. It also bounds the search below, which needs at least one
    // clear bit among 1 to 14 to end there.
    if ((m_nListIndices & kMirrorIndices) == kMirrorIndices)
        return nullptr;
    ZOldDrawIdList* list = nullptr;
    if (type == ZOldDrawIdList::eMirror)
        list = BuildList(m_pMirrorLists);
    else if (type == ZOldDrawIdList::eMirrorGroup)
        list = BuildList(m_pMirrorGroups);
    else
        ZFatalTrap("render view %u: a draw id list of type %d cannot be added", m_lIndex, type);
    if (!list)
        return nullptr;
    // With m_nListIndices at 0x8006, bits 1 and 2 are taken, so the search stops at 3 and the mask
    // becomes 0x800E.
    int index = 1;
    while (m_nListIndices & (1u << index))
        ++index;
    m_nListIndices |= uint16_t(1u << index);
    list->SetListIndex(index);
    list->SetViewEntry(viewEntry);
    m_apDrawIdLists[index] = list;
    return list;
}

// The type selects both the destructor and the array the slot returns to; the table and the masks
// must be cleaned by the caller.
void ZOldViewBase::DestroyDrawIdList(ZOldDrawIdList* list)
{
    switch (list->Type()) {
    case ZOldDrawIdList::eMain:
        DestroyIn(m_pMainLists, list);
        break;
    case ZOldDrawIdList::eMirror:
        DestroyIn(m_pMirrorLists, list);
        break;
    case ZOldDrawIdList::eMirrorGroup:
        DestroyIn(m_pMirrorGroups, list);
        break;
    }
}

// Counts the slots held in the arrays rather than the table entries, so a list that is out of the
// table but not destroyed still shows up.
int32_t ZOldViewBase::HeldDrawIdLists() const
{
    return (m_pMainLists ? m_pMainLists->Count() : 0) + (m_pMirrorLists ? m_pMirrorLists->Count() : 0) +
           (m_pMirrorGroups ? m_pMirrorGroups->Count() : 0);
}

// Takes every reference to the list out of the view before destroying it: the table slot, the fill
// list, the bit in each member's instances, the index and the main list pointer. The list itself
// must stay alive until the end, as its ids and type are read on the way.
void ZOldViewBase::RemoveDrawIdList(ZOldDrawIdList* list)
{
    if (!list)
        return;
    const int32_t index = list->ListIndex();
    // Removing a list twice, or one that belongs to another view, would clear someone else's slot,
    // so it stops here.
    if (index <= 0 || index >= kDrawIdListSlots || m_apDrawIdLists[index] != list)
        ZFatalTrap("render view %u: removing draw id list %d that is not in the table", m_lIndex, int(index));
    m_apDrawIdLists[index] = nullptr;
    if (m_pFillList == list)
        m_pFillList = nullptr;
    const uint16_t bit = uint16_t(1u << index);
    // Every id that is not absent is visited. A bit left behind would place its instances in
    // whichever list gets this index next.
    for (uint32_t id = 1; id < uint32_t(ZOldDrawIdList::kIds); ++id) {
        if (list->GetIdStatus(id) == ZOldDrawIdList::eAbsent)
            continue;
        ZOldDrawResource* slot = m_ppViewTable ? m_ppViewTable[id & (kViewTableSlots - 1)] : nullptr;
        if (!slot || slot->m_nKind != eDrawKindGeom)
            ZFatalTrap("render view %u: draw id list %d holds id %u without a geom entry", m_lIndex, int(index), id);
        for (auto* i = static_cast<ZGeomViewEntry*>(slot)->m_pFirstInstance; i;
             i = static_cast<ZPrimInstViewEntry*>(i->m_pNext))
            i->m_nListMask &= uint16_t(~bit);
    }
    // Only mirror lists and groups give their index back; the bit of the main list is left as it
    // is.
    if (list->Type() != ZOldDrawIdList::eMain)
        m_nListIndices &= uint16_t(~bit);
    if (list == m_pMainList)
        m_pMainList = nullptr;
    DestroyDrawIdList(list);
}

// Repairs mirror lists whose geom entry is no longer valid. If another geom entry now stands under
// the same id, the list moves to it; otherwise the list is removed and its index becomes free.
void ZOldViewBase::RebuildMirrorLists()
{
    for (int index = 1; index < ZOldDrawIdList::kMainIndex; ++index) {
        ZOldDrawIdList* list = m_apDrawIdLists[index];
        if (!list || list->Type() != ZOldDrawIdList::eMirror || list->Valid())
            continue;
        ZGeomViewEntry* former = list->GetGeomViewEntry();
        const uint32_t id = former ? ViewEntryId(former) : 0;
        ZOldDrawResource* slot = id ? GetViewEntry(id) : nullptr;
        // A slot still holding the former entry offers nothing new, since the list was just found
        // invalid with it.
        if (slot && slot != former && slot->m_nKind == eDrawKindGeom) {
            auto* now = static_cast<ZGeomViewEntry*>(slot);
            list->SetViewEntry(now);
            // Asked again with the new entry in place, because the replacement may not be valid
            // either.
            if (list->Valid()) {
                now->m_nEntryFlags |= kGeomViewMirror;
                continue;
            }
        }
        // Without this the entry would look as if it still had a mirror list, and EnterMirrorList
        // would refuse it.
        if (former)
            former->m_nEntryFlags &= uint8_t(~kGeomViewMirror);
        RemoveDrawIdList(list);
    }
}

ZOldDrawIdList* ZOldViewBase::FindDrawIdList(int32_t index)
{
    if (index <= 0 || index >= kDrawIdListSlots)
        return nullptr;
    ZOldDrawIdList* list = m_apDrawIdLists[index];
    // A list and its slot must agree on the index, as the index also selects the bit in the
    // instances' masks.
    if (list && list->ListIndex() != index)
        ZFatalTrap("render view %u: slot %d holds draw id list %d", m_lIndex, int(index), int(list->ListIndex()));
    return list;
}

// Matches single mirror lists only; a geom that belongs to a mirror group is not found here.
ZOldDrawIdList* ZOldViewBase::FindDrawIdList(const ZOldDrawResource* viewEntry)
{
    for (ZOldDrawIdList* list : m_apDrawIdLists) {
        if (list && list->Type() == ZOldDrawIdList::eMirror && list->GetGeomViewEntry() == viewEntry)
            return list;
    }
    return nullptr;
}

ZOldDrawIdListMirrorGroup* ZOldViewBase::FindDrawIdListMirrorGroup(uint8_t id)
{
    for (ZOldDrawIdList* list : m_apDrawIdLists) {
        if (list && list->Type() == ZOldDrawIdList::eMirrorGroup) {
            auto* group = static_cast<ZOldDrawIdListMirrorGroup*>(list);
            if (group->m_nGroupId == id)
                return group;
        }
    }
    return nullptr;
}

void ZOldViewBase::RemoveGeomFromIdLists(ZGeomViewEntry* entry)
{
    if (m_pMainList)
        m_pMainList->Leave(entry);
    // Geoms without this flag are in no list but the main one, which spares them the walk over the
    // table.
    if (!(entry->m_nEntryFlags & kGeomViewOtherList))
        return;
    for (ZOldDrawIdList* list : m_apDrawIdLists) {
        if (list && list != m_pMainList)
            list->Leave(entry);
    }
}

// Drops a geom from the lists, clears its instances' masks and purges its sort entries at once,
// without waiting for the list walk or the merge.
void ZOldViewBase::RemoveBaseGeom(ZBaseGeom* geom)
{
    if (!geom || !geom->m_nDrawId || !m_ppViewTable)
        return;
    ZOldDrawResource* slot = m_ppViewTable[geom->m_nDrawId & (kViewTableSlots - 1)];
    if (!slot || slot->m_nKind != eDrawKindGeom)
        return;
    auto* entry = static_cast<ZGeomViewEntry*>(slot);
    RemoveGeomFromIdLists(entry);
    for (auto* i = entry->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext))
        i->m_nListMask = 0;
    // Its sort entries go now: entered again before the next merge, they would stay twice.
    uint32_t kept = 0;
    // Closes the gaps in place and keeps the order. With owners E, F, E and E being removed, F
    // moves to place 0, places 1 and 2 are blanked and the count becomes 1. Entries without an
    // instance are kept.
    for (uint32_t i = 0; i < m_SortList.m_lCount; ++i) {
        const ZPrimInstViewEntry* instance = m_SortList.m_aEntries[i].m_pEntry;
        if (!instance || instance->m_pOwner != entry)
            m_SortList.m_aEntries[kept++] = m_SortList.m_aEntries[i];
    }
    for (uint32_t i = kept; i < m_SortList.m_lCount; ++i)
        m_SortList.m_aEntries[i] = {};
    m_SortList.m_lCount = kept;
}

// Gives a mirror geom its list once; kGeomViewMirror marks it as served, so later calls return
// false. After a failure the flag stays clear and the geom can be tried again.
bool ZOldViewBase::EnterMirrorList(ZGeomViewEntry* entry)
{
    const ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    if (!draw || !(draw->m_nFlags16 & kGeomDrawMirror) || (entry->m_nEntryFlags & kGeomViewMirror))
        return false;
    bool joined = false;
    // A nonzero m_nMirror is the group id shared by several geoms; zero means the geom gets a list
    // of its own.
    if (draw->m_nMirror) {
        ZOldDrawIdListMirrorGroup* group = FindDrawIdListMirrorGroup(draw->m_nMirror);
        if (!group) {
            group = static_cast<ZOldDrawIdListMirrorGroup*>(AddDrawIdList(ZOldDrawIdList::eMirrorGroup, nullptr));
            if (group)
                group->m_nGroupId = draw->m_nMirror;
        }
        joined = group && group->AddViewEntry(entry);
        // A group left invalid after it refused the entry would only occupy an index, so it goes
        // again.
        if (group && !joined && !group->Valid())
            RemoveDrawIdList(group);
    } else {
        joined = AddDrawIdList(ZOldDrawIdList::eMirror, entry) != nullptr;
    }
    if (joined)
        entry->m_nEntryFlags |= kGeomViewMirror;
    return joined;
}

// Turns each list's differences into mask bits and sort entries. An id that entered has its
// instances put into the collections under the list's index; for any other difference the list's
// bit is cleared from them.
void ZOldViewBase::EnterDrawIdLists()
{
    if (!m_ppViewTable)
        return;
    for (int index = 1; index < kDrawIdListSlots; ++index) {
        ZOldDrawIdList* list = m_apDrawIdLists[index];
        if (!list || !list->Valid())
            continue;
        const uint16_t bit = uint16_t(1u << index);
        // Must precede the first FindNextDiff, which then yields one id per call until it returns
        // a negative number.
        list->InitDiffFinder();
        for (int id = list->FindNextDiff(); id >= 0; id = list->FindNextDiff()) {
            ZOldDrawResource* slot = m_ppViewTable[uint32_t(id) & (kViewTableSlots - 1)];
            if (!slot || slot->m_nKind != eDrawKindGeom)
                continue;
            auto* geom = static_cast<ZGeomViewEntry*>(slot);
            if (list->GetIdStatus(uint32_t(id)) == ZOldDrawIdList::eEntered) {
                // For geoms with this flag the list itself chooses which instances go in, instead
                // of all of them.
                if (geom->m_pDrawEntry && (geom->m_pDrawEntry->m_nFlags16 & kGeomDrawHideRequests)) {
                    list->AddActivePrimitiveInstances(&m_Collections, this, geom);
                } else {
                    for (auto* i = geom->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext))
                        GetEnterEntry(&m_Collections, i, uint32_t(index));
                }
                // Back in the main list while its camera is still inside it: it stays hidden.
                if (list == m_pMainList && geom->m_pDrawEntry &&
                    (geom->m_pDrawEntry->m_nFlags16 & kGeomDrawPrimsHidden)) {
                    // The bits are cleared here because GetHiddenPrimInstEntries acts only on a
                    // change: with the hidden flag already set, it would not list this geom again.
                    ZGEOM* object = geom->m_pDrawEntry->m_pGeom ? geom->m_pDrawEntry->m_pGeom->m_pGeom : nullptr;
                    for (auto* i = geom->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext)) {
                        if (PrimHideable(object, i))
                            i->m_nListMask &= uint16_t(~bit);
                    }
                }
            } else {
                for (auto* i = geom->m_pFirstInstance; i; i = static_cast<ZPrimInstViewEntry*>(i->m_pNext))
                    i->m_nListMask &= uint16_t(~bit);
            }
        }
    }
}
