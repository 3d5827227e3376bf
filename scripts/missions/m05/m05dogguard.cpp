// M05_M05_Dogguard, the dog's handler: an M05 guard who walks between two points. Called by the
// dog, he runs to it, looks about and calls it back; seeing the player on the way he calms the
// dog, or, when the player carries the visibility flag that marks him as the dog's quarry, sets
// the dog on him and goes on ordering the attack once a second.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"

#include <cstring>

namespace M05 {

namespace {

constexpr const char* kLineCalm = "/M05/Oneliners/GuardToDog/M05_GTD_03FBIOut";
constexpr const char* kLinesSearch[2] = {"/M05/Oneliners/GuardToDog/M05_GTD_02FBIOut",
                                         "/M05/Oneliners/GuardToDog/M05_GTD_05FBIOut"};
constexpr const char* kLinesAttack[3] = {"/M05/Oneliners/GuardToDog/M05_GTD_01FBIOut",
                                         "/M05/Oneliners/GuardToDog/M05_GTD_04FBIOut",
                                         "/M05/Oneliners/GuardToDog/M05_GTD_06FBIOut"};
// The perception of the player each attack order raises: level 4, kind 2 (the player seen).
constexpr uint32_t kAttackPerceptionLevel = 4;
constexpr uint32_t kAttackPerceptionKind = 2;

SDogguardVars* DgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SDogguardVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* Dg(EDogguardState s)
{
    return &g_Dogguard.m_aStates[s].m_State;
}

void DgTellDog(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendScriptCommand(DgVars(ctx)->m_rHandledDog, id, nullptr, BfOwnGeom(ctx));
}

// The draw of n lines: r = n x random, the first line below 1, the next below 2...
int DgPick(int n)
{
    const float r = static_cast<float>(n) * BF_NATIVE(Engine__Random)();
    int i = 0;
    while (i < n - 1 && r >= static_cast<float>(i + 1))
        ++i;
    return i;
}

void DgImports(_ScriptState* root)
{
    g_Guard.m_Class.m_pfnImports(root);
    uint32_t w[4] = {};
    for (uint32_t& x : w)
        ScriptSF::PortScriptInput(&x, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SDogguardVars* v = DgVars(root);
    v->m_rPatrolWaypointA = w[0];
    v->m_rPatrolWaypointB = w[1];
    v->m_rDogSearchWaypoint = w[2];
    v->m_rHandledDog = w[3];
}

void DgProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_m05_lookfordog && ctx->m_pInstanceVars &&
        PcVars(ctx)->m_StoredPerception.m_lLevel == 0) {
        KvHandlerChangeState(ctx, Dg(kDgLookForDog));
        return;
    }
    KvPassToClass(ctx, id, payload);
}

// Looking for the dog, every sighting stops here; the player's decides calm or attack.
void DgLookForDogMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_objectvisible) {
        const uint32_t player = CvPlayer();
        if (player != 0 && M05Word(payload, 0) == player)
            KvHandlerChangeState(ctx, Dg(M05Word(payload, 1) & kDogAttackVisibilityBit ? kDgOrderAttack : kDgRunToDog));
        return;
    }
    KvPassOn(ctx, Dg(kDgLookForDog), id, payload);
}

_FUNCTIONCONTROLLER* DgRootEnterOf()
{
    return &g_Dogguard.m_RootEnter;
}

float DgRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&DgRootEnterOf>(ctx);
}

float DgRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(g_Guard.m_RootEnter);
    if (ctx->m_pInstanceVars)
        PcVars(ctx)->m_pIdleState = Dg(kDgPatrol);
    KVN_RETURN();
    KVN_END();
}

float DgPatrolEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Dg(kDgPatrol);
    KVN_RETURN();
    KVN_END();
}

// Two uses that end at once would spin the round within the frame: a frame's wait after each.
float DgPatrolRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rPatrolWaypointA, 0, nullptr, 0, 0};
        KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rPatrolWaypointB, 0, nullptr, 0, 0};
        KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float DgLookForDogEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    PcVars(ctx)->m_pIdleState = Dg(kDgPatrol);
    KVN_RETURN();
    KVN_END();
}

float DgLookForDogDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float DgLookForDogRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), kLookForDogStop);
    BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rHandledDog, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    BF_ARGS(SHmLineArgs) = {kLinesSearch[DgPick(2)], 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    BF_ARGS(SBfUbArgs) = {HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 0};
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimation>(ctx));
    KVN_SLEEP(2.0f);
    BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rDogSearchWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
    BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rHandledDog, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    CV_TURN_TO(DgVars(ctx)->m_rHandledDog, 0);
    BF_ARGS(SHmLineArgs) = {kLineCalm, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    DgTellDog(ctx, kScriptMsg_m05_guardorderdogrelax);
    KVN_CHANGE_STATE(Dg(kDgPatrol));
    KVN_END_RUN();
}

float DgRunToDogEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Dg(kDgPatrol);
    KVN_RETURN();
    KVN_END();
}

float DgRunToDogDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    DgTellDog(ctx, kScriptMsg_m05_guardorderdogrelax);
    KVN_RETURN();
    KVN_END();
}

float DgRunToDogRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), kRunToDogStop);
    BF_ARGS(SBfWaypointArgs) = {DgVars(ctx)->m_rHandledDog, 0, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    CV_TURN_TO(DgVars(ctx)->m_rHandledDog, 0);
    BF_ARGS(SHmLineArgs) = {kLineCalm, 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    KVN_CHANGE_STATE(Dg(kDgPatrol));
    KVN_END_RUN();
}

float DgOrderAttackEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Dg(kDgOrderAttack);
    KVN_RETURN();
    KVN_END();
}

// The order, a line and the perception of the player, again while the state lasts: one round a
// second (without a wait the three would repeat within the frame without end).
float DgOrderAttackRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        DgTellDog(ctx, kScriptMsg_m05_guardorderdogattack);
        BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kLinesAttack[DgPick(3)]);
        BF_ARGS(SBfSendPerceptionArgs) = {CvPlayer(), 0, kAttackPerceptionLevel, kAttackPerceptionKind, {}};
        KVN_CALL(BasefuncInUse()->m_SendPerception);
        KVN_SLEEP(kAttackOrderGap);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(M05) SDogguardRecords g_Dogguard = {
    {g_Dogguard.m_szName, sizeof(SDogguardVars), 0, &g_Dogguard.m_Root, nullptr, g_Dogguard.m_apPlaces,
     &DgProcessMessage, nullptr, nullptr, &DgImports, nullptr, nullptr, nullptr, g_Dogguard.m_aProperties},
    {&g_Dogguard.m_RootRun, nullptr, nullptr, nullptr, g_Dogguard.m_apFunctions, 1, 7, kM5gSlots, nullptr, nullptr},
    {&DgRootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&DgRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {},
    {},
    {},
    "M05_M05_Dogguard"};

_STATECONTROLLER* DogguardState(EDogguardState state)
{
    return state >= 0 && state < kDgStates ? Dg(state) : nullptr;
}

const char* DogguardStateName(int state)
{
    static const char* const kNames[kDgStates] = {"LookForDogState", "RunToDogState", "PatrolBetweenWaypointsState",
                                                  "OrderDogToAttackState"};
    return state >= 0 && state < kDgStates ? kNames[state] : nullptr;
}

// The guard's table with its root's run and enter in the guard's last two slots, the guard's
// places with the two virtual states appended, the four states, the four refs after the guard's.
void DogguardUse(SLibraryRecords&)
{
    SDogguardRecords& r = g_Dogguard;
    const SCvSubclassStateRow rows[kDgStates] = {
        {&DgLookForDogRun, &DgLookForDogEnter, &DgLookForDogDestroy, KvFrameSize<KvNoLocals>()},
        {&DgRunToDogRun, &DgRunToDogEnter, &DgRunToDogDestroy, KvFrameSize<KvNoLocals>()},
        {&DgPatrolRun, &DgPatrolEnter, nullptr, KvFrameSize<KvNoLocals>()},
        {&DgOrderAttackRun, &DgOrderAttackEnter, nullptr, KvFrameSize<KvNoLocals>()},
    };
    const uint16_t own[] = {MissionProp(kMpRef, 4)};
    M05GuardClassUse(&r.m_Class, &r.m_Root, &r.m_RootRun, &r.m_RootEnter, r.m_apFunctions, kM5gSlots, r.m_aStates, rows,
                     kDgStates, sizeof(SDogguardVars), r.m_aProperties, own, 1);
    r.m_aStates[kDgLookForDog].m_State.m_pfnHandler = &DgLookForDogMessages;
    KvStateTable(r.m_apPlaces, g_Guard.m_apPlaces,
                 {{kDgPlaceLookForDog, Dg(kDgLookForDog)}, {kDgPlaceLookForDog + 1, Dg(kDgRunToDog)}});
}

}  // namespace M05
