// M02_M02_Laserbeamguard: the camera guard who watches the laser-beam barrier. Finding the
// barrier off while he keeps watch, he walks to its switch, scratches his head, presses the
// button and has the level control switch it on again; every third stand he goes to his seat.
// When the alarm trips he draws, runs to the alarm spot, stands alert until eight seconds pass
// or another alarm comes, faces the switch, holsters and walks back to his post. A trespass he
// perceives goes on to the staff welcome guard.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M02 {

namespace {

SLaserguardVars* M2LgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLaserguardVars*>(ctx->m_pInstanceVars);
}

// The view fits only while the alarm response is the state, as the state vars belong to it.
// M2LgAlarmMessages therefore tests the pointer first.
SLaserAlarmVars* M2LgAlarm(_ScriptState* ctx)
{
    return reinterpret_cast<SLaserAlarmVars*>(ctx->m_pStateVars);
}

_STATECONTROLLER* M2LgState(ELaserguardState s)
{
    return &g_Laserbeamguard.m_aStates[s].m_State;
}

_FUNCTIONCONTROLLER* M2LgRootEnterOf()
{
    return &g_Laserbeamguard.m_RootEnter;
}

void M2LgImports(_ScriptState* root)
{
    Alllevels_Cameraguard_Imports(root);
    // Nine words follow the camera guard's own imports, from m_rAlarmSpot on. The count must match
    // MissionProp(kMpRef, 9) in LaserbeamguardUse, and the fields must stay adjacent.
    ReadWords(root, offsetof(SLaserguardVars, m_rAlarmSpot), 9);
}

void M2LgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SLaserguardVars* v = M2LgVars(ctx);
    switch (id) {
    case kScriptMsg_tk_turnedalarmoff:
        // The flag is cleared whatever his level, so M2LgPlayStandAnimation finds the barrier off
        // at his next stand. Only the reaction to a visible player depends on the level, which may
        // be at most 3.
        v->m_nLaserGuardFlags &= static_cast<uint16_t>(~kLaserGuardBarrierOn);
        if (StoredLevel(ctx) <= 3 && BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)))
            MakePlayerVisible(ctx);
        return;
    case kScriptMsg_tk_turnedalarmon:
        v->m_nLaserGuardFlags |= kLaserGuardBarrierOn;
        return;
    case kScriptMsg_m02_laserbeamalarmon:
        // Level 2 still answers the alarm, level 3 does not. Readiness is cleared on entering the
        // response, so an alarm during it does not start the response over.
        if (StoredLevel(ctx) <= 2 && (v->m_nLaserGuardFlags & kLaserGuardReady))
            KvHandlerChangeState(ctx, M2LgState(kLaser_LaserAlarmResponse));
        return;
    // Taken without effect and kept from the class. The barrier flag follows the tk_turnedalarmoff
    // and tk_turnedalarmon messages instead.
    case kScriptMsg_m02_laserbeamalarmoff:
        return;
    case kScriptMsg_perception:
        if (Word(payload, 0) == 9)
            Tell(ctx, v->m_rTrespassGuard, kScriptMsg_m02_trespass);
        // Unlike the cases above, a perception still goes on to the class after the trespass guard
        // has been told, so his usual reactions are kept.
        break;
    default: break;
    }
    KvPassToClass(ctx, id, payload);
}

// A further alarm once he stands alert ends the wait; it then goes on to the class level, where
// the response's cleared readiness lets nothing more happen.
void M2LgAlarmMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // An alarm that comes while he is still drawing or running does not count as a repeat, since
    // m_bAlertStarted is set only at the alarm spot. Without that test the alert there could end
    // at once.
    if (id == kScriptMsg_m02_laserbeamalarmon && ctx->m_pStateVars && M2LgAlarm(ctx)->m_bAlertStarted)
        M2LgAlarm(ctx)->m_bAlarmRepeated = 1;
    KvPassOn(ctx, M2LgState(kLaser_LaserAlarmResponse), id, payload);
}

float M2LgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2LgRootEnterOf>(ctx);
}

