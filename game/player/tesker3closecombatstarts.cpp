// The starts of the player's close-combat items: each makes the charge-hit action of its id and
// gives it its wind-up and strike animations (the knife's two stabs taken in turn); the push
// with its stun and disarm from the front; the fibre wire and the syringe. The tripwire-bomb
// start still refuses (silently, as starts do).
#include "game/player/tesker3.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <initializer_list>

#include "game/actors/tk3actor.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/actions/teskeractionclosecombathit.h"
#include "game/player/actions/teskerbodyactions.h"
#include "game/player/actions/teskerclosecombatactions.h"
#include "game/player/actions/teskercontaineractions.h"
#include "game/player/actions/teskerkillactions.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3segmentedlinecoli.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "game/player/movement/tk3movementkilllineup.h"

namespace {

// One weapon's strike: the id selects the row and is also the id of the link action to create. A
// null name is allowed and gives a null animation.
struct SChargeHitStart {
    uint32_t m_lId;
    const char* m_pTighten3rd;
    const char* m_pTighten1st;
    const char* m_pHit3rd;
    const char* m_pHit1st;
    const char* m_pMiss;  // a miss animation of its own (else the strike)
};

// The knife has no row, since its strike changes from call to call. Ids must be unique, because
// the search stops at the first match.
const SChargeHitStart s_aChargeHitStarts[] = {
    {0x10000011, "/CloseCombat/UB_Tighten_HedgeCutter", "/FirstPerson/UB_1P_Tighten_Hedge", "/CloseCombat/Stab_HedgeCutter",
     "/FirstPerson/UB_1P_Stab_Hedge", "/CloseCombat/UB_Miss_HedgeCutter"},
    {0x10000015, "/CloseCombat/UB_Tighten_baseballbat", "/FirstPerson/UB_1P_Tighten_BBat", "/CloseCombat/Swing_Pickaxe",
     "/FirstPerson/UB_1P_Swing_Pickaxe", nullptr},
    {0x10000016, "/CloseCombat/UB_Tighten_FireExtinguisher", "/FirstPerson/UB_1P_Tighten_FireExtinguisher",
     "/CloseCombat/Swing_FireExtinguisher", "/FirstPerson/UB_1P_Swing_FireExtinguisher", nullptr},
    {0x10000017, "/CloseCombat/UB_Tighten_baseballbat", "/FirstPerson/UB_1P_Tighten_BBat", "/CloseCombat/Swing_baseballbat",
     "/FirstPerson/UB_1P_Swing_BBat", nullptr},
    {0x10000018, "/CloseCombat/UB_Tighten_Pitchfork", "/FirstPerson/UB_1P_Tighten_PitchF", "/CloseCombat/Stab_Pitchfork",
     "/FirstPerson/UB_1P_Stab_PitchF", nullptr},
    {0x10000040, "/CloseCombat/UB_Thighten_Shovel", "/FirstPerson/UB_1P_Tighten_Shovel", "/CloseCombat/Swing_Shovel",
     "/FirstPerson/UB_1P_Swing_Shovel", nullptr},
    {0x10000045, "/CloseCombat/UB_Tighten_Sword", nullptr, "/CloseCombat/Swing_Sword", nullptr, nullptr},
    {0x1000002b, "/CloseCombat/UB_Tighten_Stungun", "/FirstPerson/UB_1P_Tighten_Stun", "/CloseCombat/Stab_Stungun",
     "/FirstPerson/UB_1P_Stab_Stun", nullptr},
    {0x10000029, "/CloseCombat/UB_Tighten_Hammer", "/FirstPerson/UB_1P_Tighten_Hammer", "/CloseCombat/Swing_Hammer",
     "/FirstPerson/UB_1P_Swing_Hammer", nullptr},
    {0x1000002f, "/CloseCombat/UB_Tighten_Scredriver", "/FirstPerson/UB_1P_Tighten_ScrewDriver",
     "/CloseCombat/Stab_Screwdriver", "/FirstPerson/UB_1P_Stab_ScrewDriver", nullptr},
};

// Null when the running game data is of another type. The callers treat a missing level as
// permission, not as a refusal.
ZTK3LevelControl* CloseCombatLevelControl()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->GetLevelControl() : nullptr;
}

