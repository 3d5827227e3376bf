// M13_Priest and M13_Limodriver, the two civilians of the service. The priest walks to the podium
// and a second place, blesses at each and stands at the podium watching the player until the
// credits end; then he blesses once more, asks the level control once to lower the podium and
// walks his path. A kind-40 perception sends him banging on its source. The driver sits at the
// wheel of his car for 30 s, gets out and follows his path.
#include "scripts/missions/m13/m13module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humancars.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M13 {

namespace {

// A bare cast: without an instance block it returns null. PrImports, PrProcessMessage and
// PrRootEnter test m_pInstanceVars first, while the state functions use the result untested.
SPriestVars* PrVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPriestVars*>(ctx->m_pInstanceVars);
}

// Indexes without a range check, so pass only real states; PriestState is the checked way in for
// other code.
_STATECONTROLLER* Pr(EPriestState state)
{
    return &g_Priest.m_aStates[state].m_State;
}

// Reads the 32-bit word at byte 4 * i of a message payload; word 5 is bytes 20 to 23. A null
// payload reads as 0. The length is not known here, so the payload must hold at least i + 1 words.
uint32_t PrWord(const void* payload, int i)
{
    uint32_t w = 0;
    if (payload)
        std::memcpy(&w, static_cast<const uint8_t*>(payload) + 4 * i, 4);
    return w;
}

// Script inputs come in sequence: the civilian's first, then the priest's three refs. They go into
// locals before the null test, so the same inputs are asked for whether or not there is an
// instance to keep them.
void PrImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint32_t refs[3] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    // One copy fills three neighbouring 4-byte refs starting at m_rHandItem. Those fields must
    // stay together and in input order in SPriestVars.
    std::memcpy(&PrVars(root)->m_rHandItem, refs, sizeof refs);
}

// Class-wide: the end of the credits (from any of his states) and the kind-40 perception.
void PrProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (ctx->m_pInstanceVars) {
        if (id == kScriptMsg_creditsend) {
            PrVars(ctx)->m_bCreditsEnded = 1;
            KvHandlerChangeState(ctx, Pr(kPrLowerPodium));
            return;
        }
        // Word 0 is the perception's kind and word 5 the ref of its source. The source is stored
        // before the state change because PrPanicRun measures and runs to m_rPanicTarget.
        if (id == kScriptMsg_perception && PrWord(payload, 0) == kPanicKindPriest) {
            PrVars(ctx)->m_rPanicTarget = PrWord(payload, 5);
            KvHandlerChangeState(ctx, Pr(kPrPanic));
            return;
        }
    }
    KvPassToClass(ctx, id, payload);
}

// The panic state's own handler. It swallows further perceptions of the same kind, which would
// otherwise let PrProcessMessage replace the target and enter the panic again; other messages are
// passed on.
void PrPanicMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && PrWord(payload, 0) == kPanicKindPriest)
        return;
    KvPassOn(ctx, Pr(kPrPanic), id, payload);
}

// The civilian's start runs first and the priest's own values are set after it, so that nothing
// the civilian's start writes can replace them.
float PrRootEnter(_ScriptState* ctx)
{
    // In the priest's and the driver's functions, those that use KVN_CALL give kBfCallee here and
    // those that call nothing give 0. Adding a call to one of the latter means changing this too.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    // Tested again because the call above may have left the script without its instance block.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        // This pointer is confined to a block with no KVN_CALL or KVN_SLEEP in it. A value needed
        // after one of those belongs in the frame's locals, as m_fPassStart does.
        SPriestVars* v = PrVars(ctx);
        v->m_rPanicTarget = 0;
        v->m_iAnimBless = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kBlessAnim));
        v->m_iAnimBangDoor = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kBangDoorAnim));
        v->m_bCreditsEnded = 0;
        v->m_bPodiumLowered = 0;
        v->m_rLevelControl = BF_NATIVE(Silevelcontrol__Getlevelcontrol)();
    }
    // The imported item goes into his left hand here; PrPodiumDestroy is what lets go of it.
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), PrVars(ctx)->m_rHandItem, 0};
    KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
    PcVars(ctx)->m_pIdleState = Pr(kPrWalkToPodium);
    BF_NATIVE(Ztk3Actor__Setneed)(BfOwnGeom(ctx), 1, 100.0f);
    KVN_RETURN();
    KVN_END();
}

// Wraps the record's address in a function so that CvSubclassRootRun can take it as a template
// argument.
_FUNCTIONCONTROLLER* PrRootEnterDesc()
{
    return &g_Priest.m_RootEnter;
}

float PrRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&PrRootEnterDesc>(ctx);
}

// The start time is compared after calls that can wait, so it is kept in the script's frame and
// not in a C++ local. The panic row in PriestUse sizes its frame from this type.
struct SPrPassLocals {
    float m_fPassStart;
};

float PrPanicEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 5;
    KVN_RETURN();
    KVN_END();
}

// Each pass measures the distance afresh, so he runs after the target again if it has moved beyond
// kBangDistance; within it he goes straight to the speech and the banging. The loop has no exit of
// its own: a state change ends it.
float PrPanicRun(_ScriptState* ctx)
{
    KVN_BEGIN(SPrPassLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        if (BF_NATIVE(Scene__Getdistancebetweenobjects)(BfOwnGeom(ctx), PrVars(ctx)->m_rPanicTarget) > kBangDistance) {
            BF_ARGS(SBfWaypointArgs) = {PrVars(ctx)->m_rPanicTarget, 1, nullptr, 0, 0};
            KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        }
        Alllevels_Human_SetRandomDistressedMood(ctx);
        BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 4, 0);
        BF_ARGS(SBfAnimArgs) = {1, PrVars(ctx)->m_iAnimBangDoor, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
        // Equal times mean that neither the run nor the animation waited, and the loop would spin
        // within one frame. A pass from 12.5 to 12.5 therefore sleeps a frame, while one from 12.5
        // to 14.0 goes straight on.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// Leaving the podium states lets go of the hand item without an event.
float PrPodiumDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Item__Sliplefthanditemnoevent)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// The run of PodiumState, which is there as the parent of the other podium states; its real work
// is its destroy function.
float PrSleepRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// The round is podium, blessing, second place, blessing, podium. The arguments are written anew
// before each call, and m_pIdleState goes on naming this state until PrStandAtPodiumEnter changes
// it.
float PrWalkToPodiumRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfWaypointArgs) = {PrVars(ctx)->m_rPodiumWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfAnimArgs) = {1, PrVars(ctx)->m_iAnimBless, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_ARGS(SBfWaypointArgs) = {PrVars(ctx)->m_rBlessWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfAnimArgs) = {1, PrVars(ctx)->m_iAnimBless, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    BF_ARGS(SBfWaypointArgs) = {PrVars(ctx)->m_rPodiumWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    KVN_CHANGE_STATE(Pr(kPrStandAtPodium));
    KVN_END_RUN();
}

// From here on his idle state is the stand, so going idle no longer means the whole round of
// blessings again.
float PrStandAtPodiumEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Pr(kPrStandAtPodium);
    KVN_RETURN();
    KVN_END();
}

// Looks at the player for 3 s, stands by tension, then (until the credits have ended) waits a
// frame at a time while no message is being delivered.
float PrStandAtPodiumRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, PcStatics().m_rTesker);
        KVN_SLEEP(kPodiumLookSeconds);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        // The end of the credits moves him on through the state change in PrProcessMessage, not
        // through this loop. If the flag is set while he stands here, the frame waits are skipped
        // but each pass still sleeps for kPodiumLookSeconds.
        while (!PrVars(ctx)->m_bCreditsEnded && !BfCannotWait(ctx)) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

float PrLowerPodiumRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SBfAnimArgs) = {1, PrVars(ctx)->m_iAnimBless, 0};
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    // Another creditsend enters this state again and repeats the blessing, but the flag holds the
    // command to one. It is set before the send, so anything the command sets off already finds it
    // set.
    if (!PrVars(ctx)->m_bPodiumLowered) {
        PrVars(ctx)->m_bPodiumLowered = 1;
        ScriptSF::SendCommand(PrVars(ctx)->m_rLevelControl, kScriptMsg_lowerpodium, nullptr, BfOwnGeom(ctx));
    }
    KVN_SLEEP(1.0f);
    // The idle state must be replaced before PcEnterIdle is called, since until now it names a
    // podium state.
    PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

SLimodriverVars* LdVars(_ScriptState* ctx)
{
    return reinterpret_cast<SLimodriverVars*>(ctx->m_pInstanceVars);
}

// The car's script (0 for none): a call on a car geom without it would end the driver's script.
uint32_t LdCarScript(_ScriptState* ctx)
{
    const uint32_t car = LdVars(ctx)->m_rCar;
    return car ? ScriptSF::FindScriptStateByRef(car, "alllevels.vehicles.car") : 0;
}

// As in PrImports, the civilian's inputs are taken first and the driver's single ref is read even
// when there is no instance.
void LdImports(_ScriptState* root)
{
    Alllevels_Civilian_Imports(root);
    uint32_t car = 0;
    ScriptSF::PortScriptInput(&car, 4);
    if (root && root->m_pInstanceVars)
        LdVars(root)->m_rCar = car;
}

