/*
 * Init checks the host's placement, then walks each group in m_aGroups depth first; AdoptInto sets
 * the host's base geometry on the rooms it meets, and the routine then removes itself.
 */
#include "engine/events/adoptvisibility.h"

#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"

namespace {

const ZRoutineRegistration<ZAdoptVisibility> s_Registration("ZROOM_AdoptVisibility", "AdoptVisibility", "ZROOM", 0);

const RTP::ZPropertyBase s_Groups = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZAdoptVisibility::m_aGroups>};

// The group and every group below it, depth first.
void AdoptInto(ZGROUP* group, ZBaseGeom* host, int depth)
{
    // A listed group is depth 0, so groups down to depth 256 are visited and deeper ones skipped,
    // which bounds the recursion.
    if (!group || depth > 256)
        return;
    if (group->IsA<ZROOM>())
        static_cast<ZROOM*>(group)->SetAttachedDrawBaseGeom(host);
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        if (child->m_pGeom && child->m_pGeom->IsA<ZGROUP>())
            AdoptInto(static_cast<ZGROUP*>(child->m_pGeom), host, depth + 1);
    }
}

}  // namespace

const RTP::ZPropertyInfo ZAdoptVisibility::Info = {&s_Groups, &ZEventBase::Info, "ZAdoptVisibility"};

void ZAdoptVisibility::Init()
{
    if (!m_pGeom)
        return;
    float matrix[9], position[3];
    m_pGeom->GetRootTM(matrix, position);
    // The test is exact: a rotation with 1 in entries 2, 4 and 6 has 0 in the rest, and a position
    // of 0.001 already fails.
    if (matrix[2] != 1.0f || matrix[4] != 1.0f || matrix[6] != 1.0f || position[0] != 0.0f || position[1] != 0.0f ||
        position[2] != 0.0f)
        return;
    for (int i = 0; i < m_aGroups.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_aGroups.GetRefNr(i));
        if (geom && geom->IsA<ZGROUP>())
            AdoptInto(static_cast<ZGROUP*>(geom), m_pGeom->m_pBaseGeom, 0);
    }
    Remove();
}
