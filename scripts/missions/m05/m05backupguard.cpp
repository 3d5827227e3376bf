// M05_M05_Backupguard: an agent of the backup. Placed in a car he sits in it from the start, rides
// along when it moves and gets out when it arrives (no perception or other message reaches him
// meanwhile but the animation ends), runs to his support post, then stands alert 40-80 s, idles
// 60-120 s, walks to his quarters or his car and back, and idles again. Placed without a car he
// waits, deaf to what he perceives, for the call to support. Everything else is the guard's.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/controllers/car.h"
#include "scripts/library/human/humancars.h"
#include "scripts/library/human/humanslots.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

namespace M05 {

namespace {

// A plain cast of the instance block, with no check of its own: callers that can run without a
// block test m_pInstanceVars first. It holds because the class record gives
// sizeof(SBackupguardVars) as the size of the block.
SBackupguardVars* BgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SBackupguardVars*>(ctx->m_pInstanceVars);
}

// Indexes without a range check, so only enum constants belong here; BackupguardState is the
// checked way in for other values.
_STATECONTROLLER* Bg(EBackupguardState state)
{
    return &g_Backupguard.m_aStates[state].m_State;
}

// A null car gives 0 without a search, so one test of the result covers both no car and a car
// without the script.
uint32_t BgCarScript(uint32_t car)
{
    return car ? ScriptSF::FindScriptStateByRef(car, "alllevels.vehicles.car") : 0;
}

// Only records the state, without entering it. BgSetIdleStateAndEnterIdle is the one that records
// and then enters.
void BgSetIdle(_ScriptState* ctx, EBackupguardState state)
{
    PcVars(ctx)->m_pIdleState = Bg(state);
}

float BgNow()
{
    return BF_NATIVE(Engine__Gettime)();
}

// The guard's values come first in the input, then the two refs of this class, in the order of the
// property list that BackupguardUse builds. Reading them in another order would swap waypoint and
// car.
void BgImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    uint32_t refs[2] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    // Tested after the reads on purpose of order: both refs are taken from the input even when
    // there is no block to store them in, so whatever is read next starts at the right place.
    if (!root || !root->m_pInstanceVars)
        return;
    BgVars(root)->m_rSupportWaypoint = refs[0];
    BgVars(root)->m_rCar = refs[1];
}

_FUNCTIONCONTROLLER* BgRootEnterDesc()
{
    return &g_Backupguard.m_RootEnter;
}

float BgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&BgRootEnterDesc>(ctx);
}

// The guard's start, the five car animations, then the first state: in the car, or waiting for
// the call. A car geom without the car's script would end his script at the first call on it: he
// counts as without a car.
float BgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Without the guard's library or a block there is nothing to start: he returns before any
    // state is chosen.
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // The block is tested and fetched anew after the guard's enter; no pointer into it is kept
    // across the call.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SBackupguardVars* v = BgVars(ctx);
        v->m_fStateEndTime = 0.0f;
        SHumanVars* h = HmVars(ctx);
        int16_t anims[5];
        // The order of kBackupCarAnims matters: entries 0 and 1 are for getting in, 2 and 3 for
        // getting out, 4 for sitting.
        for (int i = 0; i < 5; ++i)
            anims[i] = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kBackupCarAnims[i]));
        h->m_anCarSeatEnterAnimations[0] = anims[0];
        h->m_anCarSeatEnterAnimations[1] = anims[1];
        h->m_anCarSeatExitAnimations[0] = anims[2];
        h->m_anCarSeatExitAnimations[1] = anims[3];
        h->m_nCarSeatedAnimation = anims[4];
        if (v->m_rCar && !BgCarScript(v->m_rCar))
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M05: a backup guard's car has no car script");
    }
    // The same test as for the warning above, so a car that was warned about leads to the waiting
    // state. The change of state ends this function; otherwise the one below would replace it.
    if (BgVars(ctx)->m_rCar && BgCarScript(BgVars(ctx)->m_rCar)) {
        KVN_CHANGE_STATE(Bg(kBgEnterCar));
    }
    KVN_CHANGE_STATE(Bg(kBgWaitForSupportCall));
    KVN_RETURN();
    KVN_END();
}

