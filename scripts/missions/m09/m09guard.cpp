// M09_M09_Guard, the estate's armed men and the base of the level's guard posts: on top of the
// library guard they mock the player while he wears his own suit (three lines in all, 20 s
// apart), warn him in three steps when he comes close (the third with a threat), look at noises
// with the guests' filter and idle with smoking, coughing and looking about.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"

#include <cstring>
#include <iterator>

namespace M09 {

namespace {

// These names are resolved to ids by M9gPlaySmokingIdleAnimationsFn, and the idle state then plays
// the ids kept in the statics.
constexpr const char* kAnimSmoking = "/Ambient_02/Smoking";
constexpr const char* kAnimCough = "/UpperBody/Cough";
constexpr const char* kAnimLookLeftRight = "/UpperBody/LookLeftRight";
// Indexed by savedStatic5, the count of lines already spoken, so the lines come in this order.
constexpr const char* kMockLines[kM9gMockLines] = {"/M09/Oneliners/RednecksMockTKSuit/M09_RMTKS_01WGM",
                                                   "/M09/Oneliners/RednecksMockTKSuit/M09_RMTKS_02WGM",
                                                   "/M09/Oneliners/RednecksMockTKSuit/M09_RMTKS_03WGM"};
constexpr const char* kWarnFirst[2] = {"/M09/Oneliners/RedNeckWarningLevel3/M09_RNWS3_02WGM",
                                       "/M09/Oneliners/RedNeckWarningLevel3/M09_RNWS3_03WGM"};
constexpr const char* kWarnSecond = "/M09/Oneliners/RedNeckWarningLevel2/M09_RNWS2_02WGM";
constexpr const char* kWarnThird = "/M09/Oneliners/RedNeckWarningLevel3/M09_RNWS3_01WGM";

// One set of statics serves the whole class: the mock count and time, the animation ids, the level
// controller's handle and the last player perception are shared by the guards, while the warn step
// and hear count belong to each instance.
SM09GuardStatics& S()
{
    return g_Guard.m_Statics;
}

uint32_t M9gLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

// Turns the guard's gaze to the target; a target of 0 ends the look.
void M9gLook(_ScriptState* ctx, uint32_t target)
{
    BF_NATIVE(Zactor__Lookat)(BfOwnGeom(ctx), target);
}

uint32_t M9gTesker()
{
    return BF_NATIVE(Silevelcontrol__Gettesker)();
}

// The level controller's instance through the guards' static; null when it cannot be had.
SLevelcontrolVars* M9gLevelControl()
{
    _ScriptState* lc = S().savedLevelControl ? ScriptSF::GetAlienScriptState(S().savedLevelControl) : nullptr;
    // The class is compared before the cast because LcVars reinterprets the instance memory
    // without a check of its own.
    return lc && lc->m_pInstanceVars && lc->m_pClass == &g_Levelcontrol.m_Class ? LcVars(lc) : nullptr;
}

void M9gOnPerception(_ScriptState* ctx, unsigned short id, void* payload)
{
    SM09GuardVars* v = M9gVars(ctx);
    // Hands the shared filter the places where this class keeps its state. The hear count, hear
    // time and warn step are this guard's own; savedStatic7 and the stored player perception are
    // shared with the other guards.
    const SGuFilterSetup setup = {&kM9gNoiseWindows,
                                  &v->m_iHearCount,
                                  &v->m_fLastHearTime,
                                  &S().savedStatic7,
                                  &v->m_iWarnStep,
                                  &S().savedTeskerPerception,
                                  &M9gLevelControl,
                                  g_Guard.m_apPlaces[kM9gPlaceWarnTesker],
                                  M9gState(kM9g_LookAtTeskerState),
                                  &g_Guard.m_LookAtTargetUnlessInCombat};
    GuFilterPerception(ctx, id, payload, setup);
}

void M9gProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Without instance variables neither the handle nor the perception fields can be touched, so
    // the message goes straight to the class.
    if (!ctx || !ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    switch (id) {
    case kScriptMsg_m09_stoplookat:
        M9gLook(ctx, 0);
        // The handle is cleared together with the look, so that it does not go on naming a message
        // that has already arrived.
        M9gVars(ctx)->m_hStopLookAt = 0;
        return;
    case kScriptMsg_perception: M9gOnPerception(ctx, id, payload); return;
    default: KvPassToClass(ctx, id, payload); return;
    }
}

// While he warns, shots and death cries do not reach him.
void M9gWarnMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // The perception kind is the first four bytes of the payload. A perception without a payload
    // is not filtered and goes on like the other messages.
    if (id == kScriptMsg_perception && payload) {
        uint32_t kind = 0;
        std::memcpy(&kind, payload, 4);
        if (kind == HeardShot || kind == HeardDeathCry || kind == HeardSilencedShot)
            return;
    }
    KvPassOn(ctx, M9gState(kM9g_WarnTeskerState), id, payload);
}

// Expands to two statements, the filling of the arguments and the call, so after an if it needs
// braces.
#define KVN_M9G_TURN_(target)                                  \
    BF_ARGS(SBfCopyArgs) = {1, 10.0f, (target), 0};            \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)
