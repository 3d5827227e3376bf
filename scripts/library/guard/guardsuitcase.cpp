// The visitor's suitcase after a frisk: the guard fetches the suitcase he put down, grants or
// denies access by whether it got hold of it, and puts it down at its post; and the frisk other
// scripts start with a frisk operation of their own.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/human/humanslots.h"

#include <cstdint>

namespace {

// Possession of the case steers the whole check: the run state tests who owns m_rSuitcaseToCheck
// before the fetch, before the pick-up, before the verdict and again before the put-down. The
// frisk box is looked up once when the state is entered and kept in the state variables, where the
// run finds it. Whatever the verdict, the run walks home and leaves through GdEnterIdle, with
// m_pIdleState already set to WalkToSuitcasePlaceState. The two fill functions at the end put
// these functions into the guard's records, without which no slot or state would reach them.
_FUNCTIONCONTROLLER GdSuitcaseDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// checkFriskBox: the first word of the state variables.
uint32_t& GdCheckFriskBox(_ScriptState* ctx)
{
    // ConfrontIntruderState lays its own words over the same state block, so this value means a
    // frisk box only while the suitcase check is the current state.
    return *reinterpret_cast<uint32_t*>(CvStateVars(ctx));
}

bool GdHoldsSuitcase(_ScriptState* ctx)
{
    // Zero is ruled out before the owner is asked for. A case owned by another actor counts as not
    // held, just like one that lies on the ground.
    const uint32_t s = GdVars(ctx)->m_rSuitcaseToCheck;
    return s && BF_NATIVE(Item__Getowner)(s) == BfOwnGeom(ctx);
}

// Expands to two statements, so it needs braces under an if or else.
#define GD_TURN_TO_PLAYER()                                                                         \
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, PerceptionconverterInUse()->m_Statics.m_rTesker, 0};          \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)

// Plays only the frames from first to last. The run uses 0 to 8 and then 8 to 22, so the second
// call goes on where the first stopped and the case can leave the hand in between.
#define GD_SUITCASE_DOWN(first, last)                                                               \
    BF_ARGS(SBfAnimRangeArgs) = {1, GdAnim(ctx, "/PickPut/Put_Suitcase_On_Ground"), (first), (last), 1.0f, 0}; \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

