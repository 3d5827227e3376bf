// The guard's part in the quarters' storage: a dropped weapon reported to the quarters, a suitcase
// fetched for the quarters, a picked-up item carried to the storage (or to the post for a guard
// outside the quarters) and put down on a free side of the guard.
#include "scripts/library/guard/guard.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

// Turns of the free-side search before the guard gives up and puts the item down where it stands.
constexpr int kGdFreeSideTurns = 8;
// A bit in the human flags, set once the suitcase has been picked up and cleared when it is put
// down. The exit of the delivery state reads it to tell a broken-off delivery from a finished one.
constexpr uint32_t kGdCarryingItem = 1u << 6;

// Position and direction serve twice: first for the pose of the storage, later for the guard's own
// pose when it puts the item down.
struct SGdDeliverLocals {
    uint32_t m_rStorageRef;
    float m_afPosition[3];
    float m_afDirection[3];
    int32_t m_iTurns;
};

_FUNCTIONCONTROLLER GdStorageDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Returned by reference because the callers also write it. It lives in the shared human statics
// and holds the reporting guard's handle, zero meaning that nobody is reporting.
uint32_t& GdWeaponPickupActor()
{
    return HumanInUse()->m_Statics.savedWeaponPickupActor;
}

// Slot 127: the weapon is left for the quarters to fetch; one reporter at a time.
float Alllevels_Guard_ReactToDroppedWeapon(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Another guard is already reporting, so this one leaves without touching the claim.
    if (GdWeaponPickupActor()) {
        KVN_RETURN();
    }
    GdWeaponPickupActor() = BfOwnGeom(ctx);
    if (GdVars(ctx)->m_rQuarterController) {
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 71, 0);
        BF_ARGS(SBfAnimArgs) = {1, static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/UpperBody/Headset")), 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        // Task type 1 is the one GdStartQuartersTask turns into the fetching of a weapon. The
        // dropped weapon goes along as its item.
        BF_NATIVE(Guardquartercontroller__Delegatetask)(GdVars(ctx)->m_rQuarterController,
                                                         ScriptTask{1, self->m_Locals.m_alWords[0]});
        BF_NATIVE(Ztk3Actor__Makeiteminvisible)(BfOwnGeom(ctx), self->m_Locals.m_alWords[0]);
    }
    KVN_CHECK_TIMEOUT();
    // Cut short or not, the report ends here: a reporter left set would stop every later one.
    KVN_CLEANUP();
    // Compared first, so that a claim held by another guard is not wiped.
    if (GdWeaponPickupActor() == BfOwnGeom(ctx))
        GdWeaponPickupActor() = 0;
    KVN_RETURN();
    KVN_END();
}

