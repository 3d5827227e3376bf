// M13_Wheelchairguy: the armed man in the wheelchair. He never walks: his walks are walk commands
// to his chair and, with the same target, to his follower; his turns run on the chair's script.
// Twenty seconds in he gives his start target its signal; the level's order wheels him to his
// car; alarmed he radios the alarm, is rushed to the car and then fights from the chair. A push
// on the chair throws him out of it and he dies, as he does when his hit points run out.
#include "scripts/missions/m13/m13module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"

#include <cstring>
#include <type_traits>

namespace M13 {

namespace {

// No null test here. Message handling, imports and WgRootEnter look at m_pInstanceVars themselves
// first; the state functions take it as given that the instance exists.
SWheelchairguyVars* WgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SWheelchairguyVars*>(ctx->m_pInstanceVars);
}

// Hands out the address of an entry in the global table, so the result can be kept in the response
// slots and compared. The index isn't checked; callers from outside go through WheelchairguyState,
// which does.
_STATECONTROLLER* Wg(EWheelchairguyState state)
{
    return &g_Wheelchairguy.m_aStates[state].m_State;
}

// Gives 0 while the perception converter is not in use, which is why a comparison with a
// perception's source has to rule out a source of 0 first.
uint32_t WgPlayer()
{
    return PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
}

// The group is looked up as the chair's parent at each call and not stored: joining in WgRootEnter
// and leaving in the two death states both rely on the chair's parent at that moment.
uint32_t WgChairGroup(_ScriptState* ctx)
{
    return BF_NATIVE(Scene__Getparent)(WgVars(ctx)->m_rWheelchair);
}

void WgImports(_ScriptState* root)
{
    // The armed class's inputs come before his own in the property block, so they have to be read
    // first; swapped, the seven refs would be filled from the armed class's values.
    Alllevels_Armed_Imports(root);
    uint32_t refs[7] = {};
    // The reads come before the instance test, so seven inputs are taken whether or not there is
    // an instance to hold them.
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SWheelchairguyVars* v = WgVars(root);
    // Copies 28 bytes starting at m_rWheelchair. The seven refs must therefore stay adjacent in
    // SWheelchairguyVars and in the order of the property list; a field put between them would
    // shift the rest.
    std::memcpy(&v->m_rWheelchair, refs, sizeof refs);
}

// The response states after the car alarm or a hit: idle and strange turn in place, the three
// stronger ones attack.
void WgRewireResponses(_ScriptState* ctx)
{
    SPerceptionconverterVars* pc = PcVars(ctx);
    // Replaces the run-to-car states set by WgChooseIdleStateFromPathFollower, so a later alarm
    // makes him fight and not start for the car again. The interesting slot is left alone and
    // keeps kWgState6.
    pc->m_pIdleState = pc->m_pStrangeState = Wg(kWgIdleTurn);
    pc->m_pSuspiciousState = pc->m_pThreateningState = pc->m_pDangerousState = Wg(kWgAttackTesker);
}

void WgDisableChairLock(_ScriptState* ctx)
{
    ScriptSF::SendCommand(BfOwnGeom(ctx), kScriptMsg_disablewheelchairlock, nullptr, BfOwnGeom(ctx));
}

void WgReportCarReached(_ScriptState* ctx)
{
    // Called once the waypoint function has returned, and judges by distance, not by that
    // function's result: if the move ended early and he is kCarReachedDistance or more away, no
    // message goes out.
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), WgVars(ctx)->m_rCarWaypoint) < kCarReachedDistance)
        ScriptSF::SendCommand(BF_NATIVE(Silevelcontrol__Getlevelcontrol)(), kScriptMsg_wcreachedcar, nullptr,
                              BfOwnGeom(ctx));
}

// Class-wide: pushes, the level's order to the car, waypoint notifications (passed on to the
// follower); the rest goes on to the armed class.
void WgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_actorpushedfalling:
        // The delay is stored before the state change because WgChairPushedRun reads it in its
        // first sleep. A plain push enters one case lower and uses the value already there,
        // kPushDelay from WgRootEnter.
        WgVars(ctx)->m_fPushDelay = kPushFallingDelay;
        [[fallthrough]];
    case kScriptMsg_actorpushed:
        KvHandlerChangeState(ctx, Wg(kWgChairPushed));
        return;
    case kScriptMsg_wcgotocar:
        // The order counts only while the stored level is 0. Once he is alarmed it is swallowed
        // here, not passed on to the armed class.
        if (PcVars(ctx)->m_StoredPerception.m_lLevel == 0)
            KvHandlerChangeState(ctx, Wg(kWgWalkToCar));
        return;
    case kScriptMsg_waypointnotify: {
        // The zeros stand in for a missing payload: the follower then gets {0, 0} and no approach
        // starts. A payload that is given must hold at least two words.
        uint32_t words[2] = {};
        if (payload)
            std::memcpy(words, payload, sizeof words);
        ScriptSF::SendScriptCommand(WgVars(ctx)->m_rFollower, kScriptMsg_waypointnotify, words, BfOwnGeom(ctx));
        // The second word decides. With {0, 1} the follower is told and he also sets out for the
        // approach waypoint; with {0, 0} the message is just passed on.
        if (words[1] == 1)
            KvHandlerChangeState(ctx, Wg(kWgWalkToApproachTarget));
        return;
    }
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