// Slot 185.
float Alllevels_Guard_SetupFriskOperation(_ScriptState* ctx)
{
    KVN_BEGIN(SGdFriskOpArgs, kBfCallee);
    // Tested before anything is written, so a second request during a frisk leaves the operation
    // already set in the level control as it is.
    if (GdVars(ctx)->m_lGuardFlags & kGdFriskInProgress) {
        KVN_RETURN();
    }
    if (self->m_Locals.m_rActor == PerceptionconverterInUse()->m_Statics.m_rTesker)
        BF_NATIVE(Silevelcontrol__Setactorfriskingtk)(BfOwnGeom(ctx));
    BF_NATIVE(Silevelcontrol__Setfriskoperation)(self->m_Locals.m_iOperation);
    // The state changes only if the check could begin; otherwise the function just returns, with
    // the operation already set.
    if (GdBeginSuitcaseCheck(ctx, self->m_Locals.m_rActor)) {
        KVN_CHANGE_STATE(GdPlace(ctx, kGdPlaceFriskSearch));
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_SuitcaseCheckState_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // May be zero for a guard without a box, which is why the run tests it before it sends the
    // verdict.
    GdCheckFriskBox(ctx) = BF_NATIVE(Silevelcontrol__Getguardsfriskbox)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_SuitcaseCheckState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Any owner ends the check here, this guard included. GdEnterIdle takes no argument, so the
    // state to go to has to be in m_pIdleState before the call.
    if (!GdVars(ctx)->m_rSuitcaseToCheck || BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rSuitcaseToCheck)) {
        PcVars(ctx)->m_pIdleState = GdState(kGd_WalkToSuitcasePlaceState);
        GdVars(ctx)->m_rSuitcaseToCheck = 0;
        KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
        KVN_SLEEP(-1.0f);
    }
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    BF_ARGS(SBfWaypointArgs) = {GdVars(ctx)->m_rSuitcaseToCheck, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, GdVars(ctx)->m_rSuitcaseToCheck, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    // Asked again because the run and the turn take time and somebody may have picked the case up
    // meanwhile. The pick-up is then skipped and the test below leads to the denial.
    if (!BF_NATIVE(Item__Getowner)(GdVars(ctx)->m_rSuitcaseToCheck)) {
        BF_ARGS(SHmPickUpArgs) = {GdVars(ctx)->m_rSuitcaseToCheck, 0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmPickUpItemLeftHandDefaultAnimation>(ctx));
    }
    if (GdHoldsSuitcase(ctx)) {
        if (GdCheckFriskBox(ctx))
            BF_NATIVE(Friskbox__Setteskerssuitcasechecked)(GdCheckFriskBox(ctx), 1);
        GD_TURN_TO_PLAYER();
        if (GdCheckFriskBox(ctx)) {
            GdTellBox(ctx, GdCheckFriskBox(ctx), kScriptMsg_friskaccessgranted);
            KVN_CHECK_TIMEOUT();
        }
        KVN_CALL(*BfSlot<GdPlayFriskOkAnimation>(ctx));
        // Zero takes back the registration that the frisk setup made for the player; the denial
        // branch does the same.
        BF_NATIVE(Silevelcontrol__Setactorfriskingtk)(0);
    } else {
        if (GdCheckFriskBox(ctx))
            BF_NATIVE(Friskbox__Setteskerssuitcasechecked)(GdCheckFriskBox(ctx), 0);
        GD_TURN_TO_PLAYER();
        if (GdCheckFriskBox(ctx)) {
            GdTellBox(ctx, GdCheckFriskBox(ctx), kScriptMsg_accessdenied);
            KVN_CHECK_TIMEOUT();
        }
        BF_NATIVE(Silevelcontrol__Setactorfriskingtk)(0);
        // AccessDenied is one of the kinds GdKeepsWeaponAway names, so a guard reacting to it in
        // ReactToPerceptionState does not draw for it.
        BF_ARGS(SBfSendPerceptionArgs) = {GdVars(ctx)->m_rFriskTarget, 0, Suspicious, AccessDenied, {}};
        KVN_CALL(BasefuncInUse()->m_SendPerception);
    }
    // Both verdicts meet here, so the guard goes back to its home position and direction with or
    // without the case.
    BF_ARGS(SBfPositionFollowArgs) = {};
    for (int i = 0; i < 3; ++i)
        BF_ARGS(SBfPositionFollowArgs).m_afPosition[i] = HmVars(ctx)->m_afHomePosition[i];
    KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
    BF_ARGS(SHmFaceDirectionArgs) = {1, 10.0f, {}, 0};
    for (int i = 0; i < 3; ++i)
        BF_ARGS(SHmFaceDirectionArgs).m_afDirection[i] = HmVars(ctx)->m_afHomeDirection[i];
    KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
    // Possession is tested anew, since a denied guard never had the case and another may have lost
    // it on the way.
    if (GdHoldsSuitcase(ctx)) {
        // The movement lock and the Lockubanim setting enclose both halves of the animation. A
        // return added between here and the unlock would leave the guard locked.
        BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 0);
        GD_SUITCASE_DOWN(0.0f, 8.0f);
        BF_NATIVE(Item__Sliplefthanditemnoevent)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Makeiteminvisible)(BfOwnGeom(ctx), GdVars(ctx)->m_rSuitcaseToCheck);
        BF_NATIVE(Friskbox__Setsuitcaseplaced)(GdCheckFriskBox(ctx), GdVars(ctx)->m_rSuitcaseToCheck);
        // Cleared only now because the two calls above still read it; from here on GdHoldsSuitcase
        // is false.
        GdVars(ctx)->m_rSuitcaseToCheck = 0;
        GD_SUITCASE_DOWN(8.0f, 22.0f);
        BF_NATIVE(Zactor__Unlockmovement)(BfOwnGeom(ctx));
        BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    }
    PcVars(ctx)->m_pIdleState = GdState(kGd_WalkToSuitcasePlaceState);
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The walk back to the post starts calm, however the guard came into it.
float GdWalkToSuitcasePlaceEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

}  // namespace

void GuardFillSuitcaseSlots(SGuardRecords* r)
{
    // m_aSlots holds only the guard's own slots, hence the subtraction. The frame size must come
    // from the same type that the function names in KVN_BEGIN.
    r->m_aSlots[GdSetupFriskOperation::kIndex - kGdFirstOwnSlot] =
        GdSuitcaseDesc(&Alllevels_Guard_SetupFriskOperation, KvFrameSize<SGdFriskOpArgs>());
    r->m_SuitcaseCheckEnter = GdSuitcaseDesc(&Alllevels_Guard_SuitcaseCheckState_enter, KvFrameSize<KvNoLocals>());
    r->m_WalkToSuitcasePlaceEnter = GdSuitcaseDesc(&GdWalkToSuitcasePlaceEnter, KvFrameSize<KvNoLocals>());
}

void GuardFillSuitcaseStates(SGuardRecords* r)
{
    SGdState& check = r->m_aStates[kGd_SuitcaseCheckState];
    check.m_Run = GdSuitcaseDesc(&Alllevels_Guard_SuitcaseCheckState_run, KvFrameSize<KvNoLocals>());
    // Points into the records themselves, so they must stay at their address for as long as the
    // state is used.
    check.m_State.m_pEnter = &r->m_SuitcaseCheckEnter;
    r->m_aStates[kGd_WalkToSuitcasePlaceState].m_State.m_pEnter = &r->m_WalkToSuitcasePlaceEnter;
}