// Slot 130: the picked-up item is taken to the storage.
float Alllevels_Guard_HandleItemPickedUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Kept in the guard's variables since the delivery runs as a state with a frame of its own and
    // reads the item from there.
    GdVars(ctx)->m_rCarriedItem = self->m_Locals.m_alWords[0];
    if (GdQuartersGuard(ctx) && GdVars(ctx)->m_rQuarterController)
        BF_NATIVE(Guardquartercontroller__Actornotavailable)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
    KVN_CHANGE_STATE(GdState(kGd_DeliverItemToStorageState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_DeliverItemToStorageState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Raised for the length of the delivery; the exit function sets it back to 0.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_DeliverItemToStorageState_destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    // Still set only when the delivery was broken off, since a finished run clears the bit before
    // it goes idle. Then the item is let go here and the quarters are told the task is over.
    // Without the test, a normal end would report the task twice.
    if (HmFlags(ctx) & kGdCarryingItem) {
        BF_NATIVE(Item__Sliplefthanditemnoevent)(BfOwnGeom(ctx));
        GdVars(ctx)->m_rCarriedItem = 0;
        HmFlags(ctx) &= ~kGdCarryingItem;
        if (GdQuartersGuard(ctx) && GdVars(ctx)->m_rQuarterController)
            BF_NATIVE(Guardquartercontroller__Taskdone)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Plays one stretch of the put-down animation, frames first to last. Split this way, the item can
// leave the hand between the two stretches.
#define GD_PUT_SUITCASE(first, last)                                                                       \
    BF_ARGS(SBfAnimRangeArgs) = {                                                                          \
        1, static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/PickPut/Put_Suitcase_On_Ground")), \
        (first), (last), 1.0f, 0};                                                                         \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

float Alllevels_Guard_DeliverItemToStorageState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SGdDeliverLocals, kBfCallee);
    // There are three destinations: the home post for a guard outside the quarters, the quarters
    // themselves once the storage has been approached twice, and otherwise the storage.
    if (!GdQuartersGuard(ctx)) {
        BF_ARGS(SBfPositionFollowArgs) = {};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SBfPositionFollowArgs).m_afPosition[i] = HmVars(ctx)->m_afHomePosition[i];
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        BF_ARGS(SHmFaceDirectionArgs) = {0, 5.0f, {}, 0};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SHmFaceDirectionArgs).m_afDirection[i] = HmVars(ctx)->m_afHomeDirection[i];
        KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
    } else if (GuardInUse()->m_Statics.savedStorageApproachCount >= 2) {
        // The count is shared through the guard statics. With a count of 0 or 1 the guard walks to
        // the storage; from 2 on it only walks to the quarters' object and puts the item down
        // around there.
        BF_ARGS(SBfWaypointArgs) = {GdVars(ctx)->m_rQuartersGeom, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    } else {
        BF_NATIVE(Guardquartercontroller__Getstorageposdirref)(GdVars(ctx)->m_rQuarterController,
                                                               self->m_Locals.m_afPosition,
                                                               self->m_Locals.m_afDirection, &self->m_Locals.m_rStorageRef);
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -100.0f);
        BF_ARGS(SBfPositionFollowArgs) = {};
        for (int i = 0; i < 3; ++i)
            BF_ARGS(SBfPositionFollowArgs).m_afPosition[i] = self->m_Locals.m_afPosition[i];
        KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        {
            SGuardStatics& s = GuardInUse()->m_Statics;
            // Successive deliveries face opposite ways. With a storage direction of (0, 0, 1) and
            // the flag at 0, this guard turns to (0, 0, -1) and sets the flag; the next one turns
            // to (0, 0, 1) and clears it. The flag changes before the turn, so an interrupted turn
            // counts too.
            const bool wasReversed = s.savedReverseStorageDirection != 0;
            s.savedReverseStorageDirection = wasReversed ? 0u : 1u;
            BF_ARGS(SHmFaceDirectionArgs) = {0, 5.0f, {}, 0};
            for (int i = 0; i < 3; ++i)
                BF_ARGS(SHmFaceDirectionArgs).m_afDirection[i] =
                    wasReversed ? self->m_Locals.m_afDirection[i] : -self->m_Locals.m_afDirection[i];
        }
        KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
        // Raised after the walk and the turn, so a delivery broken off on the way does not count
        // as an approach.
        GuardInUse()->m_Statics.savedStorageApproachCount += 1;
    }
    // A free side to put the item down on; after a full round of turns the guard puts it down where
    // it stands rather than turn for ever.
    for (self->m_Locals.m_iTurns = 0; self->m_Locals.m_iTurns < kGdFreeSideTurns; ++self->m_Locals.m_iTurns) {
        KVN_CHECK_TIMEOUT();
        {
            float side[3] = {};
            // A point 30 from the guard, the same distance at which the item is set down below. If
            // it lies inside the walkable area the search ends, otherwise the guard turns by 45
            // degrees and tries again.
            BF_NATIVE(Zgeom__Getobjectrelpos)(side, BfOwnGeom(ctx), 30.0f, 10.0f, 0.0f);
            if (BF_NATIVE(Pathfinder__Isposinside)(side[0], side[1], side[2]))
                break;
        }
        BF_ARGS(SBfAnimArgs) = {1, static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/Turn/Left_45")), 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    // The item may have been lost on the way. Then the whole put-down is skipped, while the report
    // to the quarters and the clearing below still take place.
    if (GdVars(ctx)->m_rCarriedItem &&
        BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rCarriedItem) == BfOwnGeom(ctx)) {
        BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
        // Replaces the storage pose with the guard's own. It is read before the animation and used
        // after it, which holds because movement has just been locked.
        BF_NATIVE(Zgeom__Getposdir)(BfOwnGeom(ctx), self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
        GD_PUT_SUITCASE(0.0f, 8.0f);
        BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), GdVars(ctx)->m_rCarriedItem, 0};
        // The item leaves the hand at frame 8, before it is given a place of its own; the rest of
        // the animation follows with the hand empty.
        KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
        BF_NATIVE(Ztk3Actor__Makeiteminvisible)(BfOwnGeom(ctx), GdVars(ctx)->m_rCarriedItem);
        {
            const float* p = self->m_Locals.m_afPosition;
            const float* d = self->m_Locals.m_afDirection;
            // Turns the guard's direction by a quarter about the vertical axis and goes 30 that
            // way, 45 above its position. With p = (100, 0, 200) and d = (0, 0, 1) the item lands
            // at (130, 45, 200) and faces (1, 0, 0).
            const float at[3] = {p[0] + 30.0f * d[2], p[1] + 45.0f, p[2] - 30.0f * d[0]};
            const float facing[3] = {d[2], 0.0f, -d[0]};
            BF_NATIVE(Zgeom__Setposdir)(GdVars(ctx)->m_rCarriedItem, at, facing);
        }
        GD_PUT_SUITCASE(8.0f, 22.0f);
        BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    }
    if (GdVars(ctx)->m_rQuarterController) {
        // A quarters guard was doing a task and ends it. A guard from outside instead hands the
        // item on as task type 3, which GdStartQuartersTask turns into a suitcase pick-up.
        if (GdQuartersGuard(ctx)) {
            BF_NATIVE(Guardquartercontroller__Taskdone)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
        } else {
            BF_NATIVE(Guardquartercontroller__Delegatetask)(GdVars(ctx)->m_rQuarterController,
                                                             ScriptTask{3, GdVars(ctx)->m_rCarriedItem});
        }
    }
    // Cleared only now because the delegated task above still needs the item. Both this and the
    // bit must be gone before EnterIdle, so that the state's exit finds nothing left to drop.
    GdVars(ctx)->m_rCarriedItem = 0;
    HmFlags(ctx) &= ~kGdCarryingItem;
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Slot 183, while the guard runs to the suitcase: someone took it first, the task is over.
float Alllevels_Guard_FinishQuartersTask(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Nobody has the suitcase yet, so the run simply goes on.
    if (!BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rCarriedItem)) {
        KVN_RETURN();
    }
    KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    // The idle state from before the task has to be back in place before EnterIdle, or the guard
    // would start on the suitcase again.
    PcVars(ctx)->m_pIdleState = GdSavedIdle(ctx, GdVars(ctx)->m_pIdleBeforeTask);
    BF_NATIVE(Guardquartercontroller__Taskdone)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The quarters' task of a suitcase: the guard runs to it, picks it up and carries it off.
float Alllevels_Guard_PickUpSuitcaseState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    // Hands FinishQuartersTask to the run as its follow-up, so a suitcase taken by someone else
    // can stop the guard on the way.
    BF_ARGS(SBfWaypointArgs) = {GdVars(ctx)->m_rCarriedItem, 0, BfSlot<GdFinishQuartersTask>(ctx), 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    // Asked once more on arrival, as the suitcase may have been taken since the last check during
    // the run.
    if (!BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rCarriedItem)) {
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 64, 0);
        BF_ARGS(SHmPickUpArgs) = {GdVars(ctx)->m_rCarriedItem, 0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmPickUpItemLeftHandDefaultAnimation>(ctx));
    }
    // Set before the item is handed over, because that call switches to the delivery state, whose
    // exit relies on this bit.
    HmFlags(ctx) |= kGdCarryingItem;
    // Also restored before the handover: once the delivery state takes over, the lines after the
    // call are not reached, and the delivery ends by going idle.
    PcVars(ctx)->m_pIdleState = GdSavedIdle(ctx, GdVars(ctx)->m_pIdleBeforeTask);
    if (BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rCarriedItem) == BfOwnGeom(ctx)) {
        BF_ARGS(SHmAnyArgs) = {{GdVars(ctx)->m_rCarriedItem}};
        KVN_CALL(*BfSlot<HmHandleItemPickedUp>(ctx));
    }
    // Reached when the guard did not get the suitcase. The task is reported as done all the same,
    // so the quarters are not left waiting for this guard.
    BF_NATIVE(Guardquartercontroller__Taskdone)(GdVars(ctx)->m_rQuarterController, BfOwnGeom(ctx));
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

}  // namespace

