// M02_M02_Pilot: a bodyguard who walks to his seat, sits down and falls asleep there ten seconds
// later (he sees nothing, mumbles in his sleep twenty seconds on), wakes at a sound or when he
// stands up, and walks back to his seat after every stand-up and every reaction. Told by the
// poodle that its owner is dead while he reacts to nothing, he runs to his flee waypoint and
// stays there.
#include "scripts/missions/m02/m02module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionnatives.h"

namespace M02 {

namespace {

// Runs the pilot as a cycle of states over the library guard. The root's enter makes WalkToSeat
// his idle state, WalkToSeat leads to SitDown, and from then on the idle state is ApproachSeat,
// which leads back to WalkToSeat. Sleep is no state of its own: it is kept in the sleep time, bit
// 0 of his flags and the blind bit of his perception flags, which the seated animation, the sound
// check, the stand-up and ApproachSeat change between them. PilotUse must have filled the records
// before any of these states can run.
SPilotVars* M2PlVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPilotVars*>(ctx->m_pInstanceVars);
}

// The index is the enum value, so the rows in PilotUse must stay in the order of EPilotState.
_STATECONTROLLER* M2PlState(EPilotState s)
{
    return &g_Pilot.m_aStates[s].m_State;
}

_FUNCTIONCONTROLLER* M2PlRootEnterOf()
{
    return &g_Pilot.m_RootEnter;
}

void M2PlImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    // The guard's own properties are read first, then four consecutive words: seat, spare,
    // approach and flee waypoint. The fields must stay adjacent and in this order, since they are
    // filled by position.
    ReadWords(root, offsetof(SPilotVars, m_rSeatWaypoint), 4);
}

void M2PlSpeak(_ScriptState* ctx, const char* low, const char* high)
{
    // One draw chooses between the two lines: 0.3 plays the first, while 0.5 or more plays the
    // second.
    const float r = BF_NATIVE(Engine__Random)();
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), r < 0.5f ? low : high);
}

void M2PlProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without an instance record there is no pilot to act for, so the class handler takes the
    // message.
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_m02_mumbleinsleep:
        M2PlSpeak(ctx, "/M02/Oneliners/BodyguardPilotMumblesInSleep/M02_BPMIS_01BGAsPilot",
                  "/M02/Oneliners/BodyguardPilotMumblesInSleep/M02_BPMIS_02BGAsPilot");
        return;
    case kScriptMsg_m02_masterdead:
        // The message is used up even when he is reacting to something; he then does not flee, and
        // nothing here remembers it for later.
        if (StoredLevel(ctx) == 0)
            KvHandlerChangeState(ctx, M2PlState(kPilot_FleeToWaypoint));
        return;
    default:
        KvPassToClass(ctx, id, payload);
        return;
    }
}

float M2PlRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M2PlRootEnterOf>(ctx);
}

float M2PlRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The guard's enter runs first, so that the idle state and flags set below have the last word.
    KVN_CALL(GuardInUse()->m_RootEnter);
    // The root can be entered without an instance record, and the writes below would then go
    // through a null pointer.
    if (ctx->m_pInstanceVars) {
        SPilotVars* v = M2PlVars(ctx);
        // The animation is looked up once and its number kept, so falling asleep needs no search
        // by name.
        v->m_nAnimSitSleeping = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/Sit/SitSleeping"));
        PcVars(ctx)->m_pIdleState = M2PlState(kPilot_WalkToSeat);
        v->m_lPilotFlags |= 1u;
    }
    KVN_RETURN();
    KVN_END();
}

// Every sound keeps its level; all but those of level 0 and type 29 or 32 wake him and let him
// fall asleep again.
float M2PlAdjustSoundPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SKvSoundLevelArgs, 0);
    {
        SKvSoundLevelArgs& a = self->m_Locals;
        // The level is handed back unchanged: this override exists for its side effect on his
        // sleep.
        a.m_lResult = a.m_lLevel;
        // A missing perception counts as type 0, which is neither 29 nor 32, so it wakes him.
        const uint32_t type = a.m_pPerception ? a.m_pPerception->m_lKind : 0;
        // Both parts must hold for him to sleep on. Level 0 with type 29 leaves him asleep,
        // whereas level 0 with type 5, or level 2 with type 29, wakes him.
        if (!(a.m_lLevel == 0 && (type == 29 || type == 32))) {
            PcVars(ctx)->m_lPerceptionFlags &= ~kPcBlind;
            // The sleep time is not moved, so if it has already passed, the next seated animation
            // puts him back to sleep.
            M2PlVars(ctx)->m_lPilotFlags |= 1u;
        }
    }
    KVN_RETURN();
    KVN_END();
}

float M2PlOnStandUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    M2PlSpeak(ctx, "/M02/Oneliners/BodyguardPilotWakesUp/M02_BPWU_01BGAsPilot",
              "/M02/Oneliners/BodyguardPilotWakesUp/M02_BPWU_02BGAsPilot");
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcBlind;
    // The human's version gets a copy of the arguments. It is taken from the human's own table
    // because the pilot's slot holds this function, and calling through that would recurse without
    // end.
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    KVN_CALL(*HumanInUse()->m_apFunctions[HmOnStandUp::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// Falls asleep once the time has come while he may (the mumble sent to himself twenty seconds
// on, the sleeping loop on his upper body, his sight off), then the human's seated idle.
float M2PlPlaySeatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // With a sit-down begun at game time 100, the sleep time is 110: a call at 109 leaves him
    // awake, one at 112 puts him to sleep and the mumble comes at about 132.
    if (M2PlVars(ctx)->m_fSleepTime < BF_NATIVE(Engine__Gettime)() && (M2PlVars(ctx)->m_lPilotFlags & 1u)) {
        BF_ARGS(SBasefuncDelayedSend) = {kPilotMumbleDelay, BfOwnGeom(ctx),
                                         {kScriptMsg_m02_mumbleinsleep, {}, nullptr}, 0, 0};
        KVN_CALL(*BfSlot<BfSendDelayedMessageInFork>(ctx));
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, M2PlVars(ctx)->m_nAnimSitSleeping, 0);
        // Clearing the bit makes this block run once per sleep; otherwise each further seated
        // animation would queue another mumble.
        M2PlVars(ctx)->m_lPilotFlags &= ~1u;
        PcVars(ctx)->m_lPerceptionFlags |= kPcBlind;
    }
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    KVN_CALL(*HumanInUse()->m_apFunctions[HmPlaySeatedAnimation::kIndex]);
    KVN_RETURN();
    KVN_END();
}

