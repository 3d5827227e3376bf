// The game actor's close-range attacks as its scripts start them: a punch (which hand and which
// animation follow the weapon carried), a bite brought into place at a victim and a stun-gun
// stab. Each does nothing while another link action runs; the actions themselves live in
// tk3actorhitactions.cpp.
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemweapon.h"

namespace {

// Callback frames of the three punches.
constexpr int kRiflePunchFrame = 12;
constexpr int kGunPunchFrame = 7;
constexpr int kFistPunchFrame = 10;

}  // namespace

void ZTK3Actor::Punch(bool flag)
{
    if (GetCurrentLnkAction())
        return;
    ZAnimVariationHandle handle = m_pPunchLeft;
    bool right = false;
    int frame = kFistPunchFrame;
    if (IsCarryingTwoHandedWeapon()) {
        handle = m_pPunchRifle1;
        right = flag;
        frame = kRiflePunchFrame;
    } else if (flag) {
        right = true;
        if (IsCarryingOneHandedWeapon()) {
            handle = m_pPunchGun;
            frame = kGunPunchFrame;
        }
    }
    RunLnkAction(ZLnkAction::Create<ZTK3ActorPunch>(this, right, GetAnimHeaderFromVariation(handle), frame));
}

void ZTK3Actor::Bite(int animation, const float* position, const float* direction, float callBackFrame, float damage)
{
    if (GetCurrentLnkAction() || !position || !direction)
        return;
    // The bite faces the victim: the matrix is made from the direction turned about.
    const float against[3] = {-direction[0], -direction[1], -direction[2]};
    float matrix[9];
    createmat(matrix, against, nullptr);
    Animation::Header* header = animation >= 0 ? Animation::FromIndex(animation) : nullptr;
    RunLnkAction(ZLnkAction::Create<ZTK3ActorBite>(this, header, matrix, position, callBackFrame, damage));
}

void ZTK3Actor::StunGunAttack()
{
    if (GetCurrentLnkAction())
        return;
    auto* action = ZLnkAction::Create<ZTK3ActorAttackWithStunGun>(this);
    if (action)
        action->m_pAnim = GetAnimHeaderFromVariation(m_pStunGunAttack);
    RunLnkAction(action);
}