// Needs both the flag and a quarters object. The controller is not part of the answer, so callers
// that use it test it separately.
bool GdQuartersGuard(_ScriptState* ctx)
{
    const SGuardVars* v = GdVars(ctx);
    return (v->m_lGuardFlags & kGdUsesQuarters) && v->m_rQuartersGeom;
}

bool GdStartQuartersTask(_ScriptState* ctx, int32_t type, uint32_t item)
{
    // Only types 1 (a weapon) and 3 (a suitcase) are taken on. Any other type is refused before
    // anything has been changed.
    if (type != 1 && type != 3)
        return false;
    SGuardVars* v = GdVars(ctx);
    if (type == 1)
        v->m_rConfiscatedWeapon = item;
    else
        v->m_rCarriedItem = item;
    Alllevels_Perceptionconverter_StorePerception(ctx, item, 0, 2, type == 1 ? SeenWeapon : SeenSuspiciousContainer);
    // Saved before the next line overwrites it; FinishQuartersTask and the suitcase state restore
    // the idle state from here.
    v->m_pIdleBeforeTask = PcVars(ctx)->m_pIdleState;
    // Only the idle state is replaced. No state change happens here, so the task begins when the
    // guard next goes idle.
    PcVars(ctx)->m_pIdleState = GdState(type == 1 ? kGd_PickUpConfiscatedWeaponState : kGd_PickUpSuitcaseState);
    return true;
}

