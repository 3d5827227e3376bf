// The game actor pushed by a heavy hit: the weapons that push, the one push a second all actors
// share, and what a pushed actor stops doing.
#include "engine/actors/lnkaction.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlinkactions.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Matched by exact, case-sensitive name against the item type list, so a renamed item type stops
// pushing until its entry here follows.
const char* const kPushWeapons[] = {
    "Custom_ShotGun",   "Rifle_Remington_01",     "CC_BaseballBat_01",           "CC_FireExtinguisher_01",
    "CloseCombatGolfclub", "CC_Shovel_01",        "CC_BaseballBat_Used_01",      "CC_FireExtinguisher_Used_01",
    "CC_Shovel_Used_01",
};

constexpr uint32_t kPushedAction = 0x2000000A;

float PushGameSeconds()
{
    // The frame time counts 1024 to the second: 2560 gives 2.5. Without a system interface the
    // clock stands at 0.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

}  // namespace

bool ZTK3Actor::IsPushWeapon(int type)
{
    // Guards the table index below; a type outside the list is simply no push weapon.
    if (type < 0 || type >= NumTK3ItemTypes)
        return false;
    for (const char* name : kPushWeapons) {
        if (SDL_strcmp(name, g_aTK3ItemTypeNameList[type].m_pName) == 0)
            return true;
    }
    return false;
}

// The result says whether the weapon is one that pushes this actor, not whether a push began: a
// hit inside the shared second still returns true.
bool ZTK3Actor::TriggerWeaponPush(unsigned long weaponTemplate)
{
    ZGEOM* geom = weaponTemplate ? ZGEOM::RefToPtr(weaponTemplate) : nullptr;
    if (!geom || !geom->IsA<ZTK3ItemTemplateWeapon>() || m_eActorSpecies != 0)
        return false;
    if (!IsPushWeapon(static_cast<ZTK3ItemTemplateWeapon*>(geom)->GetTK3ItemType()))
        return false;
    const float now = PushGameSeconds();
    // After a push at 10.0, a hit at 10.6 starts nothing and one at 11.0 pushes again.
    if (now - m_sfLastPush >= 1.0f) {
        m_sfLastPush = now;
        OnPushed(nullptr, true, false);
    }
    return true;
}

void ZTK3Actor::OnPushed(const float*, bool flag, bool pushedFlag)
{
    // Without the flag, an actor that is aiming at the player is left undisturbed.
    // TriggerWeaponPush passes true and so skips this test.
    if (!flag) {
        ZTesker3* player = TK3Player();
        unsigned long aimed = 0;
        if (player && GetAimTarget(&aimed) && aimed == player->GetRef())
            return;
    }
    LookAt(0);
    RemoveCurrentLnkAction();
    StopAllAnims(false);
    // Actors with this flag go straight to a rigid body and never reach the pushed action.
    if (m_lMFlagsLoadSaveMask & kFlagRigidBodyOnPush) {
        ScriptSendCommand(this, kMsgActorPushedFalling, nullptr);
        RemovePath(2, 3, false);
        SetActorState(ACTORSTATE_DEAD);
        ActivateRigidBody(nullptr);
        SetMore2(kMore2RigidBodySwitch, false);
        return;
    }
    // The push's own animation when one was chosen for it; a push out of a human shield comes
    // from behind.
    if (auto* action = ZLnkAction::Create<ZTK3ActorActionPushed>(this, m_pPushedAnim)) {
        // Must be set before the action runs, since Execute reads it to choose the side.
        action->m_bPushedFromHSMode = pushedFlag;
        RunLnkAction(action);
    }
    // The chosen animation serves one push; the next starts without a preset unless one is set
    // again.
    m_pPushedAnim = nullptr;
    SetShootIntoGround(false);
}

bool ZTK3Actor::IsBeingPushed() const
{
    const ZLnkAction* action = GetCurrentLnkAction();
    return action && action->GetActionId() == kPushedAction;
}
