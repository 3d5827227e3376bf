// The desktop draw database's bone pass: every boned object still in use is sorted into the
// players, the two-stage (IK) group or the plain group, each of bounded size, by its model's
// animation state, its class and its bone modifier; then H0 runs for every group, the IK step
// for the players and the plain group, and H1 then H2 for the two-stage group
// (olddrawsdlbonesteps.cpp).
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

}  // namespace

SBoneGroupItemSDL ZOldDrawSDL::BoneGroupItem(const ZGeomDrawEntry* entry)
{
    ZLNKOBJ* link = LinkObject(entry);
    const ZBoneModifyBase* modifier = LnkObjBoneModifier(link);
    SBoneGroupItemSDL item{};
    item.m_bHasState = link && link->m_AnimModel.m_pState != nullptr;
    item.m_bPlayer = link && link->IsA<ZPlayer>();
    item.m_bDoAnimations = modifier && modifier->DoAnimations();
    item.m_bTwoStage = link && link->m_AnimModel.m_bTwoStage == 1;
    return item;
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
    m_lBonePassMachines = 0;
    auto run = [&](uint8_t group, void (ZOldDrawSDL::*step)(ZGeomDrawEntry*)) {
        for (uint32_t i = 0; i < count; ++i) {
            if (s_abGroups[i] == group)
                (this->*step)(s_apEntries[i]);
        }
    };
    for (uint8_t group : {kBoneGroupPlayers, kBoneGroupIK, kBoneGroupPlain})
        run(group, &ZOldDrawSDL::UpdateBoneModifiersIKH0);
    run(kBoneGroupPlayers, &ZOldDrawSDL::UpdateBoneModifiersIK);
    run(kBoneGroupPlain, &ZOldDrawSDL::UpdateBoneModifiersIK);
    run(kBoneGroupIK, &ZOldDrawSDL::UpdateBoneModifiersIKH1);
    run(kBoneGroupIK, &ZOldDrawSDL::UpdateBoneModifiersIKH2);
}

void ZOldDrawSDL::NoteMachineBonePass(const ZGeomDrawEntry* entry)
{
    if (m_lBonePassMachines < kBonePassMachinesMax)
        m_apBonePassMachines[m_lBonePassMachines++] = entry;
}

bool ZOldDrawSDL::BonePassRanMachine(const ZGeomDrawEntry* entry) const
{
    for (uint32_t i = 0; i < m_lBonePassMachines; ++i) {
        if (m_apBonePassMachines[i] == entry)
            return true;
    }
    return false;
}
