// M09_M09_Passedout, a drunk guest: he walks to his spot, is sick there twice (the sick
// animation, its sound and bursts of the mouth effect), walks to his place to lie down, yawns,
// sits down to sleep and passes out. When he comes to he is sick again where he stands and lies
// down again, for ever, hardly reacting to anything meanwhile.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humanflight.h"

namespace M09 {

namespace {

// Makes no null check, so code that may run without an instance (the imports, the root's enter,
// the flee handlers) tests m_pInstanceVars first.
SPassedoutVars* PoVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPassedoutVars*>(ctx->m_pInstanceVars);
}

// The sick state's own data. The cycle count and the sound handle live here because PoSnoringRun
// sleeps between their uses and PoSnoringDestroy needs the handle too.
SPoSickVars* PoSick(_ScriptState* ctx)
{
    return reinterpret_cast<SPoSickVars*>(ctx->m_pStateVars);
}

_STATECONTROLLER* Po(EPassedoutState s)
{
    return &g_Passedout.m_aStates[s].m_State;
}

// Reads the guest's inputs first, then this class's five words: four refs and the sound. The order
// has to match the properties that PassedoutUse appends.
void PoImports(_ScriptState* root)
{
    g_Civilian.m_Class.m_pfnImports(root);
    uint32_t w[5] = {};
    // All five words are read before the instance is tested, so the input is consumed in full even
    // when there is nowhere to store it.
    for (uint32_t& x : w)
        ScriptSF::PortScriptInput(&x, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SPassedoutVars* v = PoVars(root);
    v->m_rSickSpot = w[0];
    v->m_rThrowUpSpot = w[1];
    v->m_rLieDownSpot = w[2];
    v->m_rMouthEmitter = w[3];
    v->m_iSickSound = static_cast<int32_t>(w[4]);
}

// One burst of the mouth effect per call. PoSnoringRun calls it three times in a cycle, after
// PoSnoringEnter has attached the emitter to the actor.
void PoActivate(_ScriptState* ctx)
{
    ScriptSF::SendCommand(PoVars(ctx)->m_rMouthEmitter, kScriptMsg_activate, nullptr, BfOwnGeom(ctx));
}

float PoRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The guest's own enter runs first, so the flee mode and idle state set below are the ones
    // that stand.
    KVN_CALL(g_Civilian.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SPassedoutVars* v = PoVars(ctx);
        v->m_iSickAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/ThrowUp_02"));
        v->m_iSleepSitDownAnim = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/Sleep_SitDown"));
        v->m_iFleeMode = 2;
        // The start goes idle: to the walk to his spot.
        PcVars(ctx)->m_pIdleState = Po(kPo_WalkToSnoreSpotState);
    }
    KVN_RETURN();
    KVN_END();
}

_FUNCTIONCONTROLLER* PoRootEnterOf()
{
    return &g_Passedout.m_RootEnter;
}

// Gives the shared subclass root body this class's enter record, through PoRootEnterOf, so that
// PoRootEnter is the enter it works with.
float PoRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&PoRootEnterOf>(ctx);
}

// Body of the two flee handlers, which PassedoutUse puts in the guest's slots. The record holds it
// for modes 0 and 2; 2 is also the mode set at the start.
template <int32_t Mode>
float PoSetFleeMode(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    if (ctx->m_pInstanceVars)
        PoVars(ctx)->m_iFleeMode = Mode;
    KVN_RETURN();
    KVN_END();
}

// PassedOutState does no work of its own: the states below it do. The loop sends the script back
// to sleep should it ever wake here.
float PoSuspendRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The minimum interest stays at 5 when he leaves the drunk states.
float PoPassedOutEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Cleared here and set again in PoPassedOutDestroy. The handlers belong to the parent state,
    // so the three states below need no handling of the flag.
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcLookAtPerceived;
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}

float PoPassedOutDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_lPerceptionFlags |= kPcLookAtPerceived;
    KVN_RETURN();
    KVN_END();
}

// Makes the state its own idle state: when he is interrupted on the way and later goes idle, he
// takes up this step again and not the first walk.
template <EPassedoutState State>
float PoIdleHereEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Po(State);
    KVN_RETURN();
    KVN_END();
}

float PoWalkToSnoreSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {PoVars(ctx)->m_rSickSpot, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(Po(kPo_SnoringState));
    KVN_END_RUN();
}

float PoSnoringEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Po(kPo_SnoringState);
    // PoSnoringDestroy stops whatever handle it finds, so this has to be zero until the first
    // sound has started.
    PoSick(ctx)->m_hSickSound = 0;
    PoSick(ctx)->m_iCycle = 0;
    BF_NATIVE(Ztk3Actor__Addmouthemitter)(BfOwnGeom(ctx), PoVars(ctx)->m_rMouthEmitter);
    KVN_RETURN();
    KVN_END();
}

// Undoes the enter however the state is left, also in the middle of a cycle, when the sound may
// still be playing.
float PoSnoringDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Removemouthemitter)(BfOwnGeom(ctx), PoVars(ctx)->m_rMouthEmitter);
    if (PoSick(ctx)->m_hSickSound)
        BF_NATIVE(Audio__Stopsound)(PoSick(ctx)->m_hSickSound);
    PoSick(ctx)->m_hSickSound = 0;
    KVN_RETURN();
    KVN_END();
}

// Two sick cycles: a burst, 0.2 s, the sick animation and its sound, 0.7 s, a burst, 2.3 s, a
// burst, then a wait frame by frame for the animation's end (a missing animation, which never
// started and so never ends, is not waited for).
float PoSnoringRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The fixed sleeps add up to 3.2 s a cycle, with bursts at 0, 0.9 and 3.2 s. The animation
    // starts at 0.2 s, so it has run for about 3 s when the wait below begins; two cycles take at
    // least 6.4 s.
    for (PoSick(ctx)->m_iCycle = 0; PoSick(ctx)->m_iCycle < kPoSickCycles; ++PoSick(ctx)->m_iCycle) {
        PoActivate(ctx);
        KVN_SLEEP(0.2f);
        BF_ARGS(SBfAnimArgs) = {1, PoVars(ctx)->m_iSickAnim, 0};
        KVN_CALL(*BfSlot<BfPlayIdleAnimationSegment>(ctx));
        PoSick(ctx)->m_hSickSound = BF_NATIVE(Audio__Playsound3D)(PoVars(ctx)->m_iSickSound, BfOwnGeom(ctx));
        KVN_SLEEP(0.7f);
        PoActivate(ctx);
        KVN_SLEEP(2.3f);
        PoActivate(ctx);
        // A zero handle covers the missing animation. The ended flag is tested anew after each
        // frame's sleep, and a context with kHandler set does not wait at all.
        while (BfVars(ctx)->m_hIdleAnim != 0 && !(BfVars(ctx)->m_lBaseFlags & kBfIdleAnimEnded) &&
               !(ctx->m_nFlags & _ScriptState::kHandler)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_CHANGE_STATE(Po(kPo_LieDownState));
    KVN_END_RUN();
}

float PoLieDownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {PoVars(ctx)->m_rLieDownSpot, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Both animations below are played relative to the lie-down spot, so he is brought onto it
    // after the walk.
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, PoVars(ctx)->m_rLieDownSpot, 0};
    KVN_CALL(*BfSlot<HmCopyActorToReference>(ctx));
    BF_ARGS(SBfAtObjectArgs) = {1, 0.0f, 0.0f, 0.0f, 0.0f, HumanInUse()->m_Statics.savedAnim_UpperBody_Yawn,
                                PoVars(ctx)->m_rLieDownSpot};
    KVN_CALL(BasefuncInUse()->m_PlayInterpolatedAnimationAtObjectAndWaitForEnd);
    BF_ARGS(SBfAtObjectArgs) = {1, 0.0f, 0.0f, 0.0f, 0.0f, PoVars(ctx)->m_iSleepSitDownAnim,
                                PoVars(ctx)->m_rLieDownSpot};
    KVN_CALL(BasefuncInUse()->m_PlayInterpolatedAnimationAtObjectAndWaitForEnd);
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), 0);
    BF_NATIVE(Ztk3Actor__Disableragdollanddieanim)(BfOwnGeom(ctx));
    // The enter made this state the idle one. It has to be changed before he passes out, or he
    // would come to and start with lying down, without being sick first.
    PcVars(ctx)->m_pIdleState = Po(kPo_SnoringState);
    // The unconscious state is not one of this class's four; it is looked up in the class's table
    // of places.
    KVN_CHANGE_STATE(ctx->m_pClass->m_ppStates[kBfPlaceUnconscious]);
    KVN_END_RUN();
}

}  // namespace