// The civilian's start, the five car animations, in his car's seat 0; the wait to get out is his
// idle state.
float LdRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SHumanVars* h = HmVars(ctx);
        int16_t anims[5];
        for (int i = 0; i < 5; ++i)
            anims[i] = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), kLimoCarAnims[i]));
        // The order of kLimoCarAnims matters: entries 0 and 1 are for getting in, 2 and 3 for
        // getting out, and 4 for sitting.
        h->m_anCarSeatEnterAnimations[0] = anims[0];
        h->m_anCarSeatEnterAnimations[1] = anims[1];
        h->m_anCarSeatExitAnimations[0] = anims[2];
        h->m_anCarSeatExitAnimations[1] = anims[3];
        h->m_nCarSeatedAnimation = anims[4];
    }
    // Without a car script he is never seated and only a warning is logged. He still gets the idle
    // state below, which finds no script after its delay and moves on to kLdIdle.
    if (LdCarScript(ctx)) {
        BF_ARGS(SHmEnterCarArgs) = {0, LdVars(ctx)->m_rCar};
        KVN_CALL(*BfSlot<HmEnterCarSeat>(ctx));
    } else {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M13: a limousine driver's car has no car script");
    }
    PcVars(ctx)->m_pIdleState = &g_Limodriver.m_aStates[kLdExitCarThenIdle].m_State;
    KVN_RETURN();
    KVN_END();
}

_FUNCTIONCONTROLLER* LdRootEnterDesc()
{
    return &g_Limodriver.m_RootEnter;
}

float LdRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&LdRootEnterDesc>(ctx);
}

float LdExitCarThenIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_SLEEP(kLimoExitDelay);
    // The car is looked up again after the delay, as the answer from LdRootEnter may no longer
    // hold. With no car script or no human car class he skips the exit.
    if (!LdCarScript(ctx) || !HumanCarInUse()) {
        KVN_CHANGE_STATE(&g_Limodriver.m_aStates[kLdIdle].m_State);
    }
    // The exit call is handed kLdIdle as the state to follow, so this function changes state
    // itself only when there is no exit to make.
    BF_ARGS(SHmExitCarArgs) = {&g_Limodriver.m_aStates[kLdIdle].m_State};
    KVN_CALL(HumanCarInUse()->m_ExitCar);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

// Replaces the idle state first, so that going idle later leads to his path and not back to the
// wait in the car.
float LdIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    PcVars(ctx)->m_pIdleState = &BasefuncInUse()->m_FollowPath.m_State;
    KVN_CALL(*BfSlot<PcEnterIdle>(ctx));
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

#define KVN_PR_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

// A civilian subclass's table (the civilian's with its two roots after it) and root from the
// civilian's.
template <size_t N>
void PrTableFromCivilian(_FUNCTIONCONTROLLER* (&table)[N], _STATECONTROLLER& root, _SCRIPTCREATOR& c,
                         SCivilianRecords& cv, _FUNCTIONCONTROLLER* run, _FUNCTIONCONTROLLER* enter)
{
    // The table must be exactly two longer than the civilian's: slots 0 to kCvSlots - 1 are
    // inherited and keep their numbers, and the last two are the subclass's root run and root
    // enter.
    static_assert(N == kCvSlots + 2);
    c.m_pBase = &cv.m_Class;
    c.m_lStateSize = cv.m_Class.m_lStateSize;
    // Copies the pointers as they are now, so the civilian's records have to be filled before this
    // runs.
    for (uint32_t i = 0; i < kCvSlots; ++i)
        table[i] = cv.m_apFunctions[i];
    table[kCvSlots] = run;
    table[kCvSlots + 1] = enter;
    root.m_pPointerMap = cv.m_Root.m_pPointerMap;
    root.m_nClassLevel = static_cast<uint16_t>(cv.m_Root.m_nClassLevel + 1);
}

}  // namespace

// Only what is known at compile time is set here. The base class, function table, states, places
// and properties come from PriestUse, which must run before the class is used.
KVN_SCRIPT_DATA(M13) SPriestRecords g_Priest = {
    {g_Priest.m_szName, sizeof(SPriestVars), 0, &g_Priest.m_Root, nullptr, g_Priest.m_apPlaces, &PrProcessMessage,
     nullptr, nullptr, &PrImports, nullptr, nullptr, nullptr, g_Priest.m_aProperties},
    {&g_Priest.m_RootRun, nullptr, nullptr, nullptr, g_Priest.m_apFunctions, 1, 5, kPrSlots, nullptr, nullptr},
    KVN_PR_DESC_(PrRootRun, KvNoLocals),
    KVN_PR_DESC_(PrRootEnter, KvNoLocals),
    {},
    {},
    {},
    {},
    "M13_Priest"};

