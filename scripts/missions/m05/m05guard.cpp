// M05_M05_Guard, the house's guard and the base of the level's other guards: the library guard
// that keeps the level control's counts of alarmed guards (each guard counted once as suspicious
// and once as threatening until he is idle again or dies), reports each found body once between
// all of them through a shared table of 20, speaks the level's lines, watches the clown when told
// he performs, claps and waves at the person he guards, and runs to the dog when it draws notice.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace M05 {

namespace {

// Runs the guard's reactions on top of the library guard and lends its tables to other guard
// classes. M5gProcessMessage starts the three added states, mostly for a guard at perception level
// 0, and each state hands over to the stored idle state when done. The count flags belong to one
// guard, while the body table, the running-to-dog flag and two animation ids are statics shared by
// all guards. GuardUse must run before M05GuardClassUse, which copies the finished function table,
// class level and properties from g_Guard.
constexpr const char* kLineWarnedOff = "/M05/Oneliners/FBIGuardingHouse/M05_FBIGH_03FBout";
constexpr const char* kLineTrespassFirst = "/M05/Oneliners/FBIGuardingHouse/M05_FBIGH_01FBout";
constexpr const char* kLineTrespassAgain = "/M05/Oneliners/FBIGuardingHouse/M05_FBIGH_02FBout";
constexpr const char* kLineToDog = "/M05/Oneliners/GuardToDog/M05_GTD_03FBIOut";
constexpr const char* kFriskLines[5] = {
    "/M05/Oneliners/GuardFriskTK/M05_GFTK_01FBIOut", "/M05/Oneliners/GuardFriskTK/M05_GFTK_02FBIOut",
    "/M05/Oneliners/GuardFriskTK/M05_GFTK_03FBIOut", "/M05/Oneliners/GuardFriskTK/M05_GFTK_04FBIOut",
    "/M05/Oneliners/GuardFriskTK/M05_GFTK_05FBIOut"};
// The frisk's first aggressive warning: the actor speech of this audio type.
constexpr uint32_t kAggressiveWarningSpeech = 55;
// The states wait by sleeping in short steps and testing the clock or a flag after each; these are
// the steps in seconds, and so the most by which a wait overruns its end.
constexpr float kWatchCheck = 0.5f;
constexpr float kClapCheck = 0.2f;
constexpr float kGuardeeCheck = 0.05f;

_STATECONTROLLER* M5g(EM05GuardState s)
{
    return &g_Guard.m_aStates[s].m_State;
}

float M5gNow()
{
    return BF_NATIVE(Engine__Gettime)();
}

uint32_t M5gStoredLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

// The receiver is looked up once in M5gRootEnter, so nothing may be sent before that has run. The
// guard's own geometry goes along as the sender.
void M5gTellLevelControl(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendCommand(M5gVars(ctx)->m_rLevelControl, id, nullptr, BfOwnGeom(ctx));
}

void M5gSpeak(_ScriptState* ctx, const char* line)
{
    BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), line);
}

void M5gStandRelaxed(_ScriptState* ctx)
{
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
}

// The counts this guard holds given back: each one he was counted in, once.
void M5gUncount(_ScriptState* ctx)
{
    SM05GuardVars* v = M5gVars(ctx);
    // Each flag is cleared as its message is sent, so a second call, such as a death after the
    // guard went idle, sends nothing and the level's counts do not drop twice.
    if (v->m_bCountedSuspicious) {
        v->m_bCountedSuspicious = 0;
        M5gTellLevelControl(ctx, kScriptMsg_m05_decsuspiciousguard);
    }
    if (v->m_bCountedThreatening) {
        v->m_bCountedThreatening = 0;
        M5gTellLevelControl(ctx, kScriptMsg_m05_decthreateningguard);
    }
}

