// The game actor's message switch, its actor-state changes and its link actions.
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorlinkactions.h"

#include "engine/animphys/activeanimation.h"
#include "engine/events/checkvisible.h"
#include "engine/events/zprojectile.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/scriptc.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/tesker3.h"
#include "game/player/items/tk3itemweaponcustom.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstring>

namespace {

// What the actor tells itself when its state changes: its scripts, and the inventory routine
// that offers the items it carries while it is down and takes the offers back when it wakes.
void TellOwnState(ZTK3Actor* self, unsigned short id)
{
    // The ref is taken before the script runs. Afterwards self is only compared as a pointer, and
    // it is used again only if the ref still resolves to it, so an actor that went away during the
    // script call is not touched.
    const unsigned long ref = self->GetRef();
    ScriptSendCommand(self, id, nullptr);
    if (ZGEOM::RefToPtr(ref) != self)
        return;
    if (ZEventBase* inventory = self->FindEvent("Inventory"))
        inventory->Command(id, nullptr);
}

// The names are compared without regard to case. Without an ammo template the placeholder name
// matches neither, so the answer is false.
bool IsMagnumAmmo(const ZGEOM* ammo)
{
    const char* name = ammo ? ammo->m_pBaseGeom->DisplayName() : "<NONAME>";
    return SDL_strcasecmp(name, "Ammo_Magnum_01") == 0 || SDL_strcasecmp(name, "Ammo_Magnum_02") == 0;
}

}  // namespace

// The count is the number of hits in the query. Magnum ammo answers true for 0 and 1 and false
// from 2 on; armour piercing still answers true for 2 and stops at 3. Magnum is tested first, so a
// custom weapon with both upgrades gets the lower limit. A custom weapon with neither upgrade
// answers false without its ammo template being looked at. Without a weapon the answer already in
// the query stands.
bool ZTK3Actor::PenetrationAnswer(ZItemWeapon* weapon, int count, bool current)
{
    if (!weapon)
        return current;
    if (weapon->IsA<ZTK3ItemWeaponCustom>()) {
        const auto* custom = static_cast<const ZTK3ItemWeaponCustom*>(weapon);
        if (custom->IsUpgradeInList(ZTK3ItemWeaponCustom::UT_AmmoMagnum))
            return count < 2;
        if (custom->IsUpgradeInList(ZTK3ItemWeaponCustom::UT_AmmoArmorPiercing))
            return count < 3;
        return false;
    }
    return IsMagnumAmmo(weapon->GetAmmoTemplate()) ? count < 2 : false;
}

// The query record is both input and output: the answer replaces the one the sender put in. The
// same answer is kept in the kTrackPenetrable bit, which OnProjectileDamage reads to double a hit,
// so each new query overwrites what an earlier one left there.
void ZTK3Actor::AnswerPenetration(void* data)
{
    if (!data)
        return;
    auto* query = static_cast<SCanPenetrate*>(data);
    ZGEOM* geom = query->m_pWeapon;
    ZItemWeapon* weapon = geom && geom->IsA<ZItemWeapon>() ? static_cast<ZItemWeapon*>(geom) : nullptr;
    const bool answer = PenetrationAnswer(weapon, query->m_nHits, query->m_bAnswer != 0);
    query->m_bAnswer = answer ? 1 : 0;
    SetTrack(kTrackPenetrable, answer);
}