float M2PlWalkToSeatEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The state names itself as idle, so a reaction that interrupts the walk brings him back to
    // it.
    PcVars(ctx)->m_pIdleState = M2PlState(kPilot_WalkToSeat);
    PcVars(ctx)->m_lPerceptionFlags |= kPcFootstepCheckOff;
    KVN_RETURN();
    KVN_END();
}

// Shared destroy function of WalkToSeat and SitDown. It undoes the bit set by WalkToSeat's enter,
// so the bit does not outlast the walk even when a reaction cuts it short.
float M2PlClearBit4Destroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcFootstepCheckOff;
    KVN_RETURN();
    KVN_END();
}

float M2PlWalkToSeatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {M2PlVars(ctx)->m_rSeatWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(M2PlState(kPilot_SitDown));
    KVN_END_RUN();
}

float M2PlFleeEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float M2PlFleeRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The state has no way out of its own: after each run he waits a second and is sent to the
    // waypoint again, which keeps him there.
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {M2PlVars(ctx)->m_rFleeWaypoint, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

float M2PlSitDownEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // From here on, an interruption or a stand-up sends him by way of the approach waypoint before
    // he sits down again.
    PcVars(ctx)->m_pIdleState = M2PlState(kPilot_ApproachSeat);
    KVN_RETURN();
    KVN_END();
}

// The library seats him and leaves this state; SitDown comes back only when no place was found,
// and the next try waits a frame.
float M2PlSitDownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // Set before each attempt, so time spent looking for a place does not count towards the
        // ten seconds.
        M2PlVars(ctx)->m_fSleepTime = BF_NATIVE(Engine__Gettime)() + kPilotSleepDelay;
        BF_ARGS(SHmSitDownArgs) = {kPilotSeatSeconds, 0, 0, 0};
        KVN_CALL(*BfSlot<HmSitDown>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float M2PlApproachSeatEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = M2PlState(kPilot_ApproachSeat);
    // He is up and walking, so his sight returns, and the bit set below lets him fall asleep at
    // the next sitting.
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcBlind;
    M2PlVars(ctx)->m_lPilotFlags |= 1u;
    KVN_RETURN();
    KVN_END();
}

float M2PlApproachSeatRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {M2PlVars(ctx)->m_rSeatApproachWaypoint, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    KVN_CHANGE_STATE(M2PlState(kPilot_WalkToSeat));
    KVN_END_RUN();
}

}  // namespace

// The initializer sets the fixed fields; the function table, states and virtual states stay empty
// until PilotUse fills them.
KVN_SCRIPT_DATA(M02) SPilotRecords g_Pilot = KVN_M02_CLASS_INIT(g_Pilot, sizeof(SPilotVars), &M2PlProcessMessage,
                                                               &M2PlImports, M2PlRootRun, M2PlRootEnter,
                                                               "M02_M02_Pilot");

void PilotUse(SLibraryRecords& lib)
{
    SPilotRecords& r = g_Pilot;
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // Each frame size must be that of the locals type the function names in its KVN_BEGIN, since
    // the arguments and locals live in that frame.
    r.m_aOwn[0] = {&M2PlAdjustSoundPerceptionLevel, KvFrameSize<SKvSoundLevelArgs>(), 0, 0, nullptr};
    r.m_aOwn[1] = {&M2PlPlaySeatedAnimation, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    r.m_aOwn[2] = {&M2PlOnStandUp, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    // Rows follow EPilotState. A null destroy means that leaving the state has nothing to undo.
    const SCvSubclassStateRow rows[kPilotStates] = {
        {&M2PlWalkToSeatRun, &M2PlWalkToSeatEnter, &M2PlClearBit4Destroy, none},
        {&M2PlFleeRun, &M2PlFleeEnter, nullptr, none},
        {&M2PlSitDownRun, &M2PlSitDownEnter, &M2PlClearBit4Destroy, none},
        {&M2PlApproachSeatRun, &M2PlApproachSeatEnter, nullptr, none},
    };
    // One code stands for four refs and must agree with the four words M2PlImports reads.
    const uint16_t own[] = {MissionProp(kMpRef, 4)};
    ClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kGuardTable,
             {{KvAdjustSoundPerceptionLevel::kIndex, &r.m_aOwn[0]},
              {HmPlaySeatedAnimation::kIndex, &r.m_aOwn[1]},
              {HmOnStandUp::kIndex, &r.m_aOwn[2]}},
             r.m_aStates, rows, kPilotStates, &lib.m_Guard.m_Class, sizeof(SPilotVars), r.m_aProperties, own, 1);
    // SitDown and the flight take the two places after the guard's. The other two states have no
    // place and are reached through their addresses.
    KvStateTable(r.m_apPlaces, lib.m_Guard.m_apPlaces,
                 {{kPilotPlaceSitDown, M2PlState(kPilot_SitDown)}, {kPilotPlaceFlee, M2PlState(kPilot_FleeToWaypoint)}});
}

}  // namespace M02