float M2LgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(CameraguardInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SLaserguardVars* v = M2LgVars(ctx);
        v->m_nAnimPushButton =
            static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/Hero_Generic/PushButtonLeft"));
        // The barrier is taken to be on, as the level control's root entry also takes it, so no
        // message is needed at the start. The two bits of 0x6 are cleared and the remaining bits
        // keep their values.
        v->m_nLaserGuardFlags =
            static_cast<uint16_t>((v->m_nLaserGuardFlags | kLaserGuardBarrierOn | kLaserGuardReady) & ~0x6u);
        PcVars(ctx)->m_pIdleState = CgState(kCg_SitDownState);
        v->m_nStandCount = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// The watch's stand: the barrier off sends him to its switch; every third stand (the count
// carried over from one watch to the next) to his seat.
float M2LgPlayStandAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Tested before the stand is played, so a barrier switched off during one stand is noticed at
    // the start of the next.
    if (!(M2LgVars(ctx)->m_nLaserGuardFlags & kLaserGuardBarrierOn)) {
        KVN_CHANGE_STATE(M2LgState(kLaser_TurnOnLaser));
    }
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    {
        SLaserguardVars* v = M2LgVars(ctx);
        // With three stands to a seat, the count goes from 0 to 1 and to 2 with a plain return.
        // The third stand makes it 3, which is set back to 0 before he leaves for the seat.
        v->m_nStandCount = static_cast<int16_t>(v->m_nStandCount + 1);
        if (v->m_nStandCount != kLaserStandsPerSeat) {
            KVN_RETURN();
        }
        v->m_nStandCount = 0;
    }
    KVN_CHANGE_STATE(M2LgState(kLaser_WalkToSeat));
    KVN_RETURN();
    KVN_END();
}

float M2LgWalkToPostEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = M2LgState(kLaser_WalkToPost);
    // Readiness is given back here as well as at the end of the alarm response. A response cut
    // short never reaches its own line for it, but it has made this state the idle state, so he
    // can answer alarms again once he enters here.
    M2LgVars(ctx)->m_nLaserGuardFlags |= kLaserGuardReady;
    KVN_RETURN();
    KVN_END();
}

float M2LgWalkToPostRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {M2LgVars(ctx)->m_rLaserPostWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(CgState(kCg_SitDownState));
    KVN_END_RUN();
}

float M2LgTurnOnLaserEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The errand names itself as the idle state, where M2LgWalkToSeatEnter names the sitting
    // state: the switch remains his task until the run has finished, the seat does not.
    PcVars(ctx)->m_pIdleState = M2LgState(kLaser_TurnOnLaser);
    KVN_RETURN();
    KVN_END();
}

float M2LgTurnOnLaserRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {M2LgVars(ctx)->m_rLaserSwitch, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_ScratchHead, 0};
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
    BF_ARGS(SBfAnimArgs) = {1, M2LgVars(ctx)->m_nAnimPushButton, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // Sent only after the button animation has ended. The barrier flag is not set here: the level
    // control switches the barrier on and answers with tk_turnedalarmon, which sets it in
    // M2LgProcessMessage.
    Tell(ctx, M2LgVars(ctx)->m_rLaserLevelControl, kScriptMsg_m02_guardturnlaseron);
    KVN_CHANGE_STATE(CgState(kCg_SitDownState));
    KVN_END_RUN();
}

float M2LgWalkToSeatEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = CgState(kCg_SitDownState);
    KVN_RETURN();
    KVN_END();
}

float M2LgWalkToSeatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {M2LgVars(ctx)->m_rLaserSeatObject, 1, nullptr, 0, 0};
    KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
    KVN_CHANGE_STATE(CgState(kCg_SitDownState));
    KVN_END_RUN();
}

float M2LgAlarmEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    *M2LgAlarm(ctx) = {};
    // The raised minimum holds for the draw and the run. M2LgAlarmRun lowers it to 0 at the alarm
    // spot, and M2LgAlarmDestroy does so too, for a response that is left before he gets there.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 3);
    PcVars(ctx)->m_pIdleState = M2LgState(kLaser_WalkToPost);
    // While this is clear, the class level ignores further alarms; they reach the response only
    // through M2LgAlarmMessages.
    M2LgVars(ctx)->m_nLaserGuardFlags &= static_cast<uint16_t>(~kLaserGuardReady);
    KVN_RETURN();
    KVN_END();
}