// The checked way in to Po, which indexes without a test: a value outside 0 to kPoStates - 1 gives
// null.
_STATECONTROLLER* PoState(EPassedoutState state)
{
    return state >= 0 && state < kPoStates ? Po(state) : nullptr;
}

const char* PoStateName(int state)
{
    // Indexed by EPassedoutState, so the names have to keep the order of the enum, as do the rows
    // in PassedoutUse.
    static const char* const kNames[kPoStates] = {
        "M09_M09_Passedout_PassedOutState", "M09_M09_Passedout_WalkToSnoreSpotState",
        "M09_M09_Passedout_SnoringState", "M09_M09_Passedout_LieDownState"};
    return state >= 0 && state < kPoStates ? kNames[state] : nullptr;
}

// The empty braces and the zero state size are completed by PassedoutUse; until it has run, the
// function table named here holds no entries.
KVN_SCRIPT_DATA(M09) SPassedoutRecords g_Passedout = {
    {g_Passedout.m_szName, sizeof(SPassedoutVars), 0, &g_Passedout.m_Root, nullptr, nullptr, nullptr, nullptr,
     nullptr, &PoImports, nullptr, nullptr, nullptr, g_Passedout.m_aProperties},
    {&g_Passedout.m_RootRun, nullptr, nullptr, nullptr, g_Passedout.m_apFunctions, 1, 7, kGuSlots, nullptr, nullptr},
    {&PoRootRun, kBfCallee, 0, 0, nullptr},
    {&PoRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {&PoSetFleeMode<0>, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr},
    {&PoSetFleeMode<2>, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr},
    {},
    {},
    "M09_M09_Passedout"};

// The guest's table with slots 150 and 151 replaced, its places, its four states (three below
// PassedOutState), the guest's properties with the four refs and the sound after them.
void PassedoutUse(SLibraryRecords&)
{
    SPassedoutRecords& r = g_Passedout;
    // Four refs, then one integer: the same five words, in the same order, that PoImports reads.
    const uint16_t own[] = {MissionProp(kMpRef, 4), MissionProp(kMpInt)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &g_Civilian.m_Class, r.m_aProperties, kMissionPropertyRoom, own,
                         2);
    // The state block keeps the guest's size, so SPoSickVars has to fit within it.
    r.m_Class.m_lStateSize = g_Civilian.m_Class.m_lStateSize;
    r.m_Root.m_pPointerMap = g_Civilian.m_Root.m_pPointerMap;
    // The whole table is copied before the two flee slots are replaced; the other way round the
    // copy would overwrite them.
    for (uint32_t i = 0; i < kGuSlots; ++i)
        r.m_apFunctions[i] = g_Civilian.m_apFunctions[i];
    r.m_apFunctions[HmOnFleeStarted::kIndex] = &r.m_OnFleeStarted;
    r.m_apFunctions[HmOnFleeEnded::kIndex] = &r.m_OnFleeEnded;
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kGuSlots;
    const SCvSubclassStateRow rows[kPoStates] = {
        {&PoSuspendRun, &PoPassedOutEnter, &PoPassedOutDestroy, KvFrameSize<KvNoLocals>()},
        {&PoWalkToSnoreSpotRun, &PoIdleHereEnter<kPo_WalkToSnoreSpotState>, nullptr, kBfCallee},
        {&PoSnoringRun, &PoSnoringEnter, &PoSnoringDestroy, kBfCallee},
        {&PoLieDownRun, &PoIdleHereEnter<kPo_LieDownState>, nullptr, kBfCallee},
    };
    CvFillStateRows(r.m_aStates, rows, kPoStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kGuSlots, &r.m_Root);
    // CvFillStateRows was given the root for all four states. The three working states are now
    // moved below PassedOutState, and their depth has to agree: root 1, PassedOutState 2, these 3.
    for (int s = kPo_WalkToSnoreSpotState; s < kPoStates; ++s) {
        r.m_aStates[s].m_State.m_pParent = Po(kPo_PassedOutState);
        r.m_aStates[s].m_State.m_nDepth = 3;
    }
}

}  // namespace M09