// The slot where the priest has PrProcessMessage is null here: the driver adds no message handler
// of his own.
KVN_SCRIPT_DATA(M13) SLimodriverRecords g_Limodriver = {
    {g_Limodriver.m_szName, sizeof(SLimodriverVars), 0, &g_Limodriver.m_Root, nullptr, g_Limodriver.m_apPlaces,
     nullptr, nullptr, nullptr, &LdImports, nullptr, nullptr, nullptr, g_Limodriver.m_aProperties},
    {&g_Limodriver.m_RootRun, nullptr, nullptr, nullptr, g_Limodriver.m_apFunctions, 1, 5, kLdSlots, nullptr, nullptr},
    KVN_PR_DESC_(LdRootRun, KvNoLocals),
    KVN_PR_DESC_(LdRootEnter, KvNoLocals),
    {},
    {},
    {},
    {},
    "M13_Limodriver"};

_STATECONTROLLER* PriestState(EPriestState state)
{
    return state >= 0 && state < kPrStates ? Pr(state) : nullptr;
}

const char* PriestStateName(int state)
{
    // Listed in the order of EPriestState, as are the rows in PriestUse; a new state needs an
    // entry at the same index in both.
    static const char* const kNames[kPrStates] = {"PanicState", "PodiumState", "WalkToPodiumState",
                                                  "StandAtPodiumState", "LowerPodiumState"};
    return state >= 0 && state < kPrStates ? kNames[state] : nullptr;
}

_STATECONTROLLER* LimodriverState(ELimodriverState state)
{
    return state >= 0 && state < kLdStates ? &g_Limodriver.m_aStates[state].m_State : nullptr;
}

// The podium states nest: PodiumState holds the walk and the stand, the stand holds the lowering.
void PriestUse(SLibraryRecords& lib)
{
    SPriestRecords& r = g_Priest;
    SCivilianRecords& cv = lib.m_Civilian;
    PrTableFromCivilian(r.m_apFunctions, r.m_Root, r.m_Class, cv, &r.m_RootRun, &r.m_RootEnter);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const SCvSubclassStateRow rows[kPrStates] = {
        {&PrPanicRun, &PrPanicEnter, nullptr, KvFrameSize<SPrPassLocals>()},
        {&PrSleepRun, nullptr, &PrPodiumDestroy, none},
        {&PrWalkToPodiumRun, nullptr, nullptr, none},
        {&PrStandAtPodiumRun, &PrStandAtPodiumEnter, nullptr, none},
        {&PrLowerPodiumRun, nullptr, nullptr, none},
    };
    // Fills every state with the root as parent, so the nesting, depths and panic handler below
    // must be set after it.
    CvFillStateRows(r.m_aStates, rows, kPrStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kPrSlots, &r.m_Root);
    for (EPriestState child : {kPrWalkToPodium, kPrStandAtPodium}) {
        r.m_aStates[child].m_State.m_nDepth = 3;
        r.m_aStates[child].m_State.m_pParent = Pr(kPrPodium);
    }
    // With the lowering inside the stand and the stand inside PodiumState, going from walk to
    // stand to lowering never leaves PodiumState. The hand item is let go only when he leaves them
    // all, for the panic or his path.
    r.m_aStates[kPrLowerPodium].m_State.m_nDepth = 4;
    r.m_aStates[kPrLowerPodium].m_State.m_pParent = Pr(kPrStandAtPodium);
    r.m_aStates[kPrPanic].m_State.m_pfnHandler = &PrPanicMessages;
    // Takes over the civilian's places and puts the priest's panic state in the one for panic.
    KvStateTable(r.m_apPlaces, cv.m_apPlaces, {{kPrPlacePanic, Pr(kPrPanic)}});
    // Three refs after the civilian's properties, matching the count and order in which PrImports
    // reads them.
    const uint16_t own[] = {MissionProp(kMpRef, 3)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           cv.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

void LimodriverUse(SLibraryRecords& lib)
{
    SLimodriverRecords& r = g_Limodriver;
    SCivilianRecords& cv = lib.m_Civilian;
    PrTableFromCivilian(r.m_apFunctions, r.m_Root, r.m_Class, cv, &r.m_RootRun, &r.m_RootEnter);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // Rows are in the order of ELimodriverState. Both states stay directly under the root, so no
    // parents are changed afterwards.
    const SCvSubclassStateRow rows[kLdStates] = {
        {&LdExitCarThenIdleRun, nullptr, nullptr, none},
        {&LdIdleRun, nullptr, nullptr, none},
    };
    CvFillStateRows(r.m_aStates, rows, kLdStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kLdSlots, &r.m_Root);
    KvStateTable(r.m_apPlaces, cv.m_apPlaces, {{kLdPlaceIdle, &r.m_aStates[kLdIdle].m_State}});
    // The one ref is the car that LdImports reads after the civilian's inputs; the two must change
    // together.
    const uint16_t own[] = {MissionProp(kMpRef)};
    MissionPropertiesAfter(r.m_aProperties, sizeof r.m_aProperties / sizeof r.m_aProperties[0],
                           cv.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M13