float M2LgAlarmDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

struct SLgAlarmLocals {
    // Kept in the script frame because the waiting loop reads it again after each sleep. The
    // state's row must give the frame size of this struct.
    float m_fAlertStart;
};

float M2LgAlarmRun(_ScriptState* ctx)
{
    KVN_BEGIN(SLgAlarmLocals, kBfCallee);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    BF_ARGS(SBfWaypointArgs) = {M2LgVars(ctx)->m_rAlarmSpot, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    // From here a further alarm counts as a repeat. The flag is set after the run and before the
    // start time is taken, so the whole wait can be cut short.
    M2LgAlarm(ctx)->m_bAlertStarted = 1;
    self->m_Locals.m_fAlertStart = BF_NATIVE(Engine__Gettime)();
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Alert);
    // With the start at 100 and eight seconds to wait, a test at 107.5 gives 99.5, less than 100,
    // and he waits on; at 108 it gives 100 and the loop ends. Both conditions are tested once per
    // kLaserAlertTest, so the end can come up to one such step late.
    while (!M2LgAlarm(ctx)->m_bAlarmRepeated &&
           BF_NATIVE(Engine__Gettime)() - kLaserAlertSeconds < self->m_Locals.m_fAlertStart) {
        KVN_SLEEP(kLaserAlertTest);
    }
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, M2LgVars(ctx)->m_rLaserSwitch, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Alert);
    KVN_SLEEP(kLaserAfterTurnSeconds);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    // Set before the change of state, so an alarm that comes once the weapon is holstered starts a
    // full new response.
    M2LgVars(ctx)->m_nLaserGuardFlags |= kLaserGuardReady;
    KVN_CHANGE_STATE(M2LgState(kLaser_WalkToPost));
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M02) SLaserguardRecords g_Laserbeamguard =
    KVN_M02_CLASS_INIT(g_Laserbeamguard, sizeof(SLaserguardVars), &M2LgProcessMessage, &M2LgImports, M2LgRootRun,
                       M2LgRootEnter, "M02_M02_Laserbeamguard");

void LaserbeamguardUse(SLibraryRecords& lib)
{
    SLaserguardRecords& r = g_Laserbeamguard;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // The record's frame size must match the SHmAnyArgs that M2LgPlayStandAnimation begins with.
    // Below it is put at CgPlayStandAnimation::kIndex, so the camera guard's watch calls this
    // stand instead of its own.
    r.m_aOwn[0] = {&M2LgPlayStandAnimation, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    // In the order of ELaserguardState, by which M2LgState picks a state. Only the alarm response
    // has a destroy function and a frame with locals.
    const SCvSubclassStateRow rows[kLaserStates] = {
        {&M2LgWalkToPostRun, &M2LgWalkToPostEnter, nullptr, none},
        {&M2LgTurnOnLaserRun, &M2LgTurnOnLaserEnter, nullptr, none},
        {&M2LgWalkToSeatRun, &M2LgWalkToSeatEnter, nullptr, none},
        {&M2LgAlarmRun, &M2LgAlarmEnter, &M2LgAlarmDestroy, KvFrameSize<SLgAlarmLocals>()},
    };
    const uint16_t own[] = {MissionProp(kMpRef, 9)};
    ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kCameraguardTable,
             {{CgPlayStandAnimation::kIndex, &r.m_aOwn[0]}}, r.m_aStates, rows, kLaserStates,
             &lib.m_Cameraguard.m_Class, sizeof(SLaserguardVars), r.m_aProperties, own, 1);
    // The rows have no column for a message handler, so the response gets its own here, once
    // ClassUse has been given the states.
    r.m_aStates[kLaser_LaserAlarmResponse].m_State.m_pfnHandler = &M2LgAlarmMessages;
    KvStateTable(r.m_apPlaces, lib.m_Cameraguard.m_apPlaces,
                 {{kLaserPlaceWalkToSeat, M2LgState(kLaser_WalkToSeat)},
                  {kLaserPlaceAlarmResponse, M2LgState(kLaser_LaserAlarmResponse)}});
}

}  // namespace M02