void M5gImports(_ScriptState* root)
{
    Alllevels_Guard_Imports(root);
    uint32_t refs[5] = {};
    // All five words are taken from the input even without variables to store them in. Their order
    // and number must match the five refs that GuardUse adds.
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SM05GuardVars* v = M5gVars(root);
    v->m_lUnused = refs[0];
    v->m_rKeyPersonA = refs[1];
    v->m_rGuardee = refs[2];
    v->m_rDog = refs[3];
    v->m_rGuardeeWaypoint = refs[4];
}

void M5gProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        SM05GuardVars* v = M5gVars(ctx);
        // Taken once for the three tests below: a guard who has already perceived something is not
        // drawn away by the dog, the clown or the guarded person. For him these messages go to the
        // library class instead.
        const bool calm = M5gStoredLevel(ctx) == 0;
        if (id == kScriptMsg_perception && M05Word(payload, 0) == kDogPerceptionKind && v->m_rDog != 0 &&
            M05Word(payload, 5) == v->m_rDog && calm) {
            // One guard at a time runs to the dog. The others swallow the message: it is not
            // passed on, so the library does not react to the dog either.
            if (!g_Guard.m_Statics.savedGuardRunningToDog)
                KvHandlerChangeState(ctx, M5g(kM5gRunToDog));
            return;
        }
        if (id == kScriptMsg_m05_clownentertaining && calm) {
            KvHandlerChangeState(ctx, M5g(kM5gWatchClown));
            return;
        }
        // Without a waypoint there is nowhere to crouch, so the message is left to the library
        // class.
        if (id == kScriptMsg_m05_guardee && v->m_rGuardeeWaypoint != 0 && calm) {
            KvHandlerChangeState(ctx, M5g(kM5gCrouchAndWave));
            return;
        }
        if (id == kScriptMsg_m05_wifedeadinpool) {
            // Taken at any perception level. It cuts short the crouched wait in M5gCrouchRun,
            // which tests this flag.
            v->m_bGuardeeAlive = 0;
            return;
        }
    }
    KvPassToClass(ctx, id, payload);
}

// A function rather than a pointer, because CvSubclassRootRun takes it as a template argument and
// uses it to find the enter function of this class.
_FUNCTIONCONTROLLER* M5gRootEnterOf()
{
    return &g_Guard.m_RootEnter;
}

float M5gRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M5gRootEnterOf>(ctx);
}

// Every guard's start empties the shared table: a guard created late forgets the bodies the
// others reported.
float M5gRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // Tested again because the library's enter has run in between.
    if (ctx->m_pInstanceVars) {
        SM05GuardVars* v = M5gVars(ctx);
        v->m_bCountedSuspicious = 0;
        v->m_bCountedThreatening = 0;
        v->m_bGuardeeAlive = 1;
        // The clap's id is looked up once per guard here and then used by both the clown and the
        // crouch states.
        v->m_iAnimClap = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), "/_Special/Clap"));
        v->m_rLevelControl = BF_NATIVE(Silevelcontrol__Getlevelcontrol)();
        for (uint32_t& r : g_Guard.m_Statics.savedRegisteredActors)
            r = 0;
    }
    KVN_RETURN();
    KVN_END();
}

float M5gEnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The counts are given back before the library's part, so they are settled even if that call
    // changes the state and never returns here. The library's function is taken from its own
    // table, since this class's slot leads back to this function.
    M5gUncount(ctx);
    KVN_CALL(*GuardInUse()->m_apFunctions[GdEnterIdle::kIndex]);
    KVN_RETURN();
    KVN_END();
}

