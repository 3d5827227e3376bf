// M08_Bosswaiter, the boss's VIP waiter: she undresses at her changing place (her clothes stay
// there as a cloth bundle) and showers; called to report she dresses, walks to the boss, salutes
// and tells him she is not ready, then undresses again; called to watch him she walks to her
// viewing spot and giggles. With her clothes gone she walks her list of waypoints for good. She
// screams once at the first flight after each entry into her own states.
#include "scripts/missions/m08/m08module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"
#include "scripts/library/human/humanflight.h"

namespace M08 {

namespace {

// Drives the waiter as a state machine: the run functions walk, animate, wait and choose the next
// state, while the message handlers either set flags that those runs poll or change state at once.
// The instance variables carry what must outlast a state: whether she is undressed, the clothes
// reference, the boss's answer and the wait's deadline. The stored idle state marks where she
// resumes after a reaction, so most enters update it. The records at the end tie runs, enters and
// handlers together, and VipwaiterUse completes them with pointers and a function table before
// they can be used.
SVipwaiterVars* M8VwVars(_ScriptState* ctx)
{
    return reinterpret_cast<SVipwaiterVars*>(ctx->m_pInstanceVars);
}

// Valid for the enumerators below kVwStates; state1 is kept outside this array and is reached
// through m_State1.
_STATECONTROLLER* M8VwState(EVipwaiterState s)
{
    return &g_Vipwaiter.m_aStates[s].m_State;
}

struct SM8VwLocals {
    float m_fPassStart;  // a pass of a loop in which nothing waited yields a frame
    int32_t m_iIndex;
    int32_t m_iCount;
};

// The base's imports run first, as its inputs come before hers. Her six words are then read before
// the null check, so they are consumed even when there is no instance to store them in. Their
// order is that of the fields from m_rShowerWaypoint to m_rGiggleWaypoint and must stay so.
void M8VwImports(_ScriptState* root)
{
    if (g_Basewaiter.m_Class.m_pfnImports)
        g_Basewaiter.m_Class.m_pfnImports(root);
    uint32_t words[6] = {};
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SVipwaiterVars* v = M8VwVars(root);
    v->m_rShowerWaypoint = words[0];
    v->m_rChangeWaypoint = words[1];
    v->m_rBoss = words[2];
    v->m_rSaluteWaypoint = words[3];
    v->m_rWalkList = words[4];
    v->m_rGiggleWaypoint = words[5];
}

void M8VwSpeak(_ScriptState* ctx, const char* line)
{
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), line);
}

// She passes her own geom as the sender and sends no payload.
void M8VwTellBoss(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendScriptCommand(M8VwVars(ctx)->m_rBoss, id, nullptr, BfOwnGeom(ctx));
}

// The check-inside zone's enter and leave, recorded in her own states only.
bool M8VwCheckInside(_ScriptState* ctx, unsigned short id)
{
    if (id == kScriptMsg_checkinsideenter || id == kScriptMsg_checkinsideleave) {
        M8VwVars(ctx)->m_bTeskerInside = id == kScriptMsg_checkinsideenter ? 1 : 0;
        return true;
    }
    return false;
}

// state1's, and so that of every one of her states without a handler of its own.
void M8VwDressUpMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Passing on starts from state1's record even when a child state is current, so a child that
    // falls back to this handler does not run it a second time through its parent.
    if (ctx->m_pInstanceVars && M8VwCheckInside(ctx, id))
        return;
    KvPassOn(ctx, &g_Vipwaiter.m_State1.m_State, id, payload);
}

void M8VwNotReadyMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The same message is an order in the shower but an answer here: M8VwNotReadyRun sends it to
    // the boss, and his reply with the same id ends her wait.
    if (ctx->m_pInstanceVars && id == kScriptMsg_m08_comeandsaluteme) {
        M8VwVars(ctx)->m_bBossAnswered = 1;
        return;
    }
    M8VwDressUpMessages(ctx, id, payload);
}

// The boss answers her m08_impissingcomeandsee with the same message: it is her answer here.
void M8VwGiggleMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_m08_impissingcomeandsee) {
        M8VwVars(ctx)->m_bBossAnswered = 1;
        return;
    }
    M8VwDressUpMessages(ctx, id, payload);
}

