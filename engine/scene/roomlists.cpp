// A room's draw lists and lights: the static ranges and dynamic records a view draws in the
// room, its static and dynamic lights, and the release of the lists.
#include <vector>

#include "engine/foundation/reftab.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"

namespace {

// A record without a scene object counts as a standard object, never as a light.

ZBaseGeom* Untag(uint64_t word) { return reinterpret_cast<ZBaseGeom*>(word & ~uint64_t(7)); }

// Every range of a pair list as (first, last) entries while a whole pair fits.
ZBaseGeom** CopyRanges(unsigned long list, ZBaseGeom** out, ZBaseGeom** end)
{
    SGeomPairRecursion walk;
    for (walk.InitPair(list); walk.m_pPair && end - out >= 2; walk.NextPair()) {
        *out++ = Untag(walk.m_pPair[0]);
        *out++ = Untag(walk.m_pPair[1]);
    }
    return out;
}

// Calls visit on every record of every range of a pair list, record by record.
template <class F>
void ForEachRecord(unsigned long list, F visit)
{
    const ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    if (!buffer)
        return;
    SGeomPairRecursion walk;
    for (walk.InitPair(list); walk.m_pPair; walk.NextPair()) {
        const unsigned first = buffer->SlotOf(Untag(walk.m_pPair[0]));
        const unsigned last = buffer->SlotOf(Untag(walk.m_pPair[1]));
        for (unsigned slot = first; slot <= last; ++slot)
            if (!visit(buffer->Record(slot)))
                return;
    }
}

}  // namespace

ZBaseGeom** ZROOM::GetStaticPrimDrawGeomsListsRecur(ZBaseGeom** out, ZBaseGeom** end) const
{
    return CopyRanges(m_lPrimDrawList, out, end);
}

ZBaseGeom** ZROOM::GetStaticCustomDrawGeomsListsRecur(ZBaseGeom** out, ZBaseGeom** end) const
{
    return CopyRanges(m_lCustomDrawList, out, end);
}

ZBaseGeom** ZROOM::GetDynamicDrawGeomsLists(ZBaseGeom** out, ZBaseGeom** end) const
{
    ForEachRecord(m_lDynamicDrawList, [&](ZBaseGeom* record) {
        if (out >= end)
            return false;
        if (!(record->m_lControl & ZBaseGeom::kControlCollected))
            *out++ = record;
        return true;
    });
    return out;
}

ZBaseGeom** ZROOM::GetStaticLightsRecur(ZBaseGeom** out, ZBaseGeom** end)
{
    for (ZBaseGeom* child = m_pFirstChild; child && ZGROUP::ForGroupsCheck(child); child = child->Next()) {
        if (child->m_pGeom && !child->m_pGeom->IsA<ZROOM>())
            out = static_cast<ZGROUP*>(child->m_pGeom)->GetStaticLights(out, end);
    }
    return GetStaticLights(out, end);
}

void ZROOM::ForEachDynamicLightSource(bool (*visit)(ZBaseGeom* record, void* context), void* context) const
{
    for (int i = 0; m_pDynamicGeoms && i < m_pDynamicGeoms->Count(); ++i) {
        ZBaseGeom* record = reinterpret_cast<ZBaseGeom*>(m_pDynamicGeoms->GetRefNr(i));
        if (record && (record->IsLightRecord() || ZGROUP::ForLightGroupsCheck(record)) && !visit(record, context))
            return;
    }
}

ZBaseGeom** ZROOM::GetDynamicLightsInRoom(ZBaseGeom** out, ZBaseGeom** end) const
{
    struct SOut {
        ZBaseGeom** m_ppOut;
        ZBaseGeom** m_ppEnd;
    } list{out, end};
    if (out >= end)
        return out;
    // A group gives the lights below it.
    ForEachDynamicLightSource(
        [](ZBaseGeom* record, void* context) {
            auto* list = static_cast<SOut*>(context);
            if (record->IsLightRecord()) {
                *list->m_ppOut++ = record;
            } else {
                auto* group = static_cast<ZGROUP*>(record->m_pGeom);
                const ZBaseGeom* cursor = record;
                while (list->m_ppOut < list->m_ppEnd) {
                    ZBaseGeom* below = group->RecurGetNext(&cursor);
                    if (!below)
                        break;
                    if (below->IsLightRecord())
                        *list->m_ppOut++ = below;
                }
            }
            return list->m_ppOut < list->m_ppEnd;
        },
        &list);
    return list.m_ppOut;
}

void ZROOM::FreeGeomsLists()
{
    FreeDynamicGeomList();
    // Collected first: leaving a draw list rewrites the list being walked.
    std::vector<ZBaseGeom*> records;
    auto collect = [&](ZBaseGeom* record) {
        records.push_back(record);
        return true;
    };
    ForEachRecord(m_lPrimDrawList, collect);
    ForEachRecord(m_lCustomDrawList, collect);
    ForEachRecord(m_lDynamicDrawList, collect);
    for (ZBaseGeom* record : records)
        record->DetachFromRoomsDrawLists(this);
}
