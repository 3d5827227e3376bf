// What each crowd state draws: the shared bone set of its animation state and mode (the dying
// state its held last frame once the fall has played), and the drawing record of an instance.
#include "game/actors/hflow.h"

#include "engine/foundation/zmathvector.h"
#include "game/actors/hflowanim.h"
#include "game/actors/hflowstates.h"
#include "game/actors/hflowvisibility.h"

#include <cmath>

using ZHFlowState::BEERSTAND;
using ZHFlowState::DEAD;
using ZHFlowState::PANIC;
using ZHFlowState::STAND;
using ZHFlowState::WALK;

const float* ZHFlow::ZStateBase::GetBones(int state, int mode, ZHFlow& flow, ZFlowInstance& f)
{
    // The low three bits of the instance's index go in as the third argument, so instance 13
    // passes 5 and neighbours in the array differ. The history is handed over by address. An
    // instance without a controller gets null.
    ZAnimBufferControler* controller = flow.AnimControler(f);
    return controller ? controller->GetBones(state, mode, flow.IndexOf(f) & 7, &f.m_History) : nullptr;
}

const float* ZHFlow::ZStateStand::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    return GetBones(STAND, (f.m_nFlags & kAltWalk) ? 2 : 0, flow, f);
}

const float* ZHFlow::ZStateWalk::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    return GetBones(WALK, (f.m_nFlags & kAltWalk) ? 2 : 0, flow, f);
}

const float* ZHFlow::ZStatePanic::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    // kStateMark is set while the panicking instance is held in place, which selects mode 0. Mode
    // 1 is for running and matches the mode passed to Speed in the scheduled update.
    return GetBones(PANIC, (f.m_nFlags & kStateMark) ? 0 : 1, flow, f);
}

const float* ZHFlow::ZStateParade::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    return GetBones(WALK, 1, flow, f);
}

const float* ZHFlow::ZStateDead::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    // Variant and time are passed straight from the history, instead of the history's address as
    // in GetBones.
    ZAnimBufferControler* controller = flow.AnimControler(f);
    return controller ? controller->GetLoopBones(DEAD, 0, f.m_History.m_nVariant, uint32_t(f.m_History.m_lTime))
                      : nullptr;
}

const float* ZHFlow::ZStateBeerStand::Bones(ZHFlow& flow, ZFlowInstance& f)
{
    // The mark means the instance has stopped at its place. Until then it is still on its way and
    // draws as a walker.
    if (f.m_nFlags & kStateMark)
        return GetBones(BEERSTAND, (f.m_nFlags & kBeerDrinker) ? 1 : 0, flow, f);
    return GetBones(WALK, (f.m_nFlags & kAltWalk) ? 2 : 0, flow, f);
}

void ZHFlow::ZStateBase::UpdateBoneArrayInstance(SFlowBoneInstance& record, ZHFlow& flow, ZFlowInstance& f)
{
    // A null result leaves the record's earlier pointer in place; Init sets that to the reset
    // bones, so the record still has a bone set.
    if (const float* bones = Bones(flow, f))
        record.m_pBones = bones;
    const SHFlowData& d = flow.m_Flow;
    if (d.m_pLightPlane && d.m_pLights && d.m_lWidth && d.m_lHeight) {
        // Positions stay inside the map; the clamps only guard the plane's edges.
        int lx = int(f.m_vPos[0] * float(d.m_lLightWidth) / float(d.m_lWidth));
        int ly = int(f.m_vPos[1] * float(d.m_lLightHeight) / float(d.m_lHeight));
        lx = lx < 0 ? 0 : (lx >= int(d.m_lLightWidth) ? int(d.m_lLightWidth) - 1 : lx);
        ly = ly < 0 ? 0 : (ly >= int(d.m_lLightHeight) ? int(d.m_lLightHeight) - 1 : ly);
        const uint8_t light = d.m_pLightPlane[lx + size_t(d.m_lLightWidth) * ly];
        record.m_pLight = d.m_pLights + size_t(light) * SHFlowData::kLightRecordSize;
    }
    // Map cells become local units centred on the map: with size 2 and width 64, x = 32 gives 32 *
    // 3.125 - 100 = 0. ProjectVertices goes the other way.
    const float local[3] = {f.m_vPos[0] * (flow.m_fMapSizeX * 100.0f / float(d.m_lWidth)) - flow.m_fMapSizeX * 50.0f,
                            f.m_vPos[1] * (flow.m_fMapSizeY * 100.0f / float(d.m_lHeight)) - flow.m_fMapSizeY * 50.0f,
                            f.m_vPos[2]};
    const float h = float(f.m_nHeading) * 6.2831855f / 65536.0f;
    // Rows in the engine's order: a = (-cos h, -sin h, 0), up, up x a.
    const float rows[9] = {-std::cos(h), -std::sin(h), 0.0f, 0.0f, 0.0f, 1.0f, std::sin(h), -std::cos(h), 0.0f};
    for (int r = 0; r < 3; ++r)
        vmmul(record.m_mMatrix + 3 * r, rows + 3 * r, flow.m_mRoot);
    vmmul(record.m_vPos, local, flow.m_mRoot);
    for (int i = 0; i < 3; ++i)
        record.m_vPos[i] += flow.m_vRoot[i];
}