// Of her handlers this is the one that treats the boss's two messages as summons. In her other
// states they are an answer or go up the chain, so a summons does not break off a walk or a change
// of clothes.
void M8VwShowerMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_m08_comeandsaluteme) {
        KvHandlerChangeState(ctx, M8VwState(kVwDressUp));
        return;
    }
    if (ctx->m_pInstanceVars && id == kScriptMsg_m08_impissingcomeandsee) {
        KvHandlerChangeState(ctx, M8VwState(kVwGiggle));
        return;
    }
    M8VwDressUpMessages(ctx, id, payload);
}

// CvSubclassRootRun takes this function as a template argument and gets her root enter's record
// from it, which is how M8VwRootEnter comes to be run.
_FUNCTIONCONTROLLER* M8VwRootEnterRecord()
{
    return &g_Vipwaiter.m_RootEnter;
}

float M8VwRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M8VwRootEnterRecord>(ctx);
}

int16_t M8VwAnim(_ScriptState* ctx, const char* path)
{
    return static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), path));
}

float M8VwRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The base's enter goes first so that what follows, above all her idle state, has the last
    // word. The instance is tested again after the call.
    KVN_CALL(g_Basewaiter.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SVipwaiterVars* v = M8VwVars(ctx);
        v->m_iShowerAnim = M8VwAnim(ctx, "/_Special/Shower");
        v->m_iSaluteAnim = M8VwAnim(ctx, "/_Special/Salute");
        v->m_iChangeClothesAnim = M8VwAnim(ctx, "/Movement/Ambient/ChangeClothes");
        v->m_iScreamStartAnim = M8VwAnim(ctx, "/_Special/ScreamStart");
        v->m_iScreamAnim = M8VwAnim(ctx, "/_Special/Scream");
        v->m_iGiggle1Anim = M8VwAnim(ctx, "/_Special/Giggle_01");
        v->m_iGiggle2Anim = M8VwAnim(ctx, "/_Special/Giggle_02");
        v->m_fWaitDeadline = 0.0f;
        v->m_rClothes = 0;
        v->m_bMayScream = 1;
        v->m_bTeskerInside = v->m_bUndressed = v->m_bBossAnswered = v->m_bWaitTimedOut = 0;
        // Going idle for the first time thus leads to the viewing spot. With m_bUndressed at 0 the
        // path is then giggle, shower, whose enter diverts to undress, and back to shower.
        PcVars(ctx)->m_pIdleState = M8VwState(kVwGiggle);
    }
    KVN_RETURN();
    KVN_END();
}

float M8VwState1Enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The stored perception starts from zero again, so an alarm from an earlier reaction does not
    // carry over into her routine.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    M8VwVars(ctx)->m_bMayScream = 1;
    KVN_RETURN();
    KVN_END();
}

// state1 has no work of its own; it is the parent that gives her states a common enter and message
// handler.
float M8VwSuspendRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The enter of every one of her states but the scream: she comes back here after a reaction.
float M8VwIdleHereEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = ctx->m_pCurrent;
    KVN_RETURN();
    KVN_END();
}

// Expands to two statements, the arguments and then the call that uses them, so it needs braces
// under an if or a loop. The same holds for the two macros below.
#define M8VW_WALK_(waypoint, aligned)                                                                      \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), (aligned), nullptr, 0, 0};                                     \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
#define M8VW_PLAY_(anim)                                                                                   \
    BF_ARGS(SBfAnimArgs) = {1, (anim), 0};                                                                 \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
#define M8VW_RANGE_(anim, first, last)                                                                     \
    BF_ARGS(SBfAnimRangeArgs) = {1, (anim), (first), (last), 1.0f, 0};                                     \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

// A new wait: both flags cleared (a wait that began with them set would end at once) and the
// deadline five seconds on.
void M8VwBeginWait(_ScriptState* ctx)
{
    SVipwaiterVars* v = M8VwVars(ctx);
    v->m_bBossAnswered = 0;
    v->m_bWaitTimedOut = 0;
    v->m_fWaitDeadline = BF_NATIVE(Engine__Gettime)() + kVipWaitSeconds;
}

// The waiting loops test flags, not the clock. If the boss answers in the very step that runs out,
// both flags are set and the answer still counts, because the runs look at m_bBossAnswered
// afterwards.
bool M8VwWaitOver(_ScriptState* ctx)
{
    SVipwaiterVars* v = M8VwVars(ctx);
    return v->m_bBossAnswered || v->m_bWaitTimedOut;
}