// Tries the player's Anim first and LookupAnim only when that finds nothing. A null name gives
// null, which lets table rows leave out a view.
Animation::Header* StartAnim(ZTesker3& player, const char* name)
{
    if (!name)
        return nullptr;
    Animation::Header* anim = player.Anim(name);
    return anim ? anim : player.LookupAnim(name);
}

}  // namespace

namespace {

// The item type exists only on ZTK3ItemWeapon, so the class is checked before the cast; an empty
// hand or another item matches no kind.
bool KindOneOf(ZItem* item, std::initializer_list<int> kinds)
{
    if (!item || !item->IsA<ZTK3ItemWeapon>())
        return false;
    const int kind = int(static_cast<ZTK3ItemWeapon*>(item)->GetTK3ItemType());
    for (int k : kinds)
        if (kind == k)
            return true;
    return false;
}

// An empty hand or an item without a template counts as not large.
bool IsLarge(ZItem* item)
{
    ZItemTemplate* t = item ? item->GetItemTemplate() : nullptr;
    return t && t->GetItemSize() == ITEMSIZE_LARGE;
}

}  // namespace

// From the front (mode 2) an armed actor is disarmed where the level allows it, an unarmed one
// stunned (in third person, outside a lift, not the one last handled so); anything else is a
// push, from the front without `pushOnly` the hit combo.
bool ZTesker3::StartActionPushActor(ZTK3Actor* actor, bool pushOnly, int mode, bool flag)
{
    // All refusals come before the hands are touched, so a refused push drops nothing. The line
    // test is asked for here, so a clear line is needed on the navigation floor too.
    if (!actor || GetCurrentLnkAction() || !CheckCloseCombatPossible(actor, true) || !actor->IsInInterruptableState())
        return false;
    if (m_lStatus & ZPlayer::kStatusDragging)
        ControlDropBody();
    // A suitcase or a large item slips from the left hand, a Custom_Pistol stays, and anything
    // else is hidden.
    if (ZItem* left = GetLHandItem()) {
        if (IsCarryingSuitcase(false))
            SlipLeftHandItem(false);
        else if (!KindOneOf(left, {int(Custom_Pistol)})) {
            if (IsLarge(left))
                SlipLeftHandItem(false);
            else
                HideLHItemFast();
        }
    }
    if (mode == 2) {
        ZTK3LevelControl* level = CloseCombatLevelControl();
        // Without level control the disarm is allowed; with it, the level has the last word.
        if (actor->GetRHandWeapon() && (!level || level->OnTeskerMayDisarmTarget(actor))) {
            auto* disarm = static_cast<ZTeskerActionCloseCombatDisarmTarget*>(CreateLnkAction(0x10000031));
            if (!disarm)
                return false;
            disarm->m_rTarget = actor->GetRef();
            disarm->m_pPlayerAnim = ::StartAnim(*this, "/CloseCombat/Pacify_Front_Take_Gun01");
            disarm->m_pFallbackAnim = ::StartAnim(*this, "/CloseCombat/UB_Pacify_Front_Take_Gun");
            disarm->m_pVictimAnim = actor->GetAnimHeaderFromVariation(ZTK3Actor::m_pAnimDisarmTakeGun);
            disarm->m_pAfterHurtAnim = "/CloseCombat/Pacify_Ambient_01";
            // Remembered before the action runs, so the stun test below will pass over this actor
            // next time.
            m_pLastCloseCombatTarget = actor;
            const bool started = RunLnkAction(disarm);
            // The right hand is cleared after the start and whatever its result, so the item is
            // still held while RunLnkAction runs.
            if (ZItem* right = GetRHandItem()) {
                // The wire, a bomb or its trigger goes away at once; anything else slips.
                if (KindOneOf(right, {38, 9}) || right->IsA<ZTK3ItemBomb>()) {
                    // If the item cannot be hidden, the hand is emptied instead, so that it is
                    // free either way.
                    if (!HideRHItemFast())
                        EmptyRHand(false);
                } else
                    SlipRightHandItem(false);
            }
            return started;
        }
        // An unarmed actor is stunned once: the first call stuns him, the next finds him as the
        // last target and goes on to the push below. Handling another actor makes him eligible
        // again.
        if (!IsFirstPersonCamera() && !IsInElevator() && actor != m_pLastCloseCombatTarget) {
            auto* stun = static_cast<ZTeskerActionCloseCombatStunTarget*>(CreateLnkAction(0x10000030));
            if (!stun)
                return false;
            stun->m_rTarget = actor->GetRef();
            stun->m_pPlayerAnim = ::StartAnim(*this, "/CloseCombat/Pacify_Front_01");
            stun->m_pVictimAnim = actor->GetAnimHeaderFromVariation(ZTK3Actor::m_pAnimStunFront);
            stun->m_pAfterHurtAnim = "/CloseCombat/Pacify_Ambient_01";
            m_pLastCloseCombatTarget = actor;
            const bool started = RunLnkAction(stun);
            // Only a large item has to leave the right hand; a smaller one stays through the stun.
            if (IsLarge(GetRHandItem()))
                SlipRightHandItem(false);
            return started;
        }
    }
    auto* push = static_cast<ZTeskerActionPushActor*>(CreateLnkAction(ZTeskerActionPushActor::kId));
    if (!push)
        return false;
    push->m_rTarget = actor->GetRef();
    push->m_bFlag = flag;
    // The only place where pushOnly counts: from the front, an actor who can be disarmed or
    // stunned never gets this far.
    if (mode == 2 && !pushOnly) {
        const bool firstPerson = IsFirstPersonCamera();
        push->m_pAnim = ::StartAnim(*this, firstPerson ? "/FirstPerson/UB_1P_Front_Hit_Combo" : "/CloseCombat/Front_Hit_Combo");
        // The first-person combo plays at double speed.
        if (firstPerson)
            push->m_fAnimSpeed = 2.0f;
    } else {
        push->m_pAnim = ::StartAnim(*this, "/CloseCombat/Push");
    }
    const bool started = RunLnkAction(push);
    if (IsLarge(GetRHandItem()))
        SlipRightHandItem(false);
    return started;
}
// The trip-wire bomb goes where the aim line meets a surface, turned to the surface's normal.
bool ZTesker3::StartActionPlaceTripwireBomb(ZItemWeapon* bomb)
{
    if (GetCurrentLnkAction())
        return false;
    // Without an aim line there is no surface to place the bomb on.
    const ZTK3SegmentedLineColi* line = AimLine();
    if (!line)
        return false;
    // Copied because it is normalised in place; the line keeps its own values.
    float normal[3];
    std::memcpy(normal, line->GetColiNormal(), sizeof normal);
    vnorm(normal);
    float matrix[9];
    createmat(matrix, normal, nullptr);
    auto* action = dynamic_cast<ZTeskerActionPlaceItemToPos*>(CreateLnkAction(ZTeskerActionPlaceItemToPos::kId));
    if (!action)
        return false;
    // The surface is noted on the bomb as a reference, 0 when there is none, before the action
    // begins.
    if (bomb && bomb->IsA<ZTK3ItemBomb>())
        static_cast<ZTK3ItemBomb*>(bomb)->m_rPlacedOn = ZGEOMREF(m_pPlaceBombGeom ? m_pPlaceBombGeom->GetRef() : 0);
    // The item placed is the one in the right hand; the parameter serves only for the note above.
    action->m_pItem = GetRHandItem();
    // The action gets its own copy of the place and rotation, so moving the aim afterwards does
    // not shift the bomb.
    std::memcpy(action->m_mStored, matrix, sizeof matrix);
    std::memcpy(action->m_vStored, line->GetColiPos(), sizeof action->m_vStored);
    action->m_bUseStored = true;
    action->m_bEnablePickup = true;
    m_pLastStarted = action;
    return RunLnkAction(action);
}