// Takes every message and does nothing with it.
void WgDropMessages(_ScriptState*, unsigned short, void*) {}

void WgChooseIdleStateFromPathFollower(_ScriptState* ctx)
{
    const uint32_t own = BfOwnGeom(ctx);
    SPerceptionconverterVars* pc = PcVars(ctx);
    // The controller is fetched only after it is known to exist; the && keeps that order.
    const bool valid = BF_NATIVE(Scene__Objecthascontroller)(own, "PathFollower") &&
                       BF_NATIVE(Pathfollower__Ispathfollowervalid)(BF_NATIVE(Zgeom__Getcontroller)(own, "PathFollower"));
    // With a valid path his idle is the library's path walk. Without one it is kWgState7, which
    // just sleeps until something else changes his state.
    pc->m_pIdleState = valid ? &BasefuncInUse()->m_FollowPath.m_State : Wg(kWgState7);
    pc->m_pInterestingState = Wg(kWgState6);
    // The four stronger responses get a state each, but all four run WgToRunToCarRun and end in
    // kWgRunToCar; a strange perception and a dangerous one thus have the same outcome.
    pc->m_pStrangeState = Wg(kWgRunToCarSlot27);
    pc->m_pSuspiciousState = Wg(kWgRunToCarDirect);
    pc->m_pThreateningState = Wg(kWgRunToCarSlot28);
    pc->m_pDangerousState = Wg(kWgStartRunToCar);
}

float WgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ArmedInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(ArmedInUse()->m_RootEnter);
    // Tested a second time because the armed class's enter function has run in between, and the
    // lines below write to the instance.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SWheelchairguyVars* v = WgVars(ctx);
        // 0 marks the chair's script as not yet known. WgMove, WgTurnByAngle and
        // WgSetSpeedUnlessLocked test for it and leave out their call on the chair until
        // WgWalkToWheelchairEnter has looked it up.
        v->m_rWheelchairScript = 0;
        v->m_bSpeedLocked = 0;
        v->m_fPushDelay = kPushDelay;
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Sit_SitRelaxed);
        BF_NATIVE(Zactor__Inactivateboid)(BfOwnGeom(ctx));
        BF_NATIVE(Zactor__Placeactorinmovinggroup)(BfOwnGeom(ctx), WgChairGroup(ctx), v->m_rSeatPosition);
    }
    BF_ARGS(SHmChannelArgs) = {kManRadioChannel};
    KVN_CALL(*BfSlot<HmRegisterRadioChannel>(ctx));
    WgChooseIdleStateFromPathFollower(ctx);
    // Set after the armed class's enter function, so this value is the one that stands.
    // WgAttackTeskerRun starts the chase beyond it and the chase derives its own distance from it.
    HmVars(ctx)->m_fEngageDistance = kFiringRange;
    KVN_RETURN();
    KVN_END();
}

// Hands the common root runner his enter function and his first state. Without the armed class the
// enter function is left out, as it is built on that class's own.
float WgRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, ArmedInUse() ? &g_Wheelchairguy.m_RootEnter : nullptr, Wg(kWgWalkToWheelchair));
}

float WgWalkToWheelchairEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    WgVars(ctx)->m_rWheelchairScript = ScriptSF::FindScriptStateByRef(WgVars(ctx)->m_rWheelchair, kWheelchairScript);
    KVN_RETURN();
    KVN_END();
}

float WgWalkToWheelchairRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_SLEEP(kStartSignalDelay);
    {
        // The command carries a target ref of 0, so for the start target it is a bare signal and
        // names no place to go.
        uint32_t none = 0;
        ScriptSF::SendCommand(WgVars(ctx)->m_rStartTarget, kScriptMsg_walktorefcommand, &none, BfOwnGeom(ctx));
    }
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The four one-step states on the way to the car, and the interesting one back to idle.
float WgToRunToCarRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_CHANGE_STATE(Wg(kWgRunToCar));
    KVN_END_RUN();
}