// Called after each sleep, so a wait lasts at least one step of 0.1 seconds unless the answer is
// already there.
void M8VwWaitStepDone(_ScriptState* ctx)
{
    if (BF_NATIVE(Engine__Gettime)() > M8VwVars(ctx)->m_fWaitDeadline)
        M8VwVars(ctx)->m_bWaitTimedOut = 1;
}

// The scream keeps the idle state she had: at its end she goes back there.
float M8VwKeepIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

float M8VwGiggleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The wait opens before the walk, so an answer that comes on the way is kept; clearing the
    // flags on arrival would lose it. The walk also uses up the time: begun at 100.0 the deadline
    // is 105.0, and arriving at 103.0 leaves about two seconds.
    M8VwBeginWait(ctx);
    M8VW_WALK_(M8VwVars(ctx)->m_rGiggleWaypoint, 1);
    M8VwTellBoss(ctx, kScriptMsg_m08_impissingcomeandsee);
    while (!M8VwWaitOver(ctx)) {
        KVN_SLEEP(kVipWaitStep);
        M8VwWaitStepDone(ctx);
    }
    if (M8VwVars(ctx)->m_bBossAnswered) {
        M8VW_PLAY_(BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
        M8VW_PLAY_(M8VwVars(ctx)->m_iGiggle1Anim);
        M8VwSpeak(ctx, "/M08/ActorSounds/GayVIPWaiterGiggle");
        M8VW_PLAY_(M8VwVars(ctx)->m_iGiggle2Anim);
    }
    // Without an answer she skips the giggling and goes to the shower all the same.
    KVN_CHANGE_STATE(M8VwState(kVwShower));
    KVN_END_RUN();
}

float M8VwShowerEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = M8VwState(kVwShower);
    // This test and the one in M8VwUndressEnter are opposites, so the two states cannot bounce
    // between each other: with the flag at 0 shower leads to undress, which stays, and with 1
    // undress leads to shower, which stays.
    if (!M8VwVars(ctx)->m_bUndressed) {
        KVN_CHANGE_STATE(M8VwState(kVwUndress));
    }
    KVN_RETURN();
    KVN_END();
}

float M8VwShowerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M8VW_WALK_(M8VwVars(ctx)->m_rShowerWaypoint, 1);
    // The segment is started without waiting for it. The loop below merely holds the state; a
    // message handled by M8VwShowerMessages or a reaction takes her out of it.
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, M8VwVars(ctx)->m_iShowerAnim);
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

float M8VwUndressEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = M8VwState(kVwUndress);
    if (M8VwVars(ctx)->m_bUndressed) {
        KVN_CHANGE_STATE(M8VwState(kVwShower));
    }
    KVN_RETURN();
    KVN_END();
}

float M8VwUndressRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M8VW_WALK_(M8VwVars(ctx)->m_rChangeWaypoint, 0);
    // The clip is split at 30 so that the clothes come off in the middle of the movement.
    M8VW_RANGE_(M8VwVars(ctx)->m_iChangeClothesAnim, 0.0f, 30.0f);
    M8VwVars(ctx)->m_rClothes = BF_NATIVE(Ztk3Actor__Undress)(BfOwnGeom(ctx));
    // Set directly after the native and before the second half of the clip. If a reaction breaks
    // in there, she returns to this state, its enter sees the flag and sends her to the shower
    // instead of undressing her twice.
    M8VwVars(ctx)->m_bUndressed = 1;
    M8VW_RANGE_(M8VwVars(ctx)->m_iChangeClothesAnim, 30.0f, -1.0f);
    KVN_CHANGE_STATE(M8VwState(kVwShower));
    KVN_END_RUN();
}

float M8VwDressUpRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M8VW_WALK_(M8VwVars(ctx)->m_rChangeWaypoint, 0);
    M8VW_RANGE_(M8VwVars(ctx)->m_iChangeClothesAnim, 0.0f, 30.0f);
    // m_rClothes is the bundle M8VwUndressRun stored. When dressing fails she leaves here with
    // m_bUndressed still 1 and takes up the waypoint walk, a state whose run has no way out of its
    // own.
    if (!BF_NATIVE(Ztk3Actor__Dress)(BfOwnGeom(ctx), M8VwVars(ctx)->m_rClothes)) {
        KVN_CHANGE_STATE(M8VwState(kVwWalkObjectList));
    }
    M8VwVars(ctx)->m_bUndressed = 0;
    M8VW_RANGE_(M8VwVars(ctx)->m_iChangeClothesAnim, 30.0f, -1.0f);
    KVN_CHANGE_STATE(M8VwState(kVwNotReady));
    KVN_END_RUN();
}

