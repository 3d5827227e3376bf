// The desktop draw database's bone pass: every boned object still in use is sorted into the
// players, the two-stage (IK) group or the plain group, each of bounded size, by its model's
// animation state, its class and its bone modifier, and its steps run group by group. The
// animating steps (IK, H1, H2) do not run yet: every object takes its nearest visible distance
// and its bones stay as they are.
#include "host/gpu/olddrawsdl.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/actors/player.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/render/drawentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "host/gpu/drawdatabaseframe.h"

#include <initializer_list>

namespace {

constexpr uint32_t kBonePassMax = kBoneGroupPlayersMax + 2 * kBoneGroupMax;

ZLNKOBJ* LinkObject(const ZGeomDrawEntry* entry)
{
    ZGEOM* object = entry->m_pGeom ? entry->m_pGeom->m_pGeom : nullptr;
    return object && object->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(object) : nullptr;
}

ZBoneModifyBase* Modifier(const ZGeomDrawEntry* entry)
{
    ZLNKOBJ* link = LinkObject(entry);
    const SLnkObjRender* data = link ? LnkObjRenderFind(link) : nullptr;
    return data ? data->m_pBoneModifier : nullptr;
}

}  // namespace

SBoneGroupItemSDL ZOldDrawSDL::BoneGroupItem(const ZGeomDrawEntry* entry)
{
    ZLNKOBJ* link = LinkObject(entry);
    const ZBoneModifyBase* modifier = Modifier(entry);
    SBoneGroupItemSDL item{};
    item.m_bHasState = link && link->m_AnimModel.m_pState != nullptr;
    item.m_bPlayer = link && link->IsA<ZPlayer>();
    item.m_bDoAnimations = modifier && modifier->DoAnimations();
    // The models keep no two-stage byte: none takes the two-stage steps.
    item.m_bTwoStage = false;
    return item;
}

void ZOldDrawSDL::UpdateBoneModifiersIKH0(ZGeomDrawEntry* entry)
{
    if (ZBoneModifyBase* modifier = Modifier(entry))
        modifier->m_fCameraDistance = GetNearestVisibleDistance(entry->m_pGeom->m_nDrawId);
}

void ZOldDrawSDL::UpdateBoneModifiers()
{
    // One pass of the boned objects: those that left go, the others are sorted into groups.
    static ZGeomDrawEntry* s_apEntries[kBonePassMax];
    static SBoneGroupItemSDL s_aItems[kBonePassMax];
    static uint8_t s_abGroups[kBonePassMax];
    uint32_t count = 0;
    for (auto it = m_BonedGeoms.begin(); it;) {
        ZGeomDrawEntry* entry = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
        if (!entry || !entry->InUse() || !entry->m_pGeom) {
            m_BonedGeoms.Remove(it);
            continue;
        }
        // Past every group's room an object keeps last frame's bones.
        if (count < kBonePassMax) {
            s_apEntries[count] = entry;
            s_aItems[count] = BoneGroupItem(entry);
            ++count;
        }
        ++it;
    }
    uint32_t counts[3];
    DrawBoneGroups(s_aItems, count, s_abGroups, counts);
    m_alBoneGroupFigures[0] = counts[0];
    m_alBoneGroupFigures[1] = counts[1];
    m_alBoneGroupFigures[2] = counts[2];
    // Step H0 for the players, the IK group and the plain group; the animating steps (IK, H1,
    // H2) have nothing to animate yet.
    for (uint8_t group : {kBoneGroupPlayers, kBoneGroupIK, kBoneGroupPlain}) {
        for (uint32_t i = 0; i < count; ++i) {
            if (s_abGroups[i] == group)
                UpdateBoneModifiersIKH0(s_apEntries[i]);
        }
    }
}
