// The game actor's death: dying by script or by force, the ragdoll with its upper-body pins and
// the death animation played instead of it.
#include "engine/animphys/animmanager.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/objects/itemweapon.h"
#include "engine/actors/humanboid.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"

namespace {

ZMessageResolver s_msgSeerDel("Msg_SeerDel");
// Below this speed an actor dies on the spot.
constexpr float kDieMovingSpeed = 0.03f;

}  // namespace

void ZTK3Actor::Die()
{
    if (IsDead())
        return;
    CreateAndHideWeapon();
    if (ZGEOM* weapon = ZGEOM::RefToPtr(m_rWeapon); weapon && weapon->IsA<ZItemWeapon>()) {
        auto* item = static_cast<ZItemWeapon*>(weapon);
        if (item->GetItemOwner() == this)
            LoadWeapon(item);
    }
    DropItemsInHand();
    SetActorState(ACTORSTATE_DEAD);
    if (ZGEOM* list = ZGEOM::RefToPtr(GetActorList())) {
        uint64_t self = GetRef();
        SendCommand(list, s_msgSeerDel.Id(), &self);
    }
    // It sees no more; unless kept unseen, what others see of it is now a body.
    if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible) {
        service->RemoveSeer(this);
        if (!TestMore2(kMore2NotSeeable))
            service->UpdateSeeableActor(this);
    }
    EnablePickupClothes();
    SetFlag(kFlagBit8, false);
    if (m_eActorSpecies == 0 && !TestMore2(kMore2NeverDrag) &&
        !(m_lMFlagsLoadSaveMask & (kFlagDragOffered | kFlagBodyBagShown)))
        EnableDrag();
    if (TestMore2(kMore2SkipRagdollOrDieAnim))
        SetMore2(kMore2SkipRagdollOrDieAnim, false);
    else
        ActivateRagdollOrAnim();
    SendCommand(this, m_msgActorDie.Id(), nullptr);
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr)
        level->CharacterKilled(GetRef());
}

void ZTK3Actor::DieByForce(const float*, const float*, float, unsigned long)
{
    if (IsDead())
        return;
    CreateAndHideWeapon();
    // The engine actor's death by force is its plain death.
    ZActor::Die();
    if (ZGEOM* list = ZGEOM::RefToPtr(GetActorList())) {
        uint64_t self = GetRef();
        SendCommand(list, s_msgSeerDel.Id(), &self);
    }
    DropItemsInHand();
    m_rWeapon = 0;
    ActivateRagdollOrAnim();
    // A death by force is a death like any other to those who count them: the actor hears it is
    // dead and the level control counts the kill.
    SendCommand(this, m_msgActorDie.Id(), nullptr);
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    if (ZTK3LevelControl* level = data ? data->GetLevelControl() : nullptr)
        level->CharacterKilled(GetRef());
}

bool ZTK3Actor::ActivateRagdoll(bool on, int a, int b)
{
    if (m_eActorSpecies != 0 || TestMore2(kMore2NoRagdoll))
        return false;
    if (!ZIKLNKOBJ::ActivateRagdoll(on, a, b))
        return false;
    if (m_lMFlagsLoadSaveMask & kFlagUBRagdoll) {
        DisableDrag(false);
        // Only the upper body goes limp: the particles of the lower body stay where they are and
        // the upper body's special constraints are set anew.
        if (ZBoneModifyBase* bones = m_pBoneModify) {
            for (int particle : {8, 9, 12, 13, 14, 15}) {
                float at[3];
                if (bones->GetParticlePos(at, particle))
                    bones->FixParticle(particle, at);
            }
            struct SConstraint {
                int index, a, b;
                float value;
            };
            for (const SConstraint& c : {SConstraint{0, 2, 8, 0.0f}, SConstraint{1, 3, 9, 0.0f}, SConstraint{9, 2, 15, 90.0f},
                                         SConstraint{11, 3, 14, 90.0f}, SConstraint{12, 3, 15, 30.0f}})
                bones->ReinitializeSpecialConstraint(c.index, c.a, c.b, c.value);
        }
    }
    return true;
}