float WgState6Run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float WgStaysRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The loop sends him back to sleep if the sleep should ever return, so the run doesn't fall
    // through to its end.
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float WgRunToCarEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    WgRewireResponses(ctx);
    // While this is 1, WgSetSpeedUnlessLocked drops speed changes. WgMove doesn't look at it, so
    // the run's own kRunMultiplier still reaches the chair.
    WgVars(ctx)->m_bSpeedLocked = 1;
    KVN_RETURN();
    KVN_END();
}

// Lifts the speed lock when the state is left. The rewired responses stay: the run-to-car ones are
// set in WgRootEnter and nowhere else in this class.
float WgRunToCarDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    WgVars(ctx)->m_bSpeedLocked = 0;
    KVN_RETURN();
    KVN_END();
}

float WgRunToCarRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const PerceptionRecord& stored = PcVars(ctx)->m_StoredPerception;
        SPanicMsg panic{0, 0};
        // Player and suit are filled in only when the stored perception is a visual one whose
        // source is the player. For another kind, or another source, the radio message goes out as
        // {0, 0}. The test against 0 keeps an empty source from matching an absent player.
        if (PerceptionIsVisual(stored.m_lKind) && stored.m_rSource != 0 && stored.m_rSource == WgPlayer())
            panic = {WgPlayer(), static_cast<uint32_t>(BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)())};
        BF_NATIVE(Actorcommunication__Sendradiomessage)(BfOwnGeom(ctx), HmVars(ctx)->m_nRadioChannel,
                                                         _ZSC_EVENT{kScriptMsg_wcgpanic, &panic});
    }
    BF_ARGS(SBfWaypointArgs) = {WgVars(ctx)->m_rCarWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    WgReportCarReached(ctx);
    // By now the idle slot holds kWgIdleTurn, put there by WgRunToCarEnter, and no longer the path
    // or kWgState7.
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Sends the follower the same two-word notification that WgProcessMessage passes on, with both
// words 0. It goes to the follower directly, so his own handler and its approach test aren't
// involved.
float WgWalkToCarEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        uint32_t none[2] = {0, 0};
        ScriptSF::SendScriptCommand(WgVars(ctx)->m_rFollower, kScriptMsg_waypointnotify, none, BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

float WgWalkToCarRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {WgVars(ctx)->m_rCarWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    WgReportCarReached(ctx);
    // He waits at the car until a message or a perception moves him on. The responses aren't
    // rewired on this way, so an alarm here still leads to kWgRunToCar.
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

float WgIdleTurnRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // The turn goes through the slot that WheelchairguyUse fills with WgTurnByAngle, so it is
        // the chair that turns. Without the chair's script that call returns at once and only the
        // pause below is left.
        BF_ARGS(SHmTurnArgs) = {0, static_cast<float>(BF_NATIVE(Engine__Randomrange)(-90, 90)), {}, {}};
        KVN_CALL(*BfSlot<HmTurnByAngle>(ctx));
        // With a draw from 0 to 1 the pause lies between 3 and 8 seconds; a draw of 0.5 gives 3 +
        // 2.5 = 5.5.
        KVN_SLEEP(3.0f + 5.0f * BF_NATIVE(Engine__Random)());
    }
    KVN_END_RUN();
}

// The pass's start time has to outlast the waits within the pass, so it lives in the script frame
// and not in a C++ local. The state's row in WheelchairguyUse must give this struct's frame size.
struct SWgAttackLocals {
    float m_fPassStart;
};

// Drawn, then facing the player and, while he is in sight, chasing beyond the firing range and
// aiming. A pass in which nothing took time waits a frame.
float WgAttackTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(SWgAttackLocals, kBfCallee);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SBfCopyArgs) = {0, 10.0f, WgPlayer(), 0};
        KVN_CALL(HumanInUse()->m_TurnToFaceObject);
        if (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            // Distance is measured to the stored fight target, while turning and aiming use the
            // player's ref. At exactly the engage distance he doesn't chase.
            if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), PcVars(ctx)->m_rFightTarget) >
                HmVars(ctx)->m_fEngageDistance) {
                KVN_CALL(g_Wheelchairguy.m_ChaseTargetRunningAndShoot);
            }
            BF_ARGS(SHmAimArgs) = {0.0f, WgPlayer()};
            KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
            BF_ARGS(SHmShootArgs) = {0x100u | 0x200u, 5.0f, PcVars(ctx)->m_rFightTarget, 0, 0.0f};
            KVN_CALL(*BfSlot<HmAimAtTargetOrPosition>(ctx));
        }
        // Equal times mean that no call in this pass waited, for instance when he already faces a
        // player who is out of sight. Without the frame's sleep the loop would then go round in
        // the same instant and not give control back.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float WgChaseTargetRunningAndShoot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The second value is four fifths of the engage distance with its sign turned: 1000 would give
    // -800. Its size is thus below the limit that started the chase. WgAimAndFireAtTarget is
    // handed over as the step to run during the follow.
    BF_ARGS(SBfFollowArgs) = {20.0f, -0.8f * HmVars(ctx)->m_fEngageDistance, PcVars(ctx)->m_rFightTarget, 0,
                              &g_Wheelchairguy.m_AimAndFireAtTarget, {}, {}, 0.0f};
    KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
    KVN_RETURN();
    KVN_END();
}