float M5gHandleDeath(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A dead guard does not go idle again, so this is the last chance to take him out of the
    // level's counts.
    M5gUncount(ctx);
    KVN_CALL(*GuardInUse()->m_apFunctions[BfHandleDeath::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// One body for two overrides: the slot picks the library reaction to run, the member is the flag
// to test and set, and the last argument is the message that adds to the count. A guard can hold
// both flags, having been suspicious first and threatening later, and M5gUncount then gives back
// both.
template <uint32_t slot, uint8_t SM05GuardVars::*counted, unsigned short add>
float M5gReactCounted(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kBfCallee);
    if (!(M5gVars(ctx)->*counted)) {
        M5gVars(ctx)->*counted = 1;
        M5gTellLevelControl(ctx, add);
    }
    // The arguments are copied into the callee's frame, as the library reaction expects the same
    // record. It is taken from the civilian's table, not the guard's.
    BF_ARGS(SPcRecordArgs) = self->m_Locals;
    KVN_CALL(*CivilianInUse()->m_apFunctions[slot]);
    KVN_RETURN();
    KVN_END();
}

float M5gReportDeadBody(_ScriptState* ctx)
{
    KVN_BEGIN(SHmBodyArgs, kBfCallee);
    {
        const uint32_t body = self->m_Locals.m_rBody;
        SM05GuardVars* v = M5gVars(ctx);
        // The body is registered before the message is sent, so another guard who finds it later
        // sends nothing to the level control.
        if (!IsActorRegistered(body)) {
            RegisterActor(body);
            // The two key refs may be 0 when they are not set, so an empty body must not be
            // compared with them. The death of a key person calls for backup at once; another body
            // only adds to the number found.
            const bool key = body != 0 && (body == v->m_rKeyPersonA || body == v->m_rGuardee);
            M5gTellLevelControl(ctx, key ? kScriptMsg_m05_immediatebackup : kScriptMsg_m05_adddeadbodyfound);
        }
    }
    BF_ARGS(SHmBodyArgs) = self->m_Locals;
    // The library's report runs for each find, including a body registered before; only the
    // message to the level control is held back.
    KVN_CALL(*GuardInUse()->m_apFunctions[HmReportDeadBody::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// Stands twice in m_aOwn, for the reaction to an intrusion and for the pain of an attack, so a
// change here alters both.
float M5gSpeakWarnedOff(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M5gSpeak(ctx, kLineWarnedOff);
    KVN_RETURN();
    KVN_END();
}

float M5gSpeakFriskStart(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        const float r = 5.0f * BF_NATIVE(Engine__Random)();
        int line = 0;
        while (line < 4 && r >= static_cast<float>(line + 1))
            ++line;
        M5gSpeak(ctx, kFriskLines[line]);
    }
    KVN_RETURN();
    KVN_END();
}

float M5gSpeakFriskWithGunAggressiveWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    // The count comes from the caller and starts at 1, so the actor speech is heard for the first
    // warning and the level's line for the later ones.
    if (self->m_Locals.m_iCount == 1)
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), kAggressiveWarningSpeech, 0);
    else
        M5gSpeak(ctx, kLineWarnedOff);
    KVN_RETURN();
    KVN_END();
}

float M5gSpeakTrespassWarning(_ScriptState* ctx)
{
    KVN_BEGIN(SGdCountArgs, 0);
    M5gSpeak(ctx, self->m_Locals.m_iCount == 1 ? kLineTrespassFirst : kLineTrespassAgain);
    KVN_RETURN();
    KVN_END();
}

// Puts RegisterActor in the function table, so that it can be called as a slot. The result is left
// in the frame as 1 or 0 for the caller to read.
float M5gRegisterActorSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SM5gRegisterArgs, 0);
    self->m_Locals.m_lResult = RegisterActor(self->m_Locals.m_rActor) ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

// --- WatchClownState ------------------------------------------------------------------------------

float M5gWatchClownEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The end is fixed on entry and kept in the instance variables, where the Run function tests
    // it after each sleep.
    M5gVars(ctx)->m_fStateEndTime = M5gNow() + kWatchClownSeconds;
    KVN_RETURN();
    KVN_END();
}

// The clap is looped and does not end with the state, so it is stopped on every way out.
float M5gStopUbDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    KVN_RETURN();
    KVN_END();
}