// Makes `state` the idle state and enters it through the class's EnterIdle.
float BgSetIdleStateAndEnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(SIdleStateArgs, kBfCallee);
    // The state arrives in this function's own frame: the caller writes it through
    // BF_ARGS(SIdleStateArgs) right before the call.
    PcVars(ctx)->m_pIdleState = self->m_Locals.m_pState;
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Entered from BgRootEnter only after the car and its script were found. The step to riding goes
// through the idle state, not through a direct change of state, so the ride is also what he is
// idle in from then on.
float BgEnterCarRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmCarArgs) = {BgVars(ctx)->m_rCar, 0};
    KVN_CALL(*BfSlot<HmReserveCarSeatAndEnter>(ctx));
    BF_ARGS(SIdleStateArgs) = {Bg(kBgRideInCar)};
    KVN_CALL(g_Backupguard.m_SetIdleStateAndEnterIdle);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Kept in the frame, not in a C++ local, because the value is needed again after a wait, when the
// function has been left and resumed.
struct SBgRideLocals {
    uint32_t m_rScript;
};

float BgRideInCarRun(_ScriptState* ctx)
{
    KVN_BEGIN(SBgRideLocals, kBfCallee);
    self->m_Locals.m_rScript = BgCarScript(BgVars(ctx)->m_rCar);
    // Looked up again here, since this state has a place of its own and need not come from
    // BgRootEnter. Without the script or the car library there is nothing to wait on, and he falls
    // back to waiting for the call.
    if (!self->m_Locals.m_rScript || !CarDriveInUse()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M05: a backup guard's car has no car script");
        KVN_CHANGE_STATE(Bg(kBgWaitForSupportCall));
    }
    // Both waits run on the car's script, one after the other: he gets out only after the car has
    // first started and then arrived.
    KVN_ALIEN_CALL(self->m_Locals.m_rScript, &CarDriveInUse()->m_ModuleWaitUntilCarStartsMoving);
    KVN_ALIEN_CALL(self->m_Locals.m_rScript, &CarDriveInUse()->m_ModuleWaitUntilCarArrives);
    BF_ARGS(SIdleStateArgs) = {Bg(kBgExitCar)};
    KVN_CALL(g_Backupguard.m_SetIdleStateAndEnterIdle);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float BgExitCarRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The state to follow is handed to the human's ExitCar as an argument; this run makes no
    // change of state itself.
    BF_ARGS(SHmExitCarArgs) = {Bg(kBgRunToSupport)};
    KVN_CALL(HumanCarInUse()->m_ExitCar);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Riding and getting out: only the animation ends reach the inherited handlers.
void BgInCarMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Any other id ends here, the call to support included, so it cannot pull him out of a moving
    // car. The current state is passed on rather than a fixed one because riding and getting out
    // share this handler.
    if (id == kScriptMsg_lnkanimend || id == kScriptMsg_scriptlnkubanimend)
        KvPassOn(ctx, ctx->m_pCurrent, id, payload);
}

// Handler of the waiting state alone. The support call is the way out and is consumed, perception
// is dropped, and the rest goes on to the inherited handlers.
void BgWaitMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m05_guardsupport) {
        KvHandlerChangeState(ctx, Bg(kBgRunToSupport));
        return;
    }
    if (id == kScriptMsg_perception)
        return;
    KvPassOn(ctx, Bg(kBgWaitForSupportCall), id, payload);
}

float BgRunToSupportEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // While he runs, the run is also his idle state: if something draws him away, going idle
    // brings him back to it.
    BgSetIdle(ctx, kBgRunToSupport);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, kSupportInterest);
    KVN_RETURN();
    KVN_END();
}

// Counterpart of BgRunToSupportEnter: the raised interest level must not outlast the run. It sets
// 0, not the value from before.
float BgRunToSupportDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float BgRunToSupportRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Passes 1 in the wait argument, where BgStandAlertEnter passes 0; the run to the post follows
    // only when this call has returned.
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(HumanInUse()->m_DrawWeapon);
    BF_ARGS(SBfWaypointArgs) = {BgVars(ctx)->m_rSupportWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    KVN_CHANGE_STATE(Bg(kBgStandAlert));
    KVN_END_RUN();
}

// Valid for this class's states because BackupguardUse makes the state block at least as large as
// SStandAlertVars.
SStandAlertVars* BgAlert(_ScriptState* ctx)
{
    return reinterpret_cast<SStandAlertVars*>(ctx->m_pStateVars);
}

float BgStandAlertEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The base time plus a random share of the same length: with 40 s as the base, a random value
    // of 0.25 gives 40 + 10 = 50 s.
    BgVars(ctx)->m_fStateEndTime = BgNow() + kAlertSeconds + kAlertSeconds * BF_NATIVE(Engine__Random)();
    // Not the alert state itself: drawn away from his post, he runs back first, and the alert then
    // starts over with a new end time.
    BgSetIdle(ctx, kBgRunToSupport);
    BgAlert(ctx)->m_bStartAnim = 1;
    // Skipped for weapon type 0 and when the weapon is already out, as after BgRunToSupportRun. It
    // matters when the state is reached by another way, such as its place in the table.
    if (HmVars(ctx)->m_iWeaponType != 0 && !(HmFlags(ctx) & kHmWeaponPulled)) {
        BF_ARGS(SHmWaitArgs) = {0};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    KVN_RETURN();
    KVN_END();
}

float BgStandAlertRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Set by the enter and cleared here, so the animation is started once for each entry.
    if (BgAlert(ctx)->m_bStartAnim) {
        BgAlert(ctx)->m_bStartAnim = 0;
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Alert);
    }
    for (;;) {
        // The end time is looked at once per kAlertCheck, so the stand can last up to about one
        // interval longer than drawn.
        KVN_SLEEP(kAlertCheck);
        if (BgVars(ctx)->m_fStateEndTime < BgNow()) {
            KVN_CHANGE_STATE(Bg(kBgIdleWait));
        }
    }
    KVN_END_RUN();
}

float BgIdleWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BgSetIdle(ctx, kBgIdleWait);
    // Shares m_fStateEndTime with the alert state. That works because each of the two writes it in
    // its enter, before its run compares against it.
    BgVars(ctx)->m_fStateEndTime = BgNow() + kIdleSeconds + kIdleSeconds * BF_NATIVE(Engine__Random)();
    KVN_RETURN();
    KVN_END();
}

// A stand animation that ends at once would spin within the run: one a frame at most.
float BgIdleWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
        // Tested only between animations: one that is playing when the time runs out is finished
        // before he walks off.
        if (BgVars(ctx)->m_fStateEndTime < BgNow()) {
            KVN_CHANGE_STATE(Bg(kBgWalkToQuarters));
        }
    }
    KVN_END_RUN();
}

float BgWalkToQuartersEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BgSetIdle(ctx, kBgWalkToQuarters);
    KVN_RETURN();
    KVN_END();
}

// To the quarters, or to the car with a stop distance that stays set.
float BgWalkToQuartersRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // An even choice: 0.7 sends him to the quarters, 0.3 to the car, and exactly 0.5 to the car
    // too. Each branch fills the arguments for the one walk call below.
    if (BF_NATIVE(Engine__Random)() > 0.5f) {
        BF_ARGS(SBfWaypointArgs) = {BgVars(ctx)->m_Guard.m_rQuartersGeom, 0, nullptr, 0, 0};
    } else {
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), kCarStopDistance);
        BF_ARGS(SBfWaypointArgs) = {BgVars(ctx)->m_rCar, 0, nullptr, 0, 0};
    }
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    KVN_CHANGE_STATE(Bg(kBgWalkToWaypoint));
    KVN_END_RUN();
}

float BgWalkToWaypointEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BgSetIdle(ctx, kBgWalkToWaypoint);
    KVN_RETURN();
    KVN_END();
}

// Closes the round: idle, quarters or car, back to the post, idle. The alert stand is not part of
// it.
float BgWalkToWaypointRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {BgVars(ctx)->m_rSupportWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(Bg(kBgIdleWait));
    KVN_END_RUN();
}

float BgWaitForSupportCallRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Has no end of its own; he leaves through BgWaitMessages. The sleep of a frame keeps an
    // animation that ends at once from looping without a pause.
    for (;;) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// The locals type given here must be the one the function names in KVN_BEGIN, since the frame size
// is taken from it.
#define KVN_BG_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// Only what is known at build time stands here. The empty braces are tables, places, states and
// properties that BackupguardUse fills from the guard, so it has to run before the class is used.
KVN_SCRIPT_DATA(M05) SBackupguardRecords g_Backupguard = {
    {g_Backupguard.m_szName, sizeof(SBackupguardVars), 0, &g_Backupguard.m_Root, nullptr, g_Backupguard.m_apPlaces,
     nullptr, nullptr, nullptr, &BgImports, nullptr, nullptr, nullptr, g_Backupguard.m_aProperties},
    {&g_Backupguard.m_RootRun, nullptr, nullptr, nullptr, g_Backupguard.m_apFunctions, 1, 6, kBgSlots, nullptr,
     nullptr},
    KVN_BG_DESC_(BgRootRun, KvNoLocals),
    KVN_BG_DESC_(BgRootEnter, KvNoLocals),
    {},
    KVN_BG_DESC_(BgSetIdleStateAndEnterIdle, SIdleStateArgs),
    {},
    {},
    {},
    "M05_M05_Backupguard"};