int ZTK3Actor::ClassCommand(unsigned short id, void* data)
{
    // A message name that is not yet resolved has id 0, so a zero id could match one of the m_msg
    // branches below. It goes straight to the base class, and only here is the base's result
    // handed back.
    if (id == 0)
        return ZActor::ClassCommand(id, data);
    if (id == kMsgLnkAnimEnd) {
        int32_t ended = 0;
        if (data)
            std::memcpy(&ended, data, sizeof ended);
        // Only the end of the death animation itself clears the pointer. Another segment ends with
        // a different SequenceId, and a message without data changes nothing.
        if (m_pDieAnim && data && m_pDieAnim->SequenceId == ended)
            m_pDieAnim = nullptr;
    } else if (id == kMsgObjectVisible || id == kMsgObjectVisibleUpdate) {
        OnObjectVisible(id, static_cast<SVisibilityRecord*>(data));
    } else if (id == kMsgObjectNotVisible) {
        OnObjectNotVisible(id, static_cast<SVisibilityRecord*>(data));
    } else if (id == m_msgAddItemToInventory.Id()) {
        // An inventory event is added only if there is none yet, and before the message goes on to
        // ZActor at the end.
        if (!FindEvent("Inventory"))
            AddEvent("ZGEOM_Inventory");
    } else if (id == m_msgChangeNude.Id()) {
        OnChangeNude();
    } else if (id == m_msgChangeNormalCloth.Id()) {
        OnChangeNormalCloth();
    } else if (id == m_msgChangeMesh.Id()) {
        if (data)
            ChangeMesh(static_cast<ZGEOM*>(data));
    } else if (id == m_msgDragStart.Id()) {
        // Without data the ref stays 0, and StartDrag is still called with it.
        uint64_t ref = 0;
        if (data)
            std::memcpy(&ref, data, sizeof ref);
        StartDrag(static_cast<unsigned long>(ref));
    } else if (id == m_msgDragEnd.Id()) {
        EndDrag();
    } else if (id == kMsgUnderFire) {
        // The whole mask is compared as a number, not tested for one bit, so a new layout of its
        // bits would change the outcome here and in the projectile branch below. When the test
        // passes, ZActor does not get this message, even if there was no data.
        if (m_lLoadSaveMask2 >= kMore2ShootableLeft) {
            if (data) {
                // The projectile's record: the flight line's start and direction, who fired it and
                // with what.
                const auto* shot = static_cast<const SUnderFire*>(data);
                CheckShootableItem(shot->m_vStart, shot->m_vDirection, static_cast<unsigned long>(shot->m_rShooter),
                                   static_cast<unsigned long>(shot->m_rWeapon));
            }
            return 0;
        }
    } else if (id == m_msgProjectileHit.Id()) {
        // Both records start with a pointer; the 64-bit word after it is the projectile's ref in a
        // projectile's hit record and 0 in a damage record.
        uint64_t second = 0;
        if (data)
            std::memcpy(&second, static_cast<const char*>(data) + offsetof(SProjectileHit, m_rProjectile), sizeof second);
        // A null record goes to the other path, where OnZTK3Damage returns at once.
        if (data && second != 0) {
            // The shootable item is checked before the damage is handled. No flight line is passed
            // here, unlike the under-fire call above.
            if (m_lLoadSaveMask2 >= kMore2ShootableLeft)
                CheckShootableItem(nullptr, nullptr, 0, 0);
            OnProjectileDamage(data);
        } else {
            OnZTK3Damage(data);
        }
    } else if (id == m_msgHitObject.Id()) {
        // Nothing more.
    } else if (id == kMsgExitMirror || id == kMsgEnterMirror) {
        // Without game data of this type the default settings are used.
        const ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
        const SDifficultySettings settings = game ? game->GetDifficultySettings() : SDifficultySettings();
        const bool mirror = id == kMsgEnterMirror;
        // Entering a mirror widens both fields of view to 360 and leaves the ranges at the
        // difficulty's values. Leaving it sets the difficulty's fields of view again, not whatever
        // was in force before entering.
        SetVisionRangesAndFOVs(settings.ActorRelaxedVisionRange, mirror ? 360.0f : settings.ActorRelaxedFOV,
                               settings.ActorAlertVisionRange, mirror ? 360.0f : settings.ActorAlertFOV);
    } else if (id == m_msgCanPenetrate.Id()) {
        // Returning here keeps the message from ZActor, so the base cannot alter the answer just
        // written into the query.
        AnswerPenetration(data);
        return 0;
    } else if (id == m_msgWaterBoxEnter.Id()) {
        m_bInWaterBox = true;
    } else if (id == m_msgWaterBoxLeave.Id()) {
        m_bInWaterBox = false;
    }
    // Branches that did not return also pass their message to the base, after the work above. Its
    // result is dropped and 0 returned.
    ZActor::ClassCommand(id, data);
    return 0;
}

int ZTK3Actor::SetActorState(int state)
{
    // This is read before the base changes the state. An actor that goes from awake to unconscious
    // and then dies sends the owner-died message once, at the first step.
    const bool wasAwake = m_ActorState == ACTORSTATE_AWAKE;
    switch (state) {
    case ACTORSTATE_DEAD:
        if (wasAwake)
            TellOwnState(this, kMsgInventoryOwnerDied);
        FreeBreathEmitter();
        RemoveAllMouthEmitters();
        break;
    case ACTORSTATE_AWAKE:
        // Waking takes back what the unconscious case sets up: dragging, clothes pickup and the
        // ragdoll are switched off before the inventory is told to withdraw its offers.
        SetFlag(kFlagBloodTrail, true);
        DisableDrag(false);
        DisablePickupClothes();
        ActivateRagdoll(false, false, false);
        RegisterSeer();
        TellOwnState(this, kMsgInventoryOwnerAwake);
        break;
    case ACTORSTATE_UNCONSCIOUS: {
        SetFlag(kFlagBloodTrail, false);
        StopAllAnims(false);
        EnableDrag();
        EnablePickupClothes();
        // The weapon is made and hidden once weapons are kept (not done yet).
        DropItemsInHand();
        if (wasAwake)
            TellOwnState(this, kMsgInventoryOwnerDied);
        // This case calls the base itself instead of at the end, because ActivateRagdollOrAnim has
        // to come after the state change. The previous state is kept for the return value.
        const int previous = ZActor::SetActorState(state);
        ActivateRagdollOrAnim();
        return previous;
    }
    case ACTORSTATE_SLEEPING:
        TellOwnState(this, kMsgInventoryOwnerUnconscious);
        break;
    default:
        break;
    }
    return ZActor::SetActorState(state);
}

// The game's own link actions first, then the body with hands' ones.
ZLnkAction* ZTK3Actor::CreateLnkAction(uint32_t id)
{
    if (ZLnkAction* action = TK3ActorCreateLnkAction(this, id))
        return action;
    return ZLNKWHANDS::CreateLnkAction(id);
}