// Both weapons share the preparation and part only at the choice of action.
bool ZTesker3::StartActionFiberwireSyringe(ZTK3ItemWeapon* weapon, ZTK3Actor* actor)
{
    if (!weapon || GetCurrentLnkAction() || MovementId() == kMoveKillLineup)
        return false;
    const int kind = int(weapon->GetTK3ItemType());
    // Kind 38 is the wire; 51 to 54 and 115 are syringes. Kind 55, for example, is refused here,
    // before either hand changes.
    const bool wire = kind == 38;
    const bool syringe = (kind >= 51 && kind <= 54) || kind == 115;
    if (!wire && !syringe)
        return false;
    // A large item slips, while a smaller one is taken out with EmptyLHand.
    if (ZItem* left = GetLHandItem()) {
        ZItemTemplate* t = left->GetItemTemplate();
        if (t && t->GetItemSize() == ITEMSIZE_LARGE)
            SlipLeftHandItem(false);
        else
            EmptyLHand(false, true);
    }
    if (m_lStatus & ZPlayer::kStatusDragging)
        ControlDropBody();
    // The actor goes only to the syringe action; the strangling action is given just the player
    // and the weapon's template.
    ZLnkAction* action = wire ? static_cast<ZLnkAction*>(ZLnkAction::Create<ZTeskerActionStrangulate>(
                                    this, weapon->GetItemTemplate()))
                              : ZLnkAction::Create<ZTeskerActionSyringe>(this, weapon, actor, nullptr, 0.0f);
    return action && RunLnkAction(action);
}