// One step of the chase: with the target in front and in sight, one time in five he aims (aim
// delay 2.0) and fires once in aim position; otherwise he lowers an aimed weapon.
float WgAimAndFireAtTarget(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (Alllevels_Human_IsObjectInFront(ctx, PcVars(ctx)->m_rFightTarget) &&
        (PcVars(ctx)->m_lPerceptionFlags & kPcSuspectInSight)) {
        if (BF_NATIVE(Engine__Random)() > 0.8f) {
            // Aiming is asked for only if he isn't aiming yet. The flag is read again below, after
            // the call, so he fires only if the aim was in fact taken up.
            if (!(HmFlags(ctx) & kHmIsAiming)) {
                BF_ARGS(SHmAimArgs) = {0.0f, PcVars(ctx)->m_rFightTarget};
                KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
            }
            // Stays at 2.0 after the chase; nothing else in this class sets it back.
            HmVars(ctx)->m_fAimDelayBase = 2.0f;
            if ((HmFlags(ctx) & kHmIsAiming) && BF_NATIVE(Ztk3Actor__Isaiminposition)(BfOwnGeom(ctx))) {
                BF_ARGS(SHmShotsArgs) = {1, 5.0f, 0};
                KVN_CALL(*BfSlot<HmFireWeaponWithPrecision>(ctx));
            }
        }
    } else if (HmFlags(ctx) & kHmIsAiming) {
        // Aiming at ref 0 lowers the weapon. This belongs to the outer test: a draw of 0.8 or less
        // with the target still in sight leaves the weapon as it is.
        BF_ARGS(SHmAimArgs) = {0.0f, 0};
        KVN_CALL(*BfSlot<HmAimWeaponAtObject>(ctx));
    }
    // Makes each step take time, including one that does nothing else. At no more than ten steps a
    // second and one draw in five, that is on average at most about two tries a second.
    KVN_SLEEP(0.1f);
    KVN_RETURN();
    KVN_END();
}

