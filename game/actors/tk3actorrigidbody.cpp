// The game actor as one rigid body: a pushed actor that falls as a whole (or one that dies with
// no death animation to play) hands its group to the group's rigid body, set moving away from
// the player and tipping over.
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

#include <cstring>

namespace {

ZMessageResolver s_msgSetVelocity("SetVelocity");

constexpr float kTipDegrees = 5.0f;
constexpr float kPushSpeed = -40.0f;
constexpr float kPushStep = 0.018f;

}  // namespace

void ZTK3Actor::PushedRigidBodyVelocity(const float* matrix, const float* position, const float* forward,
                                        SRigidBodyVelocity& out)
{
    // The rigid body takes the motion as the step from a previous pose to the current one: the
    // current pose is the group's, the previous one tipped back about the axis across the push
    // and offset by the push's velocity over one step, so that the body leaves along the
    // player's forward direction (away from the player) and tips over that way.
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float axis[3];
    vcross(axis, forward, up);
    mcpy(out.m_mCurrent, matrix);
    if (vlen(axis) > 0.0f) {
        float tip[9];
        mrotaxis(kTipDegrees, axis[0], axis[1], axis[2], tip);
        mmmul(out.m_mPrevious, matrix, tip);
    } else {
        mcpy(out.m_mPrevious, matrix);
    }
    for (int k = 0; k < 3; ++k) {
        out.m_vCurrentPos[k] = position[k];
        out.m_vPreviousPos[k] = position[k] + forward[k] * kPushSpeed * kPushStep;
    }
}

bool ZTK3Actor::ActivateRigidBody(const SRigidBodyVelocity* velocity)
{
    ZBaseGeom* parentRecord = m_pBaseGeom ? m_pBaseGeom->m_pParent : nullptr;
    ZGEOM* parent = parentRecord ? parentRecord->m_pGeom : nullptr;
    ZEventBase* body = parent ? parent->FindEvent(CRigidBody::NAME) : nullptr;
    if (!body)
        return false;
    StopAllAnims(false);
    m_AnimModel.ResetBones();
    if (m_pBoneModify)
        m_pBoneModify->m_bPassive = true;
    SetBit(kMaskPositionUpdates, false);
    SetMore2(kMore2RigidBodySwitch, true);
    SRigidBodyVelocity pushed;
    if (!velocity) {
        float forward[3] = {};
        if (ZTesker3* player = TK3Player()) {
            float m[9], p[3];
            player->GetRootTM(m, p);
            vnorm(forward, m);  // the z row
        }
        float m[9], p[3];
        parent->GetRootTM(m, p);
        PushedRigidBodyVelocity(m, p, forward, pushed);
        velocity = &pushed;
    }
    body->Command(s_msgSetVelocity.Id(), const_cast<SRigidBodyVelocity*>(velocity));
    return true;
}