void ZTK3Actor::ActivateRagdollOrAnim()
{
    if (TestMore2(kMore2NoRagdoll) || TestMore2(kMore2SkipRagdollOrDieAnim) || m_pDieAnim)
        return;
    if (!TestMore2(kMore2SkipHipOut))
        MoveHipOutOfGeometry();
    SetMore2(kMore2SkipHipOut, false);
    const bool dieAnims = g_pSysInterface && g_pSysInterface->GetOption("AlwaysUseDieAnims");
    if (!dieAnims && ActivateRagdoll(true, true, false)) {
        if (!(m_lMFlagsLoadSaveMask & kFlagBodyBagShown))
            HitRagdoll(m_vHitPos, m_vHitDir, m_fHitForce);
        return;
    }
    Animation::Header* anim = nullptr;
    if (!IsOnStairs() && !IsInElevator())
        anim = ChooseDieAnim();
    if (!anim)
        anim = GetAnimHeaderFromHandleName("/Die/Die_OnSpot");
    if (anim && !CanPlayAnimSegment(anim, 0.0f, float(anim->m_sFrames - 1), false))
        anim = (m_lMFlagsLoadSaveMask & kFlagRigidBodyOnPush) ? nullptr : GetAnimHeaderFromHandleName("/Die/Die_OnSpot");
    StopAllAnims(false);
    if (anim)
        m_pDieAnim = ActivateAnim(anim, 1);
    else if (m_lMFlagsLoadSaveMask & kFlagRigidBodyOnPush)
        ActivateRigidBody(nullptr);
}

bool ZTK3Actor::ChooseDieForward(bool hitStored, const float* localHitDir, const float* pelvisRow,
                                 const float* headMinusPelvis)
{
    const auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    if (hitStored)
        return dot(localHitDir, pelvisRow) > 0.0f;
    return dot(headMinusPelvis, pelvisRow) < 0.0f;
}

Animation::Header* ZTK3Actor::ChooseDieAnim()
{
    const int head = GetBoneNrFromId(kHeadId);
    const int pelvis = GetBoneNrFromId(kPelvisId);
    float headMat[9], headPos[3], pelvisMat[9], pelvisPos[3];
    if (head < 0 || pelvis < 0 || !GetIKBoneMatPos(head, headMat, headPos) ||
        !GetIKBoneMatPos(pelvis, pelvisMat, pelvisPos))
        return nullptr;
    const bool hitStored = m_vHitDir[0] != 0.0f || m_vHitDir[1] != 0.0f || m_vHitDir[2] != 0.0f;
    float local[3] = {};
    if (hitStored) {
        // The bones lie in the body's frame: the hit direction is turned into it.
        float rootMat[9], rootPos[3];
        GetRootTM(rootMat, rootPos);
        vmtmul(local, m_vHitDir, rootMat);
    }
    const float rise[3] = {headPos[0] - pelvisPos[0], headPos[1] - pelvisPos[1], headPos[2] - pelvisPos[2]};
    const bool forward = ChooseDieForward(hitStored, local, pelvisMat, rise);
    Animation::Header* anim = GetAnimHeaderFromVariation(forward ? m_pDieForward : m_pDieBackward);
    // Only an actor whose body moves falls forward or backward: the boid's actual ground speed,
    // not the speed it was told to keep (which stays set at the end of a path).
    const float moving = m_pBoid ? m_pBoid->m_ActualSpeed : 0.0f;
    return anim && moving > kDieMovingSpeed ? anim : nullptr;
}

bool ZTK3Actor::HasCostumeDieSyringeAnim()
{
    return m_pDieSyringeCostume.m_iHandle >= 0 && GetAnimHeaderFromVariation(m_pDieSyringeCostume) != nullptr;
}

Animation::Header* ZTK3Actor::GetAnimDieSyringe()
{
    if (m_eBodyPosition != 0)
        return GetAnimHeaderFromHandleName("/Die/Syringe_Sit");
    if (HasCostumeDieSyringeAnim())
        return GetAnimHeaderFromVariation(m_pDieSyringeCostume);
    return GetAnimHeaderFromHandleName("/Die/Syringe");
}