#define KVN_M9G_IDLE_() KVN_CALL(*BfSlot<GdEnterIdle>(ctx))

// Resolves the three idle animations in turn. The cached id goes in with the name and the answer
// is stored back in the same static, before the next BF_ARGS fills the arguments anew.
float M9gPlaySmokingIdleAnimationsFn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfResolveArgs) = {kAnimSmoking, S().savedAnim_Ambient_02_Smoking, 0};
    KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
    S().savedAnim_Ambient_02_Smoking = BF_ARGS(SBfResolveArgs).m_nResult;
    BF_ARGS(SBfResolveArgs) = {kAnimCough, S().savedAnim_UpperBody_Cough, 0};
    KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
    S().savedAnim_UpperBody_Cough = BF_ARGS(SBfResolveArgs).m_nResult;
    BF_ARGS(SBfResolveArgs) = {kAnimLookLeftRight, S().savedAnim_UpperBody_LookLeftRight, 0};
    KVN_CALL(*BfSlot<BfResolveAnimationId>(ctx));
    S().savedAnim_UpperBody_LookLeftRight = BF_ARGS(SBfResolveArgs).m_nResult;
    KVN_RETURN();
    KVN_END();
}

// The mocking lines: in his own suit, three in all across the guards, more than 20 s apart.
float M9gMockTeskerInSuit(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!M9gLevelControl()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    {
        const float now = BF_NATIVE(Engine__Gettime)();
        // The clock and the count are shared, so a line by one guard silences the others too.
        // After a line at 100 s, a try at 120 s is still refused and one at 120.5 s passes. The
        // start value of -99 lets the first line come at once, even at time 0.
        if (!(M9gLevelControl()->m_iFlags & kLcOwnSuit) || S().savedStatic5 >= kM9gMockLines ||
            !(now - S().savedStatic6 > kM9gMockSpacing)) {
            KVN_RETURN();
        }
        // Stamped before the look and the speech, which can take time: another guard who gets here
        // meanwhile finds the spacing not yet over and stays silent.
        S().savedStatic6 = now;
    }
    BF_ARGS(SGuLookAtArgs) = {M9gTesker()};
    KVN_CALL(g_Guard.m_LookAtTargetUnlessInCombat);
    // The count is read again after the call above, and the clamp keeps the index within 0 to 2
    // whatever it has become by then.
    BF_ARGS(SHmLineArgs) = {kMockLines[S().savedStatic5 < kM9gMockLines ? S().savedStatic5 : kM9gMockLines - 1], 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    S().savedStatic5 = static_cast<uint8_t>(S().savedStatic5 + 1);
    KVN_RETURN();
    KVN_END();
}

// Takes the place of the library guard's own function in its slot. GuFinalLevel works out the
// level and also tells, through its last argument, whether the guard should mock the player.
float M9gAdjustFinalPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, kBfCallee);
    {
        bool mock = false;
        const PerceptionRecord* p = self->m_Locals.m_pRecord;
        // The result is stored in the frame before any mocking starts, so the caller gets it on
        // both ways out. A missing record counts as kind 0 at a distance of 1e9, which is out of
        // reach of any near-range rule.
        self->m_Locals.m_lResult = GuFinalLevel(self->m_Locals.m_lFlags, self->m_Locals.m_lFlags2, M9gLevel(ctx),
                                                self->m_Locals.m_lLevel, p ? p->m_lKind : 0u,
                                                p ? p->m_fDistance : 1e9f, &mock);
        if (!mock) {
            KVN_RETURN();
        }
    }
    // Called after the block has closed, since plain C++ locals must not be relied on across a
    // KVN_CALL; what has to last is kept in self->m_Locals.
    KVN_CALL(g_Guard.m_MockTeskerInSuit);
    KVN_RETURN();
    KVN_END();
}