float M5gWatchClownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        M5gStandRelaxed(ctx);
        // Stands still for 3 seconds and up to one more before he claps; this time counts towards
        // the end set on entry.
        KVN_SLEEP(3.0f + BF_NATIVE(Engine__Random)());
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, M5gVars(ctx)->m_iAnimClap, 0);
        do {
            KVN_SLEEP(kWatchCheck);
        } while (M5gNow() < M5gVars(ctx)->m_fStateEndTime);
        // Without an idle state the round starts again. The end time has passed by then, so each
        // further round is the pause of 3 to 4 seconds and a single check of half a second.
        if (PcVars(ctx)->m_pIdleState) {
            KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
        }
    }
    KVN_END_RUN();
}

// --- CrouchAndWaveState ---------------------------------------------------------------------------

float M5gCrouchEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Both ends count from entry, so the run to the waypoint uses up part of them. If it takes
    // longer than kClapSeconds, the first clapping lasts one check only.
    M5gVars(ctx)->m_fClapEndTime = M5gNow() + kClapSeconds;
    M5gVars(ctx)->m_fStateEndTime = M5gNow() + kWaveSeconds;
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}

// Undoes what the run may have left behind when it is cut short at any point: the looped clap, the
// look at the guarded person and the raised interest level.
float M5gCrouchDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    BF_NATIVE(Zlink__Lockfacing)(BfOwnGeom(ctx), 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M5gCrouchRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // The guard gets to the waypoint before he looks at the person and claps, so neither
        // starts on the way.
        BF_ARGS(SBfWaypointArgs) = {M5gVars(ctx)->m_rGuardeeWaypoint, 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, M5gVars(ctx)->m_rGuardee);
        M5gStandRelaxed(ctx);
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, M5gVars(ctx)->m_iAnimClap, 0);
        do {
            KVN_SLEEP(kClapCheck);
        } while (M5gNow() < M5gVars(ctx)->m_fClapEndTime);
        // The looped clap must be ended before the crouch, or the upper body would go on clapping
        // through it.
        KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
        BF_ARGS(SBfAnimArgs) = {1, HumanInUse()->m_Statics.savedAnim_Crouch_Rise_Hide_Crouch_Down, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        // An id of 0 means not looked up yet. The first guard to get here resolves it and the
        // others reuse it through the statics. The result is read straight after the call, before
        // the argument area is filled for the next one.
        if (g_Guard.m_Statics.savedAnim_Crouch_Ambient == 0) {
            BF_ARGS(SBfResolveArgs) = {"/Crouch/Ambient", g_Guard.m_Statics.savedAnim_Crouch_Ambient, 0};
            KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
            g_Guard.m_Statics.savedAnim_Crouch_Ambient = BF_ARGS(SBfResolveArgs).m_nResult;
        }
        if (g_Guard.m_Statics.savedAnim__Special_Wave == 0) {
            BF_ARGS(SBfResolveArgs) = {"/_Special/Wave", g_Guard.m_Statics.savedAnim__Special_Wave, 0};
            KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
            g_Guard.m_Statics.savedAnim__Special_Wave = BF_ARGS(SBfResolveArgs).m_nResult;
        }
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, g_Guard.m_Statics.savedAnim_Crouch_Ambient);
        // A test before the first sleep: if the person is dead or the time is over already, the
        // guard goes on to the wave without waiting.
        while (M5gVars(ctx)->m_bGuardeeAlive && M5gNow() < M5gVars(ctx)->m_fStateEndTime) {
            KVN_SLEEP(kGuardeeCheck);
        }
        BF_ARGS(SBfAnimArgs) = {1, g_Guard.m_Statics.savedAnim__Special_Wave, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        M5gStandRelaxed(ctx);
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, M5gVars(ctx)->m_iAnimClap, 0);
        // Claps until the end of the state, even when the death of the person ended the crouch
        // early, and for at least one check of 0.2 seconds.
        do {
            KVN_SLEEP(kClapCheck);
        } while (M5gNow() < M5gVars(ctx)->m_fStateEndTime);
        KVN_SLEEP(4.0f * BF_NATIVE(Engine__Random)());
        // A draw above 0.5 gives the look at the watch, 0.5 or less the scratch of the head.
        BF_ARGS(SBfUbArgs) = {BF_NATIVE(Engine__Random)() > 0.5f ? HumanInUse()->m_Statics.savedAnim_UpperBody_LookWatch
                                                                 : HumanInUse()->m_Statics.savedAnim_UpperBody_ScratchHead,
                              0};
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));
        if (PcVars(ctx)->m_pIdleState) {
            KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
        }
    }
    KVN_END_RUN();
}

