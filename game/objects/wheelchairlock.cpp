// ZWheelChairLock: the chair follows the rocking bone, tilts with the ground, is pushed on stairs.
#include "game/objects/wheelchairlock.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3level.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZWheelChairLock> s_WheelChairRegistration("ZGEOM_WheelChairLock", "WheelChairLock", "ZGEOM",
                                                                      48);

const RTP::ZPropertyBase s_WcActor = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZWheelChairLock::m_rActor>};

// The engine's bone-name list holds at most this many names.
constexpr int kWcMaxBoneNames = 1023;

// out must not be a or b: out[0] is written while the later lines still read a[0] and b[0].
void WcCross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool WcNormalise(float* v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The negated test also catches a NaN length; on false v is left as it was.
    if (!(l > 0.0f))
        return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= l;
    return true;
}

}  // namespace

const RTP::ZPropertyInfo ZWheelChairLock::Info = {&s_WcActor, &ZBaseConRout::Info, "ZWheelChairLock"};

ZTK3Actor* ZWheelChairLock::Actor() const
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rActor);
    // The ref is resolved first and the stored pointer is merely compared with the result, so a
    // pointer the ref no longer names is not followed.
    return geom && geom == m_pActor && geom->IsA<ZTK3Actor>() ? m_pActor : nullptr;
}

void ZWheelChairLock::Init()
{
    ZGEOM* geom = ZGEOM::RefToPtr(m_rActor);
    m_pActor = geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
    m_nRockingBone = -1;
    if (Animation::manager) {
        const int id = Animation::manager->m_BoneNames.GetId("rocking", -1);
        // Ids from 0 to 1022 are kept; with -1 FrameUpdate returns before it touches the chair.
        m_nRockingBone = id >= 0 && id < kWcMaxBoneNames ? id : -1;
    }
    if (m_pActor)
        m_pActor->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagWheelChair;
}

int ZWheelChairLock::Command(unsigned short id, void*)
{
    if (id == kMsgDisable)
        DeactivateFrameUpdate();
    return 0;
}

void ZWheelChairLock::SetWheelChairOrientation()
{
    ZTK3Actor* actor = Actor();
    ZTK3LevelControl* level = TeskerLevelControl();
    ZBaseGeom* parent = actor && actor->m_pBaseGeom ? actor->m_pBaseGeom->m_pParent : nullptr;
    if (!level || !parent)
        return;
    float normal[3];
    level->GetShootIntoGroundData(nullptr, nullptr, nullptr, normal);
    float m[9], at[3];
    parent->GetRootTM(m, at);
    float up[3] = {normal[0], normal[1], normal[2]};
    if (!WcNormalise(up))
        return;
    float side[3], forward[3] = {m[0], m[1], m[2]};
    // For a normal of (0.6, 0.8, 0) and a forward of (1, 0, 0), side is (0, 0, -1) once normalised
    // and the new forward is (0.8, -0.6, 0), which runs along the slope.
    WcCross(side, up, forward);
    if (!WcNormalise(side))
        return;  // the ground's normal along the body's forward axis: no square frame
    // The operand order matters: swapped, the product would point backward and turn the body
    // round.
    WcCross(forward, side, up);
    WcNormalise(forward);
    for (int k = 0; k < 3; ++k) {
        m[k] = forward[k];
        m[3 + k] = up[k];
        m[6 + k] = side[k];
    }
    parent->SetRootTM(m, at);
}

void ZWheelChairLock::FrameUpdate()
{
    ZTK3Actor* actor = Actor();
    if (!actor || !m_pGeom || m_nRockingBone < 0)
        return;
    float m[9], p[3];
    // The bone's pose in the world; an actor without that bone leaves the chair alone.
    if (!actor->GetBoneMatPos(m, p, m_nRockingBone))
        return;
    if (actor->IsAwake()) {
        SetWheelChairOrientation();
        // Tilting the parent can move the bone, so the pose read above is stale; without this
        // second read the chair would take the pose from before the tilt.
        actor->GetBoneMatPos(m, p, m_nRockingBone);
    }
    m_pGeom->SetRootTM(m, p);
    // A chair that is itself an actor also has a position in its entity node; writing it here
    // keeps that equal to the new pose.
    if (m_pGeom->IsA<ZActor>())
        for (int k = 0; k < 3; ++k)
            static_cast<ZActor*>(m_pGeom)->m_EntityNode.m_Location.m_vPos[k] = p[k];
    if (actor->IsOnStairs()) {
        float am[9], ap[3];
        actor->GetRootTM(am, ap);
        // The push goes against the first row of the actor's matrix: a body facing (1, 0, 0) is
        // pushed along (-1, 0, 0).
        const float back[3] = {-am[0], -am[1], -am[2]};
        actor->OnPushed(back, true, false);
    }
}