// The warning by the warn step, every guard speaking it; the third and later end in a threat.
float M9gSpeakWarningLineFn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KvHold(ctx, true);
    M9gLook(ctx, M9gTesker());
    KvHold(ctx, false);
    KVN_M9G_TURN_(M9gTesker());
    // The step is raised before the line is spoken, so a warning that is cut short still counts
    // and the next one is sharper. From step 0, three warnings leave it at 1, 2 and 3;
    // M9gRootEnter sets it back to 0.
    if (M9gVars(ctx)->m_iWarnStep == 0) {
        M9gVars(ctx)->m_iWarnStep = 1;
        BF_ARGS(SHmLineArgs) = {kWarnFirst[BF_NATIVE(Engine__Random)() < 0.5f ? 0 : 1], 0};
        KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    } else if (M9gVars(ctx)->m_iWarnStep == 1) {
        M9gVars(ctx)->m_iWarnStep = 2;
        BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kWarnSecond);
        // The second warning is backed by a drawn weapon, but a guard who has none just speaks.
        if (BF_NATIVE(Ztk3Actor__Getweapon)(BfOwnGeom(ctx)) != 0) {
            BF_ARGS(SHmWaitArgs) = {1};
            KVN_CALL(HumanInUse()->m_DrawWeapon);
        }
    } else {
        // Held at 255: one more step in eight bits would wrap to 0 and bring back the mild first
        // warning.
        if (M9gVars(ctx)->m_iWarnStep < 255)
            M9gVars(ctx)->m_iWarnStep = static_cast<uint8_t>(M9gVars(ctx)->m_iWarnStep + 1);
        BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx), kWarnThird);
        Alllevels_Basefunc_SendPerceptionNow(ctx, M9gTesker(), 0, 4, 2);
    }
    // The flag stays raised on return. M9gWarnTeskerRun lowers it as its next step, and
    // M9gWarnTeskerDestroy does so if the state is left before that.
    KvHold(ctx, true);
    M9gLook(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// Holding the native-call flag: the idle state set and, at level 3 or lower, gone to.
float M9gSetIdleState(_ScriptState* ctx)
{
    KVN_BEGIN(SM9gIdleArgs, kBfCallee);
    KvHold(ctx, true);
    PcVars(ctx)->m_pIdleState = self->m_Locals.m_pState;
    KvHold(ctx, false);
    // Above level 3 the new idle state is only stored and the guard goes on with what he is doing.
    if (M9gLevel(ctx) <= 3) {
        KVN_M9G_IDLE_();
    }
    KVN_RETURN();
    KVN_END();
}

// Start of a guard: the library guard's entry first, then this class's own fields, the animation
// ids, the level controller and the sound levels.
float M9gRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!GuardInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(GuardInUse()->m_RootEnter);
    // Checked again because the base's entry runs as a call that may wait, and the instance is
    // needed from here on.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SM09GuardVars* v = M9gVars(ctx);
        v->m_iWarnStep = 0;
        v->m_iHearCount = 0;
        v->m_hStopLookAt = 0;
        v->m_fLastHearTime = 0.0f;
    }
    KVN_CALL(*BfSlot<M9gPlaySmokingIdleAnimations>(ctx));
    // The handle is shared, so the search is made only while it is still 0; guards starting later
    // use the one already found.
    if (S().savedLevelControl == 0)
        FindLevelControl(&S().savedLevelControl);
    // The level controller is a precondition for this class: a guard who cannot reach it goes to
    // the terminate state instead of running on.
    if (!M9gLevelControl()) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    S().savedFirstTarget = M9gLevelControl()->m_rFirstTarget;
    {
        uint32_t* levels = PcVars(ctx)->m_alSoundLevels;
        // The table begins at HeardShot, so a sound kind is turned into an index by subtracting
        // it; HeardShot itself is entry 0.
        levels[HeardShot - HeardShot] = 3;
        levels[HeardThroatCut - HeardShot] = 3;
        levels[HeardSilencedShot - HeardShot] = 3;
    }
    KVN_RETURN();
    KVN_END();
}