bool ZTesker3::StartActionSyringeOnItem(ZTK3ItemWeapon* syringe, ZItem* item, float height)
{
    // The level can forbid an item, but without level control every item is accepted.
    ZTK3LevelControl* level = CloseCombatLevelControl();
    if (!syringe || !item || (level && !level->CanTKSyringeItem(item, syringe)))
        return false;
    // Passes a null actor and the item instead, the reverse of the start on a person.
    ZLnkAction* action = ZLnkAction::Create<ZTeskerActionSyringe>(this, syringe, nullptr, item, height);
    return action && RunLnkAction(action);
}

namespace {

// Nothing while a link action runs; the left-hand item slips and a dragged body is let go.
bool StartChargeHit(ZTesker3& player, uint32_t id, const char* tighten3, const char* tighten1, const char* hit3,
                    const char* hit1, const char* miss)
{
    if (player.GetCurrentLnkAction())
        return false;
    // The cast is unchecked, so the id must be one for which CreateLnkAction builds a
    // ZTeskerActionCloseCombatHit.
    auto* action = static_cast<ZTeskerActionCloseCombatHit*>(player.CreateLnkAction(id));
    if (!action)
        return false;
    // Done only once the action exists, so a failed creation leaves the left hand and the dragged
    // body alone.
    if (player.GetLHandItem())
        player.SlipLeftHandItem(false);
    if (player.m_lStatus & ZPlayer::kStatusDragging)
        player.ControlDropBody();
    action->SetTightenAnim(StartAnim(player, tighten3), StartAnim(player, tighten1));
    action->SetHitAnim(StartAnim(player, hit3), StartAnim(player, hit1));
    // A miss animation of its own is set for third person only; otherwise both views reuse their
    // strike.
    if (miss)
        action->SetMissAnim(StartAnim(player, miss));
    else
        action->SetMissAnim(StartAnim(player, hit3), StartAnim(player, hit1));
    return player.RunLnkAction(action);
}

// An id without a row returns false and changes nothing.
bool StartRow(ZTesker3& player, uint32_t id)
{
    for (const SChargeHitStart& row : s_aChargeHitStarts)
        if (row.m_lId == id)
            return StartChargeHit(player, id, row.m_pTighten3rd, row.m_pTighten1st, row.m_pHit3rd, row.m_pHit1st,
                                  row.m_pMiss);
    return false;
}

}  // namespace

