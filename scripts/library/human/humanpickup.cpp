// Taking up a weapon found lying about and fetching an item: one character of the level at a
// time for each (the class's two locks), each lock released however the function ends.
#include "scripts/library/human/human.h"

#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// Raises or clears one bit of m_nFlags and keeps the others; the cast brings the int result back
// to the field's 16 bits.
void HmHoldOn(_ScriptState* ctx, bool on)
{
    ctx->m_nFlags = static_cast<uint16_t>(on ? (ctx->m_nFlags | kKvHoldFlag) : (ctx->m_nFlags & ~kKvHoldFlag));
}

// A reference into the module's statics, so every character reads and writes the same word. It
// holds the geom of the character picking up, or 0 when free.
uint32_t& HmPickupLock()
{
    return HumanInUse()->m_Statics.savedWeaponPickupActor;
}

uint32_t& HmRetrieverLock()
{
    return HumanInUse()->m_Statics.savedItemRetriever;
}

// True while another character holds the lock. A holder whose script instance is gone (its geom
// or its script removed mid-level, which runs no clean-up step) no longer holds it.
bool HmLockedByOther(_ScriptState* ctx, uint32_t holder)
{
    // A character's own geom does not count as another, so it can take a lock it already holds. A
    // holder with no script instance left reads as free, and the caller simply overwrites it.
    return holder != 0 && holder != BfOwnGeom(ctx) && ScriptSF::FindScriptStateByRef(holder, "alllevels.human") != 0;
}

// The drop state a picked-up weapon leaves the character to fork (null: nothing to drop).
_STATECONTROLLER* HmDropAfterPickup(_ScriptState* ctx, const SHmPickupArgs& a)
{
    // The pick-up itself raises the carried flag, so a drop state is chosen only if that flag has
    // been cleared again since.
    if (!a.m_lPickedUp || (HmFlags(ctx) & kHmCarriesConfiscatedWeapon))
        return nullptr;
    // m_lLeftEmpty was noted before the pick-up: a hand that was empty then and is full now holds
    // the new weapon. Otherwise the right hand is looked at, and its item is dropped only when it
    // is not the actor's current weapon.
    if (a.m_lLeftEmpty)
        return BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) ? HmState(kHm_DropLeftHandItemState) : nullptr;
    const uint32_t right = BF_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx));
    return right && right != BF_NATIVE(Ztk3Actor__Getweapon)(BfOwnGeom(ctx)) ? HmState(kHm_DropRightHandItemState)
                                                                             : nullptr;
}

}  // namespace