float M8VwNotReadyRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // As in the giggle state, the wait is opened before the walk so that an early answer is not
    // wiped.
    M8VwBeginWait(ctx);
    M8VW_WALK_(M8VwVars(ctx)->m_rSaluteWaypoint, 1);
    M8VwTellBoss(ctx, kScriptMsg_m08_comeandsaluteme);
    while (!M8VwWaitOver(ctx)) {
        KVN_SLEEP(kVipWaitStep);
        M8VwWaitStepDone(ctx);
    }
    if (M8VwVars(ctx)->m_bBossAnswered) {
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, M8VwVars(ctx)->m_rBoss);
        M8VW_PLAY_(M8VwVars(ctx)->m_iSaluteAnim);
        M8VW_PLAY_(BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
        M8VW_PLAY_(M8VwVars(ctx)->m_iSaluteAnim);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        M8VwSpeak(ctx, "/M08/Oneliners/WaiterNotReady/M08_WNR_01_VIPW");
    }
    // Reached with or without an answer; a silent boss just costs her the salutes and the spoken
    // line.
    KVN_CHANGE_STATE(M8VwState(kVwUndress));
    KVN_END_RUN();
}

// Round her list for good, with a fresh count each round.
float M8VwWalkObjectListRun(_ScriptState* ctx)
{
    // Index, count and start time live in the frame's locals because they must last across the
    // calls that wait inside the round.
    KVN_BEGIN(SM8VwLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        self->m_Locals.m_iCount = BF_NATIVE(Zlist__Getcount)(M8VwVars(ctx)->m_rWalkList);
        for (self->m_Locals.m_iIndex = 0; self->m_Locals.m_iIndex < self->m_Locals.m_iCount; ++self->m_Locals.m_iIndex) {
            BF_ARGS(SBfWaypointArgs) = {BF_NATIVE(Zlist__Getref)(M8VwVars(ctx)->m_rWalkList,
                                                                 static_cast<uint32_t>(self->m_Locals.m_iIndex)),
                                        1, nullptr, 0, 0};
            KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        }
        // With an empty list the inner loop makes no call and the clock has not moved, so without
        // this sleep the outer loop would spin and never hand control back. A round that took time
        // skips it.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float M8VwScreamRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M8VwSpeak(ctx, "/M08/Oneliners/BossWaiterScream/M08_BWS_01Waiter");
    M8VW_PLAY_(M8VwVars(ctx)->m_iScreamStartAnim);
    M8VwSpeak(ctx, "/M08/Oneliners/BossWaiterScream/M08_BWS_01Waiter");
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, M8VwVars(ctx)->m_iScreamAnim);
    // The scream segment was started without waiting, so this sleep sets how long she goes on
    // screaming.
    KVN_SLEEP(10.0f);
    if (M8VwVars(ctx)->m_bTeskerInside) {
        // Raises the level to at least 2 and never lowers it: 0 and 1 become 2, while 3 stays 3.
        if (PcVars(ctx)->m_StoredPerception.m_lLevel <= 1)
            PcVars(ctx)->m_StoredPerception.m_lLevel = 2;
        KVN_CHANGE_STATE(HmState(kHm_HideFromThreatState));
    }
    // With nobody inside she goes back to the idle state, which the scream's enter left as it was.
    // The loop after it keeps the run from ending.
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Her first flight after entering her states turns into the scream; the inherited reaction to
// the flight's start is not run.
float M8VwOnFleeStarted(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, 0);
    if (ctx->m_pInstanceVars && M8VwVars(ctx)->m_bMayScream) {
        // Cleared before the change of state, so a flight that starts during the scream does not
        // begin it again. The next scream needs state1's enter or the root's enter to set the
        // flag.
        M8VwVars(ctx)->m_bMayScream = 0;
        KVN_CHANGE_STATE(M8VwState(kVwScream));
    }
    KVN_RETURN();
    KVN_END();
}