// Gives CvSubclassRootRun the entry function to call; it is a function because it is passed as a
// template argument.
_FUNCTIONCONTROLLER* M9gRootEnterOf()
{
    return &g_Guard.m_RootEnter;
}

float M9gRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&M9gRootEnterOf>(ctx);
}

// Level 2 holds while the guard looks at the player; M9gLevelZeroDestroy puts it back to 0 when
// the state is left.
float M9gLookAtTeskerEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 2;
    KVN_RETURN();
    KVN_END();
}

float M9gLevelZeroDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    KVN_RETURN();
    KVN_END();
}

// Look, turn and a standing animation, one after the other; the gaze is freed before the guard
// returns to his idle state.
float M9gLookAtTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M9gLook(ctx, M9gTesker());
    KVN_M9G_TURN_(M9gTesker());
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    M9gLook(ctx, 0);
    KVN_M9G_IDLE_();
    KVN_END_RUN();
}

float M9gWarnTeskerRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Called through the slot and not directly, so a class derived from this one can put its own
    // warning in the table.
    KVN_CALL(*BfSlot<M9gSpeakWarningLine>(ctx));
    // Lowered before the change to idle, as the warning function returns with it raised.
    KvHold(ctx, false);
    KVN_M9G_IDLE_();
    KVN_END_RUN();
}

// The warning ends with the run-without-break flag raised; leaving the state lowers it, so that
// the guard's later waits end their runs.
float M9gWarnTeskerDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KvHold(ctx, false);
    KVN_RETURN();
    KVN_END();
}

// The loop count lies in the frame because it must outlast the wait inside each round; the state's
// row in GuardUse reserves room for it.
struct SM9gCountLocals {
    int32_t m_iCount;
};