// --- RunToDogState --------------------------------------------------------------------------------

float M5gRunToDogEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Shared by all guards: until M5gRunToDogDestroy clears it, M5gProcessMessage sends no second
    // guard.
    g_Guard.m_Statics.savedGuardRunningToDog = 1;
    KVN_RETURN();
    KVN_END();
}

// The order to calm down is sent here and not in the run, so the dog gets it even when the guard
// is called away before he reaches it. The flag is released in the same step, or no guard could
// run to the dog again.
float M5gRunToDogDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    ScriptSF::SendScriptCommand(M5gVars(ctx)->m_rDog, kScriptMsg_m05_guardorderdogrelax, nullptr, BfOwnGeom(ctx));
    g_Guard.m_Statics.savedGuardRunningToDog = 0;
    KVN_RETURN();
    KVN_END();
}

float M5gRunToDogRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // The target is the dog itself, so a stop distance is set before the run to keep the guard
        // from running right up to it.
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), kRunToDogStop);
        BF_ARGS(SBfWaypointArgs) = {M5gVars(ctx)->m_rDog, 0, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        CV_TURN_TO(M5gVars(ctx)->m_rDog, 0);
        BF_ARGS(SHmLineArgs) = {kLineToDog, 0};
        KVN_CALL(HumanInUse()->m_PlaySpeechLine);
        if (PcVars(ctx)->m_pIdleState) {
            KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
        }
        // No idle state: the run starts again, a frame later.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

// Sets the flag and the two ids to their unset values. The table of bodies is not touched here;
// M5gRootEnter empties it.
void M5gInitialize()
{
    g_Guard.m_Statics.savedGuardRunningToDog = 0;
    g_Guard.m_Statics.savedAnim_Crouch_Ambient = 0;
    g_Guard.m_Statics.savedAnim__Special_Wave = 0;
}

// Locals must be the type in the function's KVN_BEGIN, because it gives the frame size.
#define KVN_M5G_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// The static rows give each shared value's size in bytes shifted left by 8, then its address: the
// table of 20 refs of 4 bytes is 80 << 8, or 20480. The row with a null pointer holds no value. A
// static whose type changes needs its row changed too.
KVN_SCRIPT_DATA(M05) SM05GuardRecords g_Guard = {
    {g_Guard.m_szName, sizeof(SM05GuardVars), 0, &g_Guard.m_Root, nullptr, g_Guard.m_apPlaces, &M5gProcessMessage,
     &M5gInitialize, g_Guard.m_aStaticRows, &M5gImports, nullptr, nullptr, nullptr, g_Guard.m_aProperties},
    {&g_Guard.m_RootRun, nullptr, nullptr, nullptr, g_Guard.m_apFunctions, 1, 6, kM5gSlots, nullptr, nullptr},
    KVN_M5G_DESC_(M5gRootRun, KvNoLocals),
    KVN_M5G_DESC_(M5gRootEnter, KvNoLocals),
    {},
    {KVN_M5G_DESC_(M5gEnterIdle, KvNoLocals),
     KVN_M5G_DESC_((M5gReactCounted<PcReactToSuspiciousPerception::kIndex, &SM05GuardVars::m_bCountedSuspicious,
                                    kScriptMsg_m05_addsuspiciousguard>),
                   SPcRecordArgs),
     KVN_M5G_DESC_((M5gReactCounted<PcReactToThreateningPerception::kIndex, &SM05GuardVars::m_bCountedThreatening,
                                    kScriptMsg_m05_addthreateningguard>),
                   SPcRecordArgs),
     KVN_M5G_DESC_(M5gHandleDeath, KvNoLocals),
     KVN_M5G_DESC_(M5gReportDeadBody, SHmBodyArgs),
     KVN_M5G_DESC_(M5gSpeakWarnedOff, KvNoLocals),
     KVN_M5G_DESC_(M5gSpeakFriskStart, KvNoLocals),
     KVN_M5G_DESC_(M5gSpeakWarnedOff, KvNoLocals),
     KVN_M5G_DESC_(M5gSpeakFriskWithGunAggressiveWarning, SGdCountArgs),
     KVN_M5G_DESC_(M5gSpeakTrespassWarning, SGdCountArgs),
     KVN_M5G_DESC_(M5gRegisterActorSlot, SM5gRegisterArgs)},
    {},
    {},
    {},
    {},
    {{static_cast<uint32_t>(sizeof(uint32_t) * kRegisteredActors) << 8, 0, &g_Guard.m_Statics.savedRegisteredActors},
     {1u << 8, 0, &g_Guard.m_Statics.savedGuardRunningToDog},
     {2u << 8, 0, &g_Guard.m_Statics.savedAnim_Crouch_Ambient},
     {2u << 8, 0, &g_Guard.m_Statics.savedAnim__Special_Wave},
     {5, 0, nullptr}},
    "M05_M05_Guard"};

// A free entry is 0, so asking for actor 0 gives true as long as the table has room; that keeps an
// empty body from being reported.
bool IsActorRegistered(uint32_t actor)
{
    for (const uint32_t r : g_Guard.m_Statics.savedRegisteredActors) {
        if (r == actor)
            return true;
    }
    return false;
}

// Takes the first free entry and gives false when there is none. It does not look for the actor
// first, so a caller who wants no duplicates asks IsActorRegistered before, as M5gReportDeadBody
// does.
bool RegisterActor(uint32_t actor)
{
    for (uint32_t& r : g_Guard.m_Statics.savedRegisteredActors) {
        if (r == 0) {
            r = actor;
            return true;
        }
    }
    return false;
}

// A reference to the shared values themselves: what a caller writes is seen by all guards.
SGuardClassStatics& GuardStatics()
{
    return g_Guard.m_Statics;
}

_STATECONTROLLER* GuardState(EM05GuardState state)
{
    return state >= 0 && state < kM5gStates ? M5g(state) : nullptr;
}

const char* GuardStateName(int state)
{
    // Indexed by the state, so the order must follow EM05GuardState and the rows in GuardUse.
    static const char* const kNames[kM5gStates] = {"WatchClownState", "CrouchAndWaveState", "RunToDogState"};
    return state >= 0 && state < kM5gStates ? kNames[state] : nullptr;
}

// The guard's table with the ten overrides in place and RegisterActor, the root's run and enter
// appended; the guard's places with WatchClownState appended; the three states; the property list
// the guard's with the five refs after it.
void GuardUse(SLibraryRecords& lib)
{
    SM05GuardRecords& r = g_Guard;
    SGuardRecords& gd = lib.m_Guard;
    r.m_Class.m_pBase = &gd.m_Class;
    r.m_Class.m_lStateSize = gd.m_Class.m_lStateSize;
    // The library's table is copied whole before the overrides go in, since the copy would
    // otherwise replace them.
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r.m_apFunctions[i] = gd.m_apFunctions[i];
    // Pairs a slot of the library's table with an index into m_aOwn; an override added to m_aOwn
    // has no effect until it has a pair here.
    const struct {
        uint32_t m_lSlot;
        int m_iOwn;
    } overrides[] = {
        {GdEnterIdle::kIndex, kM5gEnterIdle},
        {PcReactToSuspiciousPerception::kIndex, kM5gReactToSuspicious},
        {PcReactToThreateningPerception::kIndex, kM5gReactToThreatening},
        {BfHandleDeath::kIndex, kM5gHandleDeath},
        {HmReportDeadBody::kIndex, kM5gReportDeadBody},
        {GdReactToIntrusion::kIndex, kM5gReactToIntrusion},
        {GdSpeakFriskStart::kIndex, kM5gSpeakFriskStart},
        {GdSpeakAttackingPain::kIndex, kM5gSpeakAttackingPain},
        {GdSpeakFriskWithGunAggressiveWarning::kIndex, kM5gSpeakFriskWithGunAggressiveWarning},
        {GdSpeakTrespassWarning::kIndex, kM5gSpeakTrespassWarning},
    };
    for (const auto& o : overrides)
        r.m_apFunctions[o.m_lSlot] = &r.m_aOwn[o.m_iOwn];
    r.m_apFunctions[kM5gSlotRegisterActor] = &r.m_aOwn[kM5gRegisterActor];
    // The root's run and enter take the last two slots. M05GuardClassUse relies on this when it
    // puts a derived class's pair there.
    r.m_apFunctions[kM5gSlotRegisterActor + 1] = &r.m_RootRun;
    r.m_apFunctions[kM5gSlotRegisterActor + 2] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = gd.m_Root.m_pPointerMap;
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(gd.m_Root.m_nClassLevel + 1);
    const SCvSubclassStateRow rows[kM5gStates] = {
        {&M5gWatchClownRun, &M5gWatchClownEnter, &M5gStopUbDestroy, KvFrameSize<KvNoLocals>()},
        {&M5gCrouchRun, &M5gCrouchEnter, &M5gCrouchDestroy, KvFrameSize<KvNoLocals>()},
        {&M5gRunToDogRun, &M5gRunToDogEnter, &M5gRunToDogDestroy, KvFrameSize<KvNoLocals>()},
    };
    // The class level and the table must be complete by now, as both are passed on to the states.
    CvFillStateRows(r.m_aStates, rows, kM5gStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kM5gSlots, &r.m_Root);
    KvStateTable(r.m_apPlaces, gd.m_apPlaces, {{kM5gPlaceWatchClown, M5g(kM5gWatchClown)}});
    const uint16_t own[] = {MissionProp(kMpRef, 5)};
    MissionPropertiesAfter(r.m_aProperties, kMissionPropertyRoom, gd.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

// Builds a derived guard class from the finished g_Guard. The number of slots must be at least 2,
// and the table must have room for all of them.
void M05GuardClassUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, _FUNCTIONCONTROLLER* rootRun,
                      _FUNCTIONCONTROLLER* rootEnter, _FUNCTIONCONTROLLER** table, uint32_t slots, SBfState* states,
                      const SCvSubclassStateRow* rows, int count, uint32_t size, uint16_t* props, const uint16_t* own,
                      size_t owns)
{
    const SM05GuardRecords& g = g_Guard;
    c->m_pBase = const_cast<_SCRIPTCREATOR*>(&g.m_Class);
    c->m_lInstanceSize = size;
    c->m_lStateSize = g.m_Class.m_lStateSize;
    // Slots past the guard's own start as null and are the caller's to fill. With exactly
    // kM5gSlots the derived run and enter replace the guard's; with three more, the guard's pair
    // stays, one new slot is null and the derived pair takes the last two.
    for (uint32_t i = 0; i < slots; ++i)
        table[i] = i < kM5gSlots ? g.m_apFunctions[i] : nullptr;
    table[slots - 2] = rootRun;
    table[slots - 1] = rootEnter;
    root->m_pRun = rootRun;
    root->m_nDepth = 1;
    // One level below the guard in the class chain. It is set before the states are filled,
    // because they take their level from the root.
    root->m_nClassLevel = static_cast<uint16_t>(g.m_Root.m_nClassLevel + 1);
    root->m_ppFunctions = table;
    root->m_lFunctionCount = slots;
    root->m_pPointerMap = g.m_Root.m_pPointerMap;
    root->m_pParent = nullptr;
    CvFillStateRows(states, rows, count, table, root->m_nClassLevel, slots, root);
    MissionPropertiesAfter(props, kMissionPropertyRoom, g.m_Class.m_pProperties, own, owns, c->m_pName);
}

}  // namespace M05