// The chair's script runs the multiplier (nothing before the chair's script is known).
template <class L>
float WgMove(_ScriptState* ctx, bool run, unsigned short command)
{
    KVN_BEGIN(L, kBfCallee);
    // Walking and running differ in this multiplier alone; the command sent to the chair and the
    // follower is a walk command in both cases.
    BF_ARGS(SChairSpeedArgs) = {run ? kRunMultiplier : kWalkMultiplier};
    if (WgVars(ctx)->m_rWheelchairScript) {
        KVN_ALIEN_CALL(WgVars(ctx)->m_rWheelchairScript, &g_Wheelchair.m_SetMoveSpeedMultiplier);
    }
    // Reset before the commands go out: done afterwards, it could wipe a status that already
    // belongs to the new move.
    Alllevels_Basefunc_ResetPathStatus(ctx);
    {
        SWheelchairguyVars* v = WgVars(ctx);
        for (uint32_t to : {v->m_rWheelchair, v->m_rFollower}) {
            // The argument type fixes the payload: one ref of 4 bytes for SBfGeomArgs, otherwise a
            // position of three floats. The command passed in has to fit it, since the receiver
            // has just the message id to go by.
            if constexpr (std::is_same_v<L, SBfGeomArgs>) {
                uint32_t ref = self->m_Locals.m_rGeom;
                ScriptSF::SendCommand(to, command, &ref, BfOwnGeom(ctx));
            } else {
                float at[3];
                std::memcpy(at, self->m_Locals.m_afPosition, sizeof at);
                ScriptSF::SendCommand(to, command, at, BfOwnGeom(ctx));
            }
        }
    }
    // Success is reported once the commands are sent, not on arrival.
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// This and the three functions below pair an argument type with its command: SBfGeomArgs with
// walktorefcommand, SBfPositionArgs with walktoposcommand. A mixed pair would compile and send the
// wrong payload.
float WgWalkToLocation(_ScriptState* ctx)
{
    return WgMove<SBfGeomArgs>(ctx, false, kScriptMsg_walktorefcommand);
}
float WgRunToLocation(_ScriptState* ctx)
{
    return WgMove<SBfGeomArgs>(ctx, true, kScriptMsg_walktorefcommand);
}
float WgWalkToPosition(_ScriptState* ctx)
{
    return WgMove<SBfPositionArgs>(ctx, false, kScriptMsg_walktoposcommand);
}
float WgRunToPosition(_ScriptState* ctx)
{
    return WgMove<SBfPositionArgs>(ctx, true, kScriptMsg_walktoposcommand);
}

// A request made during the run to the car, or before the chair's script is known, is dropped
// without notice and not made up for later.
float WgSetSpeedUnlessLocked(_ScriptState* ctx)
{
    KVN_BEGIN(SChairSpeedArgs, kBfCallee);
    if (!WgVars(ctx)->m_bSpeedLocked && WgVars(ctx)->m_rWheelchairScript) {
        BF_ARGS(SChairSpeedArgs) = self->m_Locals;
        KVN_ALIEN_CALL(WgVars(ctx)->m_rWheelchairScript, &g_Wheelchair.m_SetMoveSpeedMultiplier);
    }
    KVN_RETURN();
    KVN_END();
}

// Cancels the path of the chair, which is what moves him. The follower isn't told here.
float WgStopMovement(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcRunning;
    ScriptSF::SendCommand(WgVars(ctx)->m_rWheelchair, kScriptMsg_pathcanceled, nullptr, BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

float WgTurnByAngle(_ScriptState* ctx)
{
    KVN_BEGIN(SHmTurnArgs, kBfCallee);
    if (WgVars(ctx)->m_rWheelchairScript) {
        // Angle and quick flag come from the caller, the other four values are 0.
        BF_ARGS(SChairTurnArgs) = {self->m_Locals.m_fAngle, self->m_Locals.m_lQuick, 0.0f, 0.0f, 0.0f, 0.0f};
        KVN_ALIEN_CALL(WgVars(ctx)->m_rWheelchairScript, &g_Wheelchair.m_TurnActorByAngle);
    }
    KVN_RETURN();
    KVN_END();
}

// In place of using anything at the waypoint he tells the follower that the talk point is reached;
// the geom passed in isn't looked at.
float WgUseAtWaypoint(_ScriptState* ctx)
{
    KVN_BEGIN(SBfGeomArgs, 0);
    ScriptSF::SendScriptCommand(WgVars(ctx)->m_rFollower, kScriptMsg_talkpointreached, nullptr, BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Slot 63. Nothing in it waits. The response states are rewired and the stored level set to 3
// even for no damage; a hit that leaves hit points speaks, tells the level and is perceived; the
// last one kills him out of his chair.
float WgApplyDamage(_ScriptState* ctx)
{
    KVN_BEGIN(SBfDamageArgs, 0);
    {
        SBfDamageArgs& a = self->m_Locals;
        // Each of the three ways out has to release this hold again: no damage, survived and
        // killed. A new early return needs its own KvHold(ctx, false).
        KvHold(ctx, true);
        WgRewireResponses(ctx);
        // From here on the level's order to the car is ignored, as WgProcessMessage asks for a
        // stored level of 0.
        PcVars(ctx)->m_StoredPerception.m_lLevel = 3;
        if (a.m_iAmount == 0 || !BasefuncInUse()) {
            KvHold(ctx, false);
            KVN_RETURN();
        }
        const uint32_t own = BfOwnGeom(ctx);
        PcCallSlot<BfReactToHit>(ctx);
        // The result is what is left of his hit points: anything above 0 takes the surviving
        // branch, exactly 0 already counts as dead.
        a.m_fHitPoints = BF_NATIVE(Ztk3Actor__Takedamage)(own, static_cast<float>(a.m_iAmount));
        if (a.m_fHitPoints > 0.0f) {
            BF_NATIVE(Ztk3Actor__Playactorspeech)(own, a.m_iHitZone == 2 ? 0 : 70, 4);
            BF_NATIVE(Silevelcontrol__Characterharmed)(own);
            SBfDamagePerceptionArgs perceive{};
            perceive.m_rAttacker = a.m_rAttacker;
            // Run on the spot with its own arguments, because this function has no wait in which a
            // normal call could finish.
            BfCallNow(ctx, &BasefuncInUse()->m_SendDamagePerception, perceive);
            KvHold(ctx, false);
            KVN_RETURN();
        }
        const SBasefuncStatics& s = BasefuncInUse()->m_Statics;
        SBasefuncVars* v = BfVars(ctx);
        v->m_rKiller = a.m_rAttacker;
        // Set before the change of state, so that no message can come between the fatal hit and
        // the death.
        ctx->m_nFlags |= _ScriptState::kNoMessages;
        BF_NATIVE(Ztk3Actor__Stopspeech)(own);
        const int32_t kind = a.m_iDamageKind;
        // The five kinds done at close quarters raise the close combat count and he makes no
        // sound. With another kind he cries out, unless the amount is exactly 1000.
        if (kind == s.m_iDamageCloseCombat || kind == s.m_iDamageCutThroat || kind == s.m_iDamageStrangulate ||
            kind == s.m_iDamageStrangleInElevator || kind == s.m_iDamageUnarmed) {
            BF_NATIVE(Silevelcontrol__Incclosecombatkill)();
        } else if (a.m_iAmount != 1000) {
            BF_NATIVE(Ztk3Actor__Playactorspeech)(own, 1, 5);
        }
        if (v->m_iCharacterType == 3 && BF_NATIVE(Tk3Weapon__Issniper)(a.m_rWeapon))
            BF_NATIVE(Silevelcontrol__Inctargetssniped)();
        BF_NATIVE(Silevelcontrol__Weaponused)(a.m_rWeapon, own);
        Alllevels_Perceptionconverter_StorePerception(ctx, own, 0, 2, 11);
        __kv_rt_unwind(ctx);
        // The dead place is the one WheelchairguyUse pointed at kWgDieWithChair, so a fatal hit
        // and a push end in the same state.
        if (_STATECONTROLLER* dead = BfPlace(ctx, kBfPlaceDead))
            KvHandlerChangeState(ctx, dead);
        KvHold(ctx, false);
    }
    KVN_RETURN();
    KVN_END();
}

// Makes this state its own idle, so that going back to idle after a disturbance takes up the
// approach again and not the path. WgApproachTargetEnter does the same one stage later.
float WgWalkToApproachTargetEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Wg(kWgWalkToApproachTarget);
    KVN_RETURN();
    KVN_END();
}

float WgApproachTargetEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Wg(kWgApproachTarget);
    KVN_RETURN();
    KVN_END();
}

float WgWalkToApproachTargetRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {WgVars(ctx)->m_rApproachWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Five seconds here and five in the next state: at least ten seconds of waiting pass before he
    // goes on to his path.
    KVN_SLEEP(5.0f);
    KVN_CHANGE_STATE(Wg(kWgApproachTarget));
    KVN_END_RUN();
}

float WgApproachTargetRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {WgVars(ctx)->m_rApproachWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_SLEEP(5.0f);
    // Has to come before PcEnterIdle. The enter function made this state the idle one, and without
    // the change he would begin the approach again instead of moving on to his path.
    PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// The push's delay, then out of the chair's group without interruption, the chair's lock off,
// and the death out of the chair.
float WgChairPushedRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    KVN_SLEEP_DELAY(WgVars(ctx)->m_fPushDelay);
    KvHold(ctx, true);
    BF_NATIVE(Zactor__Removeactorfrommovinggroup)(BfOwnGeom(ctx), WgChairGroup(ctx));
    WgDisableChairLock(ctx);
    KvHold(ctx, false);
    // WgDieWithChairEnter sends the lock message and leaves the group once more. It can't rely on
    // this state having done so, since death by damage gets there without passing through here.
    if (BfPlace(ctx, kBfPlaceDead)) {
        KVN_CHANGE_STATE(BfPlace(ctx, kBfPlaceDead));
    }
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float WgDieWithChairEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    WgDisableChairLock(ctx);
    BF_NATIVE(Zactor__Removeactorfrommovinggroup)(BfOwnGeom(ctx), WgChairGroup(ctx));
    BF_NATIVE(Ztk3Actor__Die)(BfOwnGeom(ctx));
    {
        SPcLevelArgs level{0};
        PcCallSlot<PcSetAlertLevel>(ctx, level);
    }
    // Goes through the slot to WgStopMovement, so the chair's path is cancelled and it doesn't
    // roll on without him.
    KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    KVN_RETURN();
    KVN_END();
}

float WgDieWithChairRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        float p[3] = {};
        float d[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(WgVars(ctx)->m_rWheelchair, p, d);
        p[1] += kRagdollLift;
        // He is thrown against the chair's direction. The negation has to come before the rise is
        // added, or the rise would point down: (0, 0, 1) becomes (0, 0, -1) and then (0,
        // kRagdollRise, -1).
        BF_NATIVE(Math__Vneg)(d);
        d[1] += kRagdollRise;
        BF_NATIVE(Ztk3Actor__Hitragdoll)(BfOwnGeom(ctx), p, d, kRagdollForce);
    }
    KVN_CALL(*BfSlot<BfHandleDeath>(ctx));
    // After a fatal hit this flag is already set; after a push it is set here for the first time,
    // once the death has been handled.
    ctx->m_nFlags |= _ScriptState::kNoMessages;
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

// The type named here must be the one the function gives to KVN_BEGIN, as the frame's size is
// taken from it; a smaller type would leave the function's locals without room.
#define KVN_WG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// The initialisers go by position and have to follow the order of the fields in
// SWheelchairguyRecords. The record isn't complete yet: base class, state size and the function,
// state, place and property tables are filled by WheelchairguyUse, which must run before a script
// of this class starts.
KVN_SCRIPT_DATA(M13) SWheelchairguyRecords g_Wheelchairguy = {
    {g_Wheelchairguy.m_szName, sizeof(SWheelchairguyVars), 0, &g_Wheelchairguy.m_Root, nullptr,
     g_Wheelchairguy.m_apPlaces, &WgProcessMessage, nullptr, nullptr, &WgImports, nullptr, nullptr, nullptr,
     g_Wheelchairguy.m_aProperties},
    {&g_Wheelchairguy.m_RootRun, nullptr, nullptr, nullptr, g_Wheelchairguy.m_apFunctions, 1, 6, kWgSlots, nullptr,
     nullptr},
    KVN_WG_DESC_(WgRootRun, KvNoLocals),
    KVN_WG_DESC_(WgRootEnter, KvNoLocals),
    {},
    KVN_WG_DESC_(WgStopMovement, KvNoLocals),
    KVN_WG_DESC_(WgWalkToLocation, SBfGeomArgs),
    KVN_WG_DESC_(WgWalkToPosition, SBfPositionArgs),
    KVN_WG_DESC_(WgRunToLocation, SBfGeomArgs),
    KVN_WG_DESC_(WgRunToPosition, SBfPositionArgs),
    KVN_WG_DESC_(WgUseAtWaypoint, SBfGeomArgs),
    KVN_WG_DESC_(WgApplyDamage, SBfDamageArgs),
    KVN_WG_DESC_(WgTurnByAngle, SHmTurnArgs),
    KVN_WG_DESC_(WgSetSpeedUnlessLocked, SChairSpeedArgs),
    KVN_WG_DESC_(WgAimAndFireAtTarget, KvNoLocals),
    KVN_WG_DESC_(WgChaseTargetRunningAndShoot, KvNoLocals),
    {},
    {},
    {},
    "M13_Wheelchairguy"};

// The checked way in for callers outside, such as the bench, which names each state through it: a
// value out of range gives null and not an address past the table.
_STATECONTROLLER* WheelchairguyState(EWheelchairguyState state)
{
    return state >= 0 && state < kWgStates ? Wg(state) : nullptr;
}

const char* WheelchairguyStateName(int state)
{
    // Indexed by EWheelchairguyState, so a new state needs its name here at the same position as
    // its row in WheelchairguyUse.
    static const char* const kNames[kWgStates] = {
        "WalkToWheelchairState", "StartRunToCarState", "RunToCarSlot27State", "RunToCarDirectState",
        "RunToCarSlot28State",   "RunToCarState",      "WalkToCarState",      "state6",
        "state7",                "IdleTurnState",      "AttackTeskerState",   "ChairPushedState",
        "DieWithChairState",     "WalkToApproachTargetState", "ApproachTargetState"};
    return state >= 0 && state < kWgStates ? kNames[state] : nullptr;
}

// The armed class's table with the eight overrides and the four appended, his states from their
// rows, the armed places with the dead place his and the seven appended, the property list the
// armed one's with the seven refs after it.
void WheelchairguyUse(SLibraryRecords& lib)
{
    SWheelchairguyRecords& r = g_Wheelchairguy;
    SArmedRecords& ar = lib.m_Armed;
    r.m_Class.m_pBase = &ar.m_Class;
    r.m_Class.m_lStateSize = ar.m_Class.m_lStateSize;
    // Copies the armed table as it stands now, so that table must be filled before this call. His
    // own entries follow after the loop; written earlier they would be overwritten.
    for (uint32_t i = 0; i < kArSlots; ++i)
        r.m_apFunctions[i] = ar.m_apFunctions[i];
    r.m_apFunctions[BfStopMovement::kIndex] = &r.m_StopMovement;
    r.m_apFunctions[BfWalkToLocation::kIndex] = &r.m_WalkToLocation;
    r.m_apFunctions[BfWalkToPosition::kIndex] = &r.m_WalkToPosition;
    r.m_apFunctions[BfRunToLocation::kIndex] = &r.m_RunToLocation;
    r.m_apFunctions[BfRunToPosition::kIndex] = &r.m_RunToPosition;
    r.m_apFunctions[BfUseAtWaypoint::kIndex] = &r.m_UseAtWaypoint;
    r.m_apFunctions[BfApplyDamage::kIndex] = &r.m_ApplyDamage;
    r.m_apFunctions[HmTurnByAngle::kIndex] = &r.m_TurnByAngle;
    // Beyond the armed slots come the speed setter, the chase step, the root run and, right behind
    // it, the root enter. The chase itself has no slot; WgAttackTeskerRun calls it by its record.
    r.m_apFunctions[kWgSlotSetSpeedUnlessLocked] = &r.m_SetSpeedUnlessLocked;
    r.m_apFunctions[kWgSlotAimAndFireAtTarget] = &r.m_AimAndFireAtTarget;
    r.m_apFunctions[kWgSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kWgSlotRootRun + 1] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = ar.m_Root.m_pPointerMap;
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(ar.m_Root.m_nClassLevel + 1);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // One row per state in the order of the enum, with run, enter and destroy function and frame
    // size. The four rows with WgToRunToCarRun differ only in their position, which makes them
    // separate states.
    const SCvSubclassStateRow rows[kWgStates] = {
        {&WgWalkToWheelchairRun, &WgWalkToWheelchairEnter, nullptr, none},
        {&WgToRunToCarRun, nullptr, nullptr, none},
        {&WgToRunToCarRun, nullptr, nullptr, none},
        {&WgToRunToCarRun, nullptr, nullptr, none},
        {&WgToRunToCarRun, nullptr, nullptr, none},
        {&WgRunToCarRun, &WgRunToCarEnter, &WgRunToCarDestroy, none},
        {&WgWalkToCarRun, &WgWalkToCarEnter, nullptr, none},
        {&WgState6Run, nullptr, nullptr, none},
        {&WgStaysRun, nullptr, nullptr, none},
        {&WgIdleTurnRun, nullptr, nullptr, none},
        {&WgAttackTeskerRun, nullptr, nullptr, KvFrameSize<SWgAttackLocals>()},
        {&WgChairPushedRun, nullptr, nullptr, none},
        {&WgDieWithChairRun, &WgDieWithChairEnter, nullptr, none},
        {&WgWalkToApproachTargetRun, &WgWalkToApproachTargetEnter, nullptr, none},
        {&WgApproachTargetRun, &WgApproachTargetEnter, nullptr, none},
    };
    CvFillStateRows(r.m_aStates, rows, kWgStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kWgSlots, &r.m_Root);
    // Set after the rows are filled, so these handlers are the ones that stay. In both states
    // messages are dropped: a second push can't restart the delay, and nothing calls him back from
    // dying.
    r.m_aStates[kWgChairPushed].m_State.m_pfnHandler = &WgDropMessages;
    r.m_aStates[kWgDieWithChair].m_State.m_pfnHandler = &WgDropMessages;
    // Starts from the armed class's places and replaces or adds the ones listed. The first entry
    // is what BfPlace returns for the dead place in WgApplyDamage and WgChairPushedRun.
    KvStateTable(r.m_apPlaces, ar.m_apPlaces,
                 {{kBfPlaceDead, Wg(kWgDieWithChair)},
                  {kWgPlaceState7, Wg(kWgState7)},
                  {kWgPlaceState7 + 1, Wg(kWgRunToCarSlot27)},
                  {kWgPlaceState7 + 2, Wg(kWgRunToCarSlot28)},
                  {kWgPlaceState7 + 3, Wg(kWgRunToCar)},
                  {kWgPlaceState7 + 4, Wg(kWgAttackTesker)},
                  {kWgPlaceState7 + 5, Wg(kWgChairPushed)},
                  {kWgPlaceState7 + 6, Wg(kWgApproachTarget)}});
    // The 7 must match the number of refs WgImports reads; a new ref has to be added in both
    // places and in SWheelchairguyVars.
    const uint16_t own[] = {MissionProp(kMpRef, 7)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           ar.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M13