void GuardFillStorageSlots(SGuardRecords* r)
{
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    r->m_ReactToDroppedWeapon = GdStorageDesc(&Alllevels_Guard_ReactToDroppedWeapon, any);
    r->m_HandleItemPickedUp = GdStorageDesc(&Alllevels_Guard_HandleItemPickedUp, any);
    // The slot's index counts from the start of the whole slot table, while this array holds only
    // the guard's own slots, hence the subtraction.
    r->m_aSlots[GdFinishQuartersTask::kIndex - kGdFirstOwnSlot] =
        GdStorageDesc(&Alllevels_Guard_FinishQuartersTask, KvFrameSize<KvNoLocals>());
    r->m_DeliverEnter = GdStorageDesc(&Alllevels_Guard_DeliverItemToStorageState_enter, KvFrameSize<KvNoLocals>());
    r->m_DeliverDestroy = GdStorageDesc(&Alllevels_Guard_DeliverItemToStorageState_destroy, KvFrameSize<KvNoLocals>());
}

void GuardFillStorageStates(SGuardRecords* r)
{
    SGdState& deliver = r->m_aStates[kGd_DeliverItemToStorageState];
    deliver.m_Run = GdStorageDesc(&Alllevels_Guard_DeliverItemToStorageState_run, KvFrameSize<SGdDeliverLocals>());
    // Both addresses point at entries that GuardFillStorageSlots fills, so the two functions must
    // work on the same record, in either order.
    deliver.m_State.m_pEnter = &r->m_DeliverEnter;
    deliver.m_State.m_pExit = &r->m_DeliverDestroy;
    r->m_aStates[kGd_PickUpSuitcaseState].m_Run =
        GdStorageDesc(&Alllevels_Guard_PickUpSuitcaseState_run, KvFrameSize<KvNoLocals>());
}