_STATECONTROLLER* BackupguardState(EBackupguardState state)
{
    return state >= 0 && state < kBgStates ? Bg(state) : nullptr;
}

const char* BackupguardStateName(int state)
{
    // In the order of EBackupguardState. A name too many does not compile, but one too few leaves
    // a null at the end, so a new state needs its name here as well.
    static const char* const kNames[kBgStates] = {
        "EnterCarState",      "RideInCarState",      "ExitCarState",        "RunToSupportState",
        "StandAlertState",    "IdleWaitState",       "WalkToQuartersState", "WalkToWaypointState",
        "WaitForSupportCallState"};
    return state >= 0 && state < kBgStates ? kNames[state] : nullptr;
}

// The guard's table with the class's root run and enter appended, the guard's places with the four
// appended, the states from their rows, the handlers of the car and waiting states, the property
// list the guard's with the two refs after it.
void BackupguardUse(SLibraryRecords& lib)
{
    SBackupguardRecords& r = g_Backupguard;
    SGuardRecords& gd = lib.m_Guard;
    r.m_Class.m_pBase = &gd.m_Class;
    // The larger of the two sizes: inherited states need the guard's, the alert state needs
    // SStandAlertVars.
    const uint32_t stateSize = gd.m_Class.m_lStateSize > sizeof(SStandAlertVars) ? gd.m_Class.m_lStateSize
                                                                                  : sizeof(SStandAlertVars);
    r.m_Class.m_lStateSize = stateSize;
    // The guard's functions keep their slot numbers, so calls by slot find them in this class too;
    // the root's run and enter go behind them.
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r.m_apFunctions[i] = gd.m_apFunctions[i];
    r.m_apFunctions[kBgSlotRootRun] = &r.m_RootRun;
    r.m_apFunctions[kBgSlotRootRun + 1] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = gd.m_Root.m_pPointerMap;
    // One row per state in enum order: run, enter, destroy, frame size. The frame size must fit
    // the locals the run names in KVN_BEGIN.
    const SCvSubclassStateRow rows[kBgStates] = {
        {&BgEnterCarRun, nullptr, nullptr, KvFrameSize<KvNoLocals>()},
        {&BgRideInCarRun, nullptr, nullptr, KvFrameSize<SBgRideLocals>()},
        {&BgExitCarRun, nullptr, nullptr, KvFrameSize<KvNoLocals>()},
        {&BgRunToSupportRun, &BgRunToSupportEnter, &BgRunToSupportDestroy, KvFrameSize<KvNoLocals>()},
        {&BgStandAlertRun, &BgStandAlertEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&BgIdleWaitRun, &BgIdleWaitEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&BgWalkToQuartersRun, &BgWalkToQuartersEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&BgWalkToWaypointRun, &BgWalkToWaypointEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&BgWaitForSupportCallRun, nullptr, nullptr, KvFrameSize<KvNoLocals>()},
    };
    CvFillStateRows(r.m_aStates, rows, kBgStates, r.m_apFunctions, 6, kBgSlots, &r.m_Root);
    // Set after the rows are filled, so that the fill cannot replace them.
    r.m_aStates[kBgRideInCar].m_State.m_pfnHandler = &BgInCarMessages;
    r.m_aStates[kBgExitCar].m_State.m_pfnHandler = &BgInCarMessages;
    r.m_aStates[kBgWaitForSupportCall].m_State.m_pfnHandler = &BgWaitMessages;
    KvStateTable(r.m_apPlaces, gd.m_apPlaces,
                 {{kBgPlaceRideInCar, Bg(kBgRideInCar)},
                  {kBgPlaceRideInCar + 1, Bg(kBgWaitForSupportCall)},
                  {kBgPlaceRideInCar + 2, Bg(kBgStandAlert)},
                  {kBgPlaceRideInCar + 3, Bg(kBgWalkToQuarters)}});
    // Two refs, matching the two words BgImports reads; a change to one needs the other.
    const uint16_t own[] = {MissionProp(kMpRef, 2)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           gd.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M05