// The frame size is worked out from the Locals type, which must be at least as large as the type
// the function names in KVN_BEGIN; a smaller one would leave its locals without room.
#define KVN_M8VW_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}
// Run and enter pointers stay null here and are set by the fill step in VipwaiterUse. All runs get
// SM8VwLocals, though the waypoint walk alone uses them, so one macro serves every state.
#define KVN_M8VW_STATE_(run, enter, handler, parent, depth)                                                \
    {{nullptr, nullptr, nullptr, handler, nullptr, depth, 6, 0, parent, nullptr},                          \
     KVN_M8VW_DESC_(run, SM8VwLocals),                                                                     \
     KVN_M8VW_DESC_(enter, KvNoLocals)}
#define KVN_M8VW_CHILD_(run, enter, handler) \
    KVN_M8VW_STATE_(run, enter, handler, &g_Vipwaiter.m_State1.m_State, 3)

}  // namespace

// The seven children must stand in the order of EVipwaiterState, since M8VwState indexes by it:
// kVwScream is 3, so the scream is the fourth. The two empty braces are the function table and the
// properties, both filled in VipwaiterUse.
KVN_SCRIPT_DATA(M08) SVipwaiterRecords g_Vipwaiter = {
    {g_Vipwaiter.m_szName, sizeof(SVipwaiterVars), sizeof(UCvStateVars), &g_Vipwaiter.m_Root, nullptr, nullptr,
     nullptr, nullptr, nullptr, &M8VwImports, nullptr, nullptr, nullptr, g_Vipwaiter.m_aProperties},
    {&g_Vipwaiter.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 6, 0, nullptr, nullptr},
    KVN_M8VW_DESC_(M8VwRootRun, KvNoLocals),
    KVN_M8VW_DESC_(M8VwRootEnter, KvNoLocals),
    KVN_M8VW_STATE_(M8VwSuspendRun, M8VwState1Enter, &M8VwDressUpMessages, &g_Vipwaiter.m_Root, 2),
    {KVN_M8VW_CHILD_(M8VwDressUpRun, M8VwIdleHereEnter, &M8VwDressUpMessages),
     KVN_M8VW_CHILD_(M8VwWalkObjectListRun, M8VwIdleHereEnter, &M8VwDressUpMessages),
     KVN_M8VW_CHILD_(M8VwNotReadyRun, M8VwIdleHereEnter, &M8VwNotReadyMessages),
     KVN_M8VW_CHILD_(M8VwScreamRun, M8VwKeepIdleEnter, &M8VwDressUpMessages),
     KVN_M8VW_CHILD_(M8VwUndressRun, M8VwUndressEnter, &M8VwDressUpMessages),
     KVN_M8VW_CHILD_(M8VwShowerRun, M8VwShowerEnter, &M8VwShowerMessages),
     KVN_M8VW_CHILD_(M8VwGiggleRun, M8VwIdleHereEnter, &M8VwGiggleMessages)},
    KVN_M8VW_DESC_(M8VwOnFleeStarted, SHmAnyArgs),
    {},
    {},
    "M08_Bosswaiter"};

void VipwaiterUse(SLibraryRecords& lib)
{
    SVipwaiterRecords& r = g_Vipwaiter;
    // Six references, matching the six words M8VwImports reads: 24 bytes from offset 760 up to
    // m_bMayScream at 784. Changing one means changing the other.
    const uint16_t own[] = {MissionProp(kMpRef, 6)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &g_Basewaiter.m_Class, r.m_aProperties, kMissionPropertyRoom, own,
                         1);
    // Starts from the civilian's table so that the other slots keep the inherited behaviour. That
    // table must be filled already, and her own entry has to be written after the loop or it would
    // be overwritten.
    for (uint32_t i = 0; i < kCvSlots; ++i)
        r.m_apFunctions[i] = lib.m_Civilian.m_apFunctions[i];
    r.m_apFunctions[HmOnFleeStarted::kIndex] = &r.m_OnFleeStarted;
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kCvSlots;
    // Every state shares the one table, so her OnFleeStarted is found whichever of them is
    // current. The class level is copied from the root, so this must follow MissionClassFromBase.
    auto fill = [&r](SVipwaiterState& s) {
        s.m_State.m_pRun = &s.m_Run;
        s.m_State.m_pEnter = &s.m_Enter;
        s.m_State.m_ppFunctions = r.m_apFunctions;
        s.m_State.m_lFunctionCount = kCvSlots;
        s.m_State.m_nClassLevel = r.m_Root.m_nClassLevel;
    };
    fill(r.m_State1);
    for (SVipwaiterState& s : r.m_aStates)
        fill(s);
}

}  // namespace M08