// Slot 129.
float Alllevels_Human_HandleWeaponPickup(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickupArgs, kBfCallee);
    // Both are cleared before the first possible return, because the way out reads m_lOwner to
    // tell a call that took the lock from one that was refused.
    self->m_Locals.m_lOwner = 0;
    self->m_Locals.m_lPickedUp = 0;
    if (HmLockedByOther(ctx, HmPickupLock()) || (HmFlags(ctx) & kHmCarriesConfiscatedWeapon)) {
        KVN_RETURN();
    }
    HmPickupLock() = BfOwnGeom(ctx);
    self->m_Locals.m_lOwner = 1;
    BfBusy(ctx, true);
    self->m_Locals.m_lSmall = BF_NATIVE(Tk3Weapon__Weaponissmall)(self->m_Locals.m_rWeapon) ? 1u : 0u;
    // Noted before anything is grasped, since the pick-up changes the hands. It later decides the
    // pick-up routine, the pocket and the hand to drop from.
    self->m_Locals.m_lLeftEmpty = BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == 0 ? 1u : 0u;
    // A large weapon with no walk asked for goes wholly to its own handler. m_lPickedUp stays 0 on
    // this path, so no drop state is forked at the end.
    if (!self->m_Locals.m_lSmall && !self->m_Locals.m_lWalkFirst) {
        BF_ARGS(SHmAnyArgs) = {{self->m_Locals.m_rWeapon}};
        KVN_CALL(*BfSlot<HmHandleLargeWeaponPickup>(ctx));
    } else {
        // Busy but for the walk and the pick-up.
        BfBusy(ctx, false);
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
        {
            SBfPositionFollowArgs& w = BF_ARGS(SBfPositionFollowArgs);
            w = {};
            BF_NATIVE(Scene__Getobjectposition)(w.m_afPosition, self->m_Locals.m_rWeapon);
        }
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, self->m_Locals.m_rWeapon, 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        Alllevels_Human_SetRandomPuzzledMood(ctx);
        // The result field starts at 0 and is read back from this same argument block after the
        // call. It is copied to m_lPickedUp because later steps and the way out still need it.
        BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rWeapon, 0};
        if (self->m_Locals.m_lLeftEmpty) {
            KVN_CALL(*BfSlot<HmPickUpItemWithDistanceAnimation>(ctx));
        } else {
            KVN_CALL(HumanInUse()->m_PickUpItemWithDistanceAnimationDirect);
        }
        self->m_Locals.m_lPickedUp = BF_ARGS(SHmPickUpArgs).m_lResult ? 1u : 0u;
        if (self->m_Locals.m_lPickedUp) {
            if (BF_NATIVE(Tk3Weapon__Weaponfiresprojectiles)(self->m_Locals.m_rWeapon)) {
                KVN_CALL(*BfSlot<HmHandlePickedUpProjectileWeapon>(ctx));
            }
            // The hand-over must have finished before the weapon is pocketed or made the current
            // one, so the link action is polled until it stops.
            while (BF_NATIVE(Ztk3Actor__Islinkactionrunning)(BfOwnGeom(ctx))) {
                KVN_SLEEP(0.01f);
            }
            // The hold flag covers the pocketing and the weapon set-up. The way out lowers it as
            // well, in case the function is cut short in between.
            HmHoldOn(ctx, true);
            if (self->m_Locals.m_lSmall) {
                if (self->m_Locals.m_lLeftEmpty)
                    BF_NATIVE(Ztk3Actor__Putiteminleftpocket)(BfOwnGeom(ctx), self->m_Locals.m_rWeapon);
                else
                    BF_NATIVE(Ztk3Actor__Putiteminrightpocket)(BfOwnGeom(ctx), self->m_Locals.m_rWeapon);
            }
            // Raised before the handlers below run. While it is up, a further call of this
            // function is refused at the top.
            HmFlags(ctx) |= kHmCarriesConfiscatedWeapon;
            // A large weapon, or a character that already has weapon settings, goes through the
            // overridable handler. Only a small weapon on a character without settings is made the
            // current weapon here and has its settings loaded.
            if (!self->m_Locals.m_lSmall || (BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings)) {
                BF_ARGS(SHmAnyArgs) = {{self->m_Locals.m_rWeapon}};
                KVN_CALL(*BfSlot<HmHandlePickedUpWeapon>(ctx));
            } else {
                BF_NATIVE(Ztk3Actor__Setweapon)(BfOwnGeom(ctx), self->m_Locals.m_rWeapon);
                // m_lSmall is reused from here on to hold the weapon template; nothing further
                // down reads it as the size. A template of 0 skips the loading.
                self->m_Locals.m_lSmall = BF_NATIVE(Ztk3Actor__Getweapontemplate)(BfOwnGeom(ctx));
                if (self->m_Locals.m_lSmall) {
                    BF_ARGS(SHmWeaponSettingsArgs) = {0, self->m_Locals.m_lSmall, 0};
                    KVN_CALL(*BfSlot<HmLoadWeaponSettings>(ctx));
                }
            }
            HmHoldOn(ctx, false);
        }
    }
    // The way out: the lock goes first, so a cut-short call frees it before anything else.
    KVN_CLEANUP();
    BfBusy(ctx, true);
    HmHoldOn(ctx, false);
    // Both tests matter. A character already holding the lock can call again and be refused
    // because of the carried flag: the word then equals its geom, but m_lOwner is 0, so the first
    // call's lock stays.
    if (self->m_Locals.m_lOwner && HmPickupLock() == BfOwnGeom(ctx))
        HmPickupLock() = 0;
    // A refused call ends here and changes neither mood nor hands.
    if (!self->m_Locals.m_lOwner) {
        KVN_RETURN();
    }
    KVN_CALL(*BfSlot<HmSetRandomMood>(ctx));
    // A fork the runtime refuses is tried again next frame.
    while (HmDropAfterPickup(ctx, self->m_Locals)) {
        // The state is worked out anew in each round, so the loop also ends without a fork once
        // the hand is empty or the carried flag is up.
        KVN_FORK(HmDropAfterPickup(ctx, self->m_Locals));
        if (KvForkedState())
            break;
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_RETURN();
    KVN_END();
}