float M9gIdleAnimationRun(_ScriptState* ctx)
{
    KVN_BEGIN(SM9gCountLocals, kBfCallee);
    for (self->m_Locals.m_iCount = 0; self->m_Locals.m_iCount < 3; ++self->m_Locals.m_iCount) {
        {
            // One draw decides among four animations: below 0.3 looking about, up to 0.4 yawning,
            // up to 0.6 coughing, otherwise smoking. A draw of 0.45 gives the cough. The yawn's id
            // comes from the human library's statics, not from this class.
            const float r = BF_NATIVE(Engine__Random)();
            const int16_t anim = r < 0.3f   ? S().savedAnim_UpperBody_LookLeftRight
                                 : r < 0.4f ? HumanInUse()->m_Statics.savedAnim_UpperBody_Yawn
                                 : r < 0.6f ? S().savedAnim_UpperBody_Cough
                                            : S().savedAnim_Ambient_02_Smoking;
            BF_ARGS(SBfAnimArgs) = {1, anim, 0};
        }
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_M9G_IDLE_();
    KVN_END_RUN();
}

void M9gInitialize()
{
    // The last player perception is kept over attaches.
    const PerceptionRecord kept = S().savedTeskerPerception;
    // Clearing the statics also sets the level controller's handle to 0, which makes the next
    // M9gRootEnter search for it again, and the mock count to 0.
    S() = {};
    S().savedStatic6 = -99.0f;
    S().savedTeskerPerception = kept;
}

_FUNCTIONCONTROLLER M9gDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

// Finds the handle for guards and guests alike. The two have different instance layouts, so the
// class chain is walked first: a tea house guard reaches g_Guard through the watch door guard,
// while a chain without g_Guard is taken as a guest's.
uint64_t* GuStopLookAtHandle(_ScriptState* ctx)
{
    for (const _SCRIPTCREATOR* c = ctx->m_pClass; c; c = c->m_pBase)
        if (c == &g_Guard.m_Class)
            return &M9gVars(ctx)->m_hStopLookAt;
    return &GuVars(ctx)->m_hStopLookAt;
}

// A plain cast: the caller must hold a context of this class or one derived from it, with its
// instance present.
SM09GuardVars* M9gVars(_ScriptState* ctx)
{
    return reinterpret_cast<SM09GuardVars*>(ctx->m_pInstanceVars);
}

// An index outside the state list gives null, not a neighbouring record.
_STATECONTROLLER* M9gState(EM09GuardState state)
{
    return state >= 0 && state < kM9gStates ? &g_Guard.m_aStates[state].m_State : nullptr;
}

// The names stand in the order of the rows in GuardUse; a new state needs its place in both.
const char* M9gStateName(int state)
{
    static const char* const kNames[kM9gStates] = {"M09_M09_Guard_LookAtTeskerState", "M09_M09_Guard_WarnTeskerState",
                                                  "M09_M09_Guard_IdleAnimationState"};
    return state >= 0 && state < kM9gStates ? kNames[state] : nullptr;
}

// The first value carries the static's size in bytes, shifted up by eight: 2 for an animation id
// becomes 0x200, 40 stands for the whole perception record.
#define KVN_M9G_ROW_(w, field) {(w) << 8, 0, &g_Guard.m_Statics.field}
// The record points into itself. The members left as empty braces, and the base, state size and
// properties, are filled by GuardUse, which must run before the class is used.
KVN_SCRIPT_DATA(M09) SM09GuardRecords g_Guard = {
    {g_Guard.m_szName, sizeof(SM09GuardVars), 0, &g_Guard.m_Root, nullptr, g_Guard.m_apPlaces, &M9gProcessMessage,
     &M9gInitialize, g_Guard.m_aStaticRows, &Alllevels_Guard_Imports, nullptr, nullptr, nullptr, nullptr},
    {&g_Guard.m_RootRun, nullptr, nullptr, nullptr, g_Guard.m_apFunctions, 1, 7, kM9gSlots, nullptr, nullptr},
    {&M9gRootRun, kBfCallee, 0, 0, nullptr},
    {&M9gRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {},
    {&GuLookAtUnlessFighting, KvFrameSize<SGuLookAtArgs>(), 0, 0, nullptr},
    {&M9gMockTeskerInSuit, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {&M9gSetIdleState, KvFrameSize<SM9gIdleArgs>(), 0, 0, nullptr},
    {},
    {},
    {},
    {KVN_M9G_ROW_(2u, savedAnim_Ambient_02_Smoking), KVN_M9G_ROW_(2u, savedAnim_UpperBody_Cough),
     KVN_M9G_ROW_(2u, savedAnim_UpperBody_LookLeftRight), KVN_M9G_ROW_(4u, savedFirstTarget),
     KVN_M9G_ROW_(4u, savedLevelControl), KVN_M9G_ROW_(1u, savedStatic5), KVN_M9G_ROW_(4u, savedStatic6),
     KVN_M9G_ROW_(4u, savedStatic7), KVN_M9G_ROW_(40u, savedTeskerPerception), {5, 0, nullptr}},
    {},
    "M09_M09_Guard"};
#undef KVN_M9G_ROW_

// The guard's table with slot 11 replaced and its two slots appended; the guard's places with
// WarnTeskerState appended; its three states; the guard's property list as it is.
void GuardUse(SLibraryRecords& lib)
{
    // Copies from the library guard's record, so that record must be complete before this runs.
    SM09GuardRecords& r = g_Guard;
    SGuardRecords& gd = lib.m_Guard;
    r.m_Class.m_pBase = &gd.m_Class;
    r.m_Class.m_lStateSize = gd.m_Class.m_lStateSize;
    r.m_Class.m_pProperties = gd.m_Class.m_pProperties;
    MissionPointerMapAfter(r.m_aPointerMap, std::size(r.m_aPointerMap), gd.m_Root.m_pPointerMap, 2,
                           offsetof(SM09GuardVars, m_hStopLookAt), offsetof(SM09GuardVars, m_hStopLookAt) + 8,
                           r.m_Class.m_pName);
    r.m_Root.m_pPointerMap = r.m_aPointerMap;
    // One level deeper than the library guard; the state rows below are filled with this same
    // level.
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(gd.m_Root.m_nClassLevel + 1);
    // The inherited slots are copied first and the own ones set afterwards; the other way round
    // the copy would put the guard's function back over the replaced slot.
    for (uint32_t i = 0; i < kGdSlots; ++i)
        r.m_apFunctions[i] = gd.m_apFunctions[i];
    r.m_aOwn[0] = M9gDesc(&M9gPlaySmokingIdleAnimationsFn, KvFrameSize<KvNoLocals>());
    r.m_aOwn[1] = M9gDesc(&M9gSpeakWarningLineFn, KvFrameSize<KvNoLocals>());
    r.m_aOwn[2] = M9gDesc(&M9gAdjustFinalPerceptionLevel, KvFrameSize<SPcFinalLevelArgs>());
    r.m_apFunctions[M9gPlaySmokingIdleAnimations::kIndex] = &r.m_aOwn[0];
    r.m_apFunctions[M9gSpeakWarningLine::kIndex] = &r.m_aOwn[1];
    r.m_apFunctions[GuAdjustFinalPerceptionLevel::kIndex] = &r.m_aOwn[2];
    const SCvSubclassStateRow rows[kM9gStates] = {
        {&M9gLookAtTeskerRun, &M9gLookAtTeskerEnter, &M9gLevelZeroDestroy, kBfCallee},
        {&M9gWarnTeskerRun, nullptr, &M9gWarnTeskerDestroy, kBfCallee},
        {&M9gIdleAnimationRun, nullptr, nullptr, KvFrameSize<SM9gCountLocals>()},
    };
    CvFillStateRows(r.m_aStates, rows, kM9gStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kM9gSlots, &r.m_Root);
    // Set after CvFillStateRows, because the rows carry no message handler.
    r.m_aStates[kM9g_WarnTeskerState].m_State.m_pfnHandler = &M9gWarnMessages;
    for (uint32_t i = 0; i < kGdPlaces; ++i)
        r.m_apPlaces[i] = gd.m_apPlaces[i];
    // M9gOnPerception hands this place to the filter, so a derived class that changes the entry in
    // its own table does not alter what is used there.
    r.m_apPlaces[kM9gPlaceWarnTesker] = M9gState(kM9g_WarnTeskerState);
}

}  // namespace M09
#undef KVN_M9G_TURN_
#undef KVN_M9G_IDLE_