bool ZTesker3::StartActionCloseCombatKnife()
{
    // The stab of the counter (0: Stab_02, 1: Stab_01; the action keeps it), which flips on
    // every call, also one refused: Stab_02 first, then Stab_01.
    const bool one = m_iKnifeStabCounter == 1;
    // The counter is read before this call and written after it, so both views get the same stab.
    const bool started =
        StartChargeHit(*this, ZTeskerActionChargeHitKnife::kId, "/CloseCombat/UB_TightenKnife",
                       "/FirstPerson/UB_1P_Tighten_Knife", one ? "/CloseCombat/Stab_01" : "/CloseCombat/Stab_02",
                       one ? "/FirstPerson/UB_1P_Slash_Knife_01" : "/FirstPerson/UB_1P_Slash_Knife_02", nullptr);
    m_iKnifeStabCounter = one ? 0 : 1;
    return started;
}
bool ZTesker3::StartActionCloseCombatHedgeCutter() { return StartRow(*this, 0x10000011); }
bool ZTesker3::StartActionCloseCombatPickAxe() { return StartRow(*this, 0x10000015); }
bool ZTesker3::StartActionCloseCombatFireExtinguisher() { return StartRow(*this, 0x10000016); }
bool ZTesker3::StartActionCloseCombatBaseballBat() { return StartRow(*this, 0x10000017); }
bool ZTesker3::StartActionCloseCombatPitchfork() { return StartRow(*this, 0x10000018); }
bool ZTesker3::StartActionCloseCombatShovel() { return StartRow(*this, 0x10000040); }
// Its row names no first-person animations, so the action is given null for that view.
bool ZTesker3::StartActionCloseCombatCaneSword() { return StartRow(*this, 0x10000045); }
bool ZTesker3::StartActionCloseCombatStungun() { return StartRow(*this, 0x1000002b); }
bool ZTesker3::StartActionCloseCombatHammer() { return StartRow(*this, 0x10000029); }
bool ZTesker3::StartActionCloseCombatScrewdriver() { return StartRow(*this, 0x1000002f); }
// The sword swings without an action of its own: its start only makes way for it.
bool ZTesker3::StartActionCloseCombatSword()
{
    // True here means that the hands are free for the swing, not that an action was started.
    if (GetCurrentLnkAction())
        return false;
    if (GetLHandItem())
        EmptyLHand(false, false);
    if (m_lStatus & ZPlayer::kStatusDragging)
        ControlDropBody();
    return true;
}

// A chosen target comes first. If its reference yields no actor, the nearest enemy is taken, and
// with an empty list the result is null.
ZTK3Actor* ZTesker3::CloseCombatTarget()
{
    ZGEOM* geom = m_rCloseCombatTarget ? ZGEOM::RefToPtr(m_rCloseCombatTarget) : nullptr;
    if (geom && geom->IsA<ZTK3Actor>())
        return static_cast<ZTK3Actor*>(geom);
    // The near-enemy list holds the farthest first.
    return m_nNearEnemies > 0 ? m_aNearEnemies[m_nNearEnemies - 1].m_pActor : nullptr;
}

// The victim goes together with the flags, so CurrentVictim returns null afterwards.
void ZTesker3::ClearKillFlags()
{
    m_bStrangulating = false;
    m_bInjecting = false;
    m_bPunching = false;
    m_bPushing = false;
    m_rCurrentVictim = 0;
}

// The victim is kept as a reference and resolved on each call, so the result can be null even
// while a reference is set.
ZTK3Actor* ZTesker3::CurrentVictim() const
{
    ZGEOM* geom = m_rCurrentVictim ? ZGEOM::RefToPtr(m_rCurrentVictim) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// Passing null clears the victim; 0 stands for none.
void ZTesker3::SetCurrentVictim(ZTK3Actor* victim)
{
    m_rCurrentVictim = victim ? victim->GetRef() : 0;
}

// Null when the slot is empty or holds another kind of movement.
ZTK3MovementKillTargetAnimLineup* ZTesker3::KillLineup()
{
    return dynamic_cast<ZTK3MovementKillTargetAnimLineup*>(GetMovement(kMoveKillLineup));
}