// Slot 132.
float Alllevels_Human_RetrieveItem(_ScriptState* ctx)
{
    KVN_BEGIN(SHmRetrieveArgs, kBfCallee);
    self->m_Locals.m_lOwner = 0;
    // Refused while another character is fetching, or once this one has already fetched an item.
    if (HmLockedByOther(ctx, HmRetrieverLock()) || (HmFlags(ctx) & kHmHasRetrievedItem)) {
        KVN_RETURN();
    }
    HmRetrieverLock() = BfOwnGeom(ctx);
    self->m_Locals.m_lOwner = 1;
    BfBusy(ctx, true);
    {
        float at[3] = {};
        BF_NATIVE(Scene__Getobjectposition)(at, self->m_Locals.m_rItem);
        // Kept in the locals, as the item's position is needed only for this test. The hidden-item
        // path skips the whole fetch, leaves the retrieved flag clear and still frees the lock
        // below.
        self->m_Locals.m_lOnMesh = BF_NATIVE(Pathfinder__Isposinside)(at[0], at[1], at[2]) ? 1u : 0u;
    }
    // An item off the navigation mesh cannot be reached: it is hidden instead.
    if (!self->m_Locals.m_lOnMesh)
        BF_NATIVE(Ztk3Actor__Makeiteminvisible)(BfOwnGeom(ctx), self->m_Locals.m_rItem);
    else {
    BfBusy(ctx, false);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    {
        SBfPositionArgs& w = BF_ARGS(SBfPositionArgs);
        w = {};
        BF_NATIVE(Scene__Getobjectposition)(w.m_afPosition, self->m_Locals.m_rItem);
    }
    KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    Alllevels_Human_SetRandomPuzzledMood(ctx);
    // A path status of 0 keeps the loop waiting. The item is checked every 0.1 for an owner; if it
    // has one, the character stops short and the idle slot is called.
    while (PcVars(ctx)->m_lPathStatus == 0) {
        if (BF_NATIVE(Item__Getowner)(self->m_Locals.m_rItem) != 0) {
            Alllevels_Human_StopMovingAtDistance(ctx, 70.0f);
            KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
        }
        KVN_SLEEP(0.1f);
    }
    // Skipped when an event camera is already running for this character, so a second one is not
    // started over it.
    if (!(PcVars(ctx)->m_lPerceptionFlags & kPcInEventCamera)) {
        BF_ARGS(SBfEventCameraArgs) = {1, 5.0f, self->m_Locals.m_rItem, BfOwnGeom(ctx), 3, 0, 0};
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
    }
    BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0};
    KVN_CALL(*BfSlot<HmPickUpItemLeftHandDefaultAnimation>(ctx));
    // A failed pick-up leaves kHmHasRetrievedItem clear, so a later call may try again. On success
    // the flag goes up between the two hooks: HmHandleItemPickedUp already sees it,
    // HmBeforeItemPickup does not.
    if (BF_ARGS(SHmPickUpArgs).m_lResult) {
        KVN_CALL(*BfSlot<HmBeforeItemPickup>(ctx));
        HmFlags(ctx) |= kHmHasRetrievedItem;
        BF_ARGS(SHmAnyArgs) = {{self->m_Locals.m_rItem}};
        KVN_CALL(*BfSlot<HmHandleItemPickedUp>(ctx));
    }
    }
    KVN_CLEANUP();
    BfBusy(ctx, true);
    // Freed only by the call that took it, and only while the word still names this character.
    if (self->m_Locals.m_lOwner && HmRetrieverLock() == BfOwnGeom(ctx))
        HmRetrieverLock() = 0;
    // A refused call leaves the mood alone.
    if (self->m_Locals.m_lOwner) {
        KVN_CALL(*BfSlot<HmSetRandomMood>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}
