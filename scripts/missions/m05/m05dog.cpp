// M05_M05_Dog, the guard dog of the house: the library dog that chases the player it sees,
// following him inside its chase zone and running to the chase point nearest him outside it,
// barking in place when he is near, calling its handler once per chase (not again within 30 s),
// running back to a chase point when he leaves the zone, barking at what enters its fetch zone,
// raising the alarm for what enters its alert zone, and taking its handler's orders to attack or
// to calm down.
#include "scripts/missions/m05/m05module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"

#include <cstring>

namespace M05 {

namespace {

// Turns the dog's messages into state changes and runs those states as resumable functions.
// M5dProcessMessage reads zone, sighting and handler messages, writes the dog's instance variables
// and picks a state; the Run functions read those variables again each round, so a message can end
// a loop without changing the state. The run to a chase point leads through one bark into the
// chase, while the chase and the fetch end by way of M5dEnterIdle. M05DogUse must run before a dog
// starts, since the initializer of g_Dog leaves the base class null and the function slots empty.
constexpr int32_t kNoDistance = 32000;

// The variables can be null: M5dImports, M5dProcessMessage and M5dRootEnter test for that first,
// while the state functions take them as present.
SM05DogVars* M5dVars(_ScriptState* ctx)
{
    return reinterpret_cast<SM05DogVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* M5d(EM05DogState s)
{
    return &g_Dog.m_aStates[s].m_State;
}

// Level 0 lets an object in the fetch zone start the fetch, and 0 or 1 lets a sighting start the
// chase; a higher level blocks both.
uint32_t M5dLevel(_ScriptState* ctx)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel;
}

float M5dPlayerDistance(_ScriptState* ctx)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), CvPlayer());
}

bool M5dPlayerInChaseZone(_ScriptState* ctx)
{
    float at[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(at, CvPlayer());
    return BF_NATIVE(Scene__Isposinsidebox)(M5dVars(ctx)->m_rChaseZone, at) != 0;
}

void M5dImports(_ScriptState* root)
{
    Alllevels_Dog_Imports(root);
    uint32_t w[8] = {};
    // The words are read before the null test, so they are taken from the input even when there is
    // nowhere to store them. Their order is fixed by the assignments below, and their number must
    // match the eight refs that M05DogUse adds to the property list.
    for (uint32_t& x : w)
        ScriptSF::PortScriptInput(&x, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SM05DogVars* v = M5dVars(root);
    v->m_rReturnWaypoint = w[0];
    v->m_rDogguard = w[1];
    v->m_rChaseZone = w[2];
    v->m_lUnused = w[3];
    v->m_rFetchZone = w[4];
    v->m_rAlertZone = w[5];
    v->m_rFetchPointList = w[6];
    v->m_rChasePointList = w[7];
}

void M5dRunToClosestObject(_ScriptState* ctx)
{
    // While this flag is set M5dProcessMessage does not start a chase on a sighting, so the run is
    // not broken off. M5dStartChaseDestroy clears it when the state is left.
    M5dVars(ctx)->m_bRunningToChasePoint = 1;
    KvHandlerChangeState(ctx, M5d(kM5dRunToClosestObject));
}

void M5dProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SM05DogVars* v = M5dVars(ctx);
    switch (id) {
    case kScriptMsg_checkinsideenter: {
        const uint32_t volume = M05Word(payload, 0), object = M05Word(payload, 1);
        // A zone that was not set is 0, so volume 0 is ruled out first, or it would match an unset
        // zone. The flag is set at any perception level, but only a dog at level 0 takes the
        // object as its target and changes state.
        if (volume != 0 && volume == v->m_rFetchZone) {
            v->m_bObjectInFetchZone = 1;
            if (M5dLevel(ctx) == 0) {
                v->m_rFetchTarget = object;
                KvHandlerChangeState(ctx, M5d(kM5dFetch));
            }
        } else if (volume != 0 && volume == v->m_rAlertZone) {
            // The third argument is the perception level. It is 1 here, the highest level at which
            // the sighting test further down still starts a chase.
            KvHandlerArgs<SBfSendPerceptionArgs> call(KvFunctionOf<SBfSendPerceptionArgs>{&BasefuncInUse()->m_SendPerception});
            call.Locals() = {object, 0, 1, kDogAlertPerceptionKind, {}};
            call.Call(ctx);
        }
        return;
    }
    case kScriptMsg_checkinsideleave: {
        const uint32_t volume = M05Word(payload, 0);
        // Clearing the flag does not stop the fetch at once: M5dFetchRun tests it at the end of
        // its round. Both zone messages return without reaching the library class, whichever
        // volume they name.
        if (volume != 0 && volume == v->m_rFetchZone)
            v->m_bObjectInFetchZone = 0;
        else if (volume != 0 && volume == v->m_rChaseZone)
            M5dRunToClosestObject(ctx);
        return;
    }
    case kScriptMsg_perception:
        // A sighting that fails one of these tests is not dropped; it goes on to the library class
        // below.
        if (M05Word(payload, 0) == SeenTesker && M5dLevel(ctx) <= 1 && !v->m_bRunningToChasePoint) {
            KvHandlerChangeState(ctx, M5d(kM5dChase));
            return;
        }
        break;
    case kScriptMsg_m05_guardorderdogattack: {
        // The target, the player with the suit he wears now, is set before the change, so it is in
        // place when the library's bite state starts.
        KvHandlerArgs<SBfFightTargetArgs> call(KvFunctionOf<SBfFightTargetArgs>{&BasefuncInUse()->m_SetFightTarget});
        call.Locals() = {static_cast<uint32_t>(BF_NATIVE(Silevelcontrol__Getcurrentteskersuit)()), CvPlayer()};
        call.Call(ctx);
        KvHandlerChangeState(ctx, DogState(kDog_ChaseAndBiteTargetState));
        return;
    }
    case kScriptMsg_m05_guardorderdogrelax:
        KvHandlerChangeState(ctx, M5d(kM5dRelax));
        return;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// In the chase the end of a path first stops the barking.
void M5dChaseMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_pathfinished)
        KvHandlerCall(ctx, BfSlot<BfStopScriptUbAnimation>(ctx));
    // The message goes on even after the barking was stopped, so the end of the path still reaches
    // the handling behind this state.
    KvPassOn(ctx, M5d(kM5dChase), id, payload);
}

float M5dRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The context is switched to the function table of its class's root state before the enter
    // call, so that slots looked up from there on are those of this class, overrides included.
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(g_Dog.m_RootEnter);
    KVN_CHANGE_STATE(DogState(kDog_state18));
    ScriptFree(self->m_Header.m_pCallee);
    self->m_Header.m_pCallee = nullptr;
    self->m_Header.m_nCalleeSize = 0;
    return -2.0f;
    KVN_END_RUN();
}

float M5dRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!DogInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(DogInUse()->m_RootEnter);
    // Tested again because the library's enter has run in between. A next call time of 0 leaves
    // the first call to the handler free as soon as the clock is above 0.
    if (ctx->m_pInstanceVars) {
        SM05DogVars* v = M5dVars(ctx);
        v->m_bObjectInFetchZone = v->m_bLookForDogSent = v->m_bRunningToChasePoint = 0;
        v->m_iNextLookForDogTime = 0;
    }
    KVN_RETURN();
    KVN_END();
}

// Back to its return point and its bed, blind on the way (the first word's flag 2), then the
// library dog's idle. Its change to the idle state, or any change that cuts the walk short,
// unwinds this call: the sight comes back in the clean-up step, or the dog would stay blind.
float M5dEnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Going idle ends the chase as far as the handler is concerned: the next chase may call him
    // again, though still not before m_iNextLookForDogTime.
    M5dVars(ctx)->m_bLookForDogSent = 0;
    PcVars(ctx)->m_lPerceptionFlags |= kPcBlind;
    BF_ARGS(SBfWaypointArgs) = {M5dVars(ctx)->m_rReturnWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    BF_ARGS(SBfWaypointArgs) = {M5dVars(ctx)->m_Dog.m_rHomeWaypoint, 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint);
    // Called through the library's own table. The same slot in this class's table holds this very
    // function, so a slot lookup here would call itself without end.
    KVN_CALL(*DogInUse()->m_apFunctions[DogEnterIdle::kIndex]);
    KVN_CLEANUP();
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcBlind;
    KVN_RETURN();
    KVN_END();
}

// An empty override: the library's choice of a state by need is switched off for this dog. The
// frame type stays SDogNeedLocals, the one its descriptor in g_Dog is sized by.
float M5dChooseStateForNeed(_ScriptState* ctx)
{
    KVN_BEGIN(SDogNeedLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// Brings the dog to its feet from any posture: 2 is lying, 1 sitting, 0 standing. A lying dog
// takes both steps, as the first sets 1 and the second test then holds; a sitting dog takes the
// second only, and a standing dog neither. The posture is written before each animation, so a
// change of state in the middle leaves the new value.
float M5dPlayPostureTransition(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (M5dVars(ctx)->m_Dog.m_lPosture == 2) {
        M5dVars(ctx)->m_Dog.m_lPosture = 1;
        BF_ARGS(SBfAnimArgs) = {1, M5dVars(ctx)->m_Dog.m_nAnimLieToSit, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    if (M5dVars(ctx)->m_Dog.m_lPosture == 1) {
        M5dVars(ctx)->m_Dog.m_lPosture = 0;
        BF_ARGS(SBfAnimArgs) = {1, M5dVars(ctx)->m_Dog.m_nAnimSitToStand, 0};
        KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

// Raises the lowest interest level to 2 for the bark, the chase and the fetch; the Destroy
// function of each of these states puts it back to 0.
float M5dInterestEnter2(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 2);
    KVN_RETURN();
    KVN_END();
}

float M5dInterestEnter5(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}

float M5dInterestDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// The chase can be left in the middle of a follow, while the looped bark still plays, so it is
// stopped here as well as in M5dChaseRun.
float M5dChaseDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M5dChaseRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        KVN_CALL(g_Dog.m_PlayPostureTransitionAnimation);
        // Distance and zone are measured once a round. Near the player the dog skips the move and
        // only barks; farther off it barks while it moves, and the loop is stopped below once the
        // move has ended.
        if (M5dPlayerDistance(ctx) > kDogBarkInPlace) {
            Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, M5dVars(ctx)->m_Dog.m_nAnimUbBark, 0);
            if (M5dPlayerInChaseZone(ctx)) {
                BF_ARGS(SBfFollowArgs) = {kDogFollowMargin, kDogFollowStop, CvPlayer(), 0, nullptr, {}, {}, 0.0f};
                KVN_CALL(*BfSlot<BfFollowObjectRunning>(ctx));
            } else {
                BF_ARGS(SBfWaypointArgs) = {FindClosestObjectInList(CvPlayer(), M5dVars(ctx)->m_rChasePointList), 1,
                                            nullptr, 0, 0};
                KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
            }
        }
        KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
        {
            SM05DogVars* v = M5dVars(ctx);
            const float now = BF_NATIVE(Engine__Gettime)();
            // Both limits must pass: the flag allows one call until M5dEnterIdle clears it, and
            // the time keeps a quick second chase from calling again. The time is stored in whole
            // seconds: with a gap of 30, a call at 100.5 gives 130.
            if (v->m_rDogguard != 0 && !v->m_bLookForDogSent && now > static_cast<float>(v->m_iNextLookForDogTime)) {
                v->m_bLookForDogSent = 1;
                v->m_iNextLookForDogTime = static_cast<int32_t>(now + static_cast<float>(kLookForDogGap));
                ScriptSF::SendScriptCommand(v->m_rDogguard, kScriptMsg_m05_lookfordog, nullptr, BfOwnGeom(ctx));
            }
        }
        BF_ARGS(SDogBarkArgs) = {1, 1, 0};
        KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
        // Either reason alone keeps the chase going: a player out of sight is still hunted while
        // he trespasses, and a visible one even where he may be.
        if (!BF_NATIVE(Silevelcontrol__Isteskertrespassing)() && !BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx))) {
            KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
            // Reached only when EnterIdle returns here without having changed the state itself.
            KVN_CHANGE_STATE(DogState(kDog_NeedsState));
        }
        // Moves and barks that end at once would repeat the round within the frame.
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float M5dRunToClosestObjectRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The movement under way is stopped first, so the old path does not compete with the new one.
    // The point is the one nearest the player, not the dog.
    KVN_CALL(*BfSlot<BfStopMovement>(ctx));
    BF_ARGS(SBfWaypointArgs) = {FindClosestObjectInList(CvPlayer(), M5dVars(ctx)->m_rChasePointList), 1, nullptr, 0, 0};
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
    KVN_CHANGE_STATE(M5d(kM5dStartChase));
    KVN_END_RUN();
}

// Leaving the run to a chase point or the bark before the chase: sightings count again (an order
// that cuts the run short would otherwise leave the flag set and the dog deaf to them).
float M5dStartChaseDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M5dVars(ctx)->m_bRunningToChasePoint = 0;
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float M5dStartChaseRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SDogBarkArgs) = {1, 1, 0};
    KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
    KVN_CHANGE_STATE(M5d(kM5dChase));
    KVN_END_RUN();
}

float M5dFetchRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // The test stands at the end, so the dog runs and barks once even if the object has left the
    // zone already. The target is read anew each round.
    do {
        KVN_CALL(g_Dog.m_PlayPostureTransitionAnimation);
        Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, M5dVars(ctx)->m_Dog.m_nAnimUbBark, 0);
        BF_ARGS(SBfWaypointArgs) = {
            FindClosestObjectInList(M5dVars(ctx)->m_rFetchTarget, M5dVars(ctx)->m_rFetchPointList), 1, nullptr, 0, 0};
        KVN_CALL(BasefuncInUse()->m_RunToWaypoint);
        KVN_CALL(*BfSlot<BfStopScriptUbAnimation>(ctx));
        BF_ARGS(SDogBarkArgs) = {0, 2, 0};
        KVN_CALL(*BfSlot<DogPlayBarkSound>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    } while (M5dVars(ctx)->m_bObjectInFetchZone);
    KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
    KVN_CHANGE_STATE(DogState(kDog_NeedsState));
    KVN_END_RUN();
}

float M5dRelaxEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Makes the library's needs state the one to fall back to, replacing whatever idle state was
    // set before the order.
    PcVars(ctx)->m_pIdleState = DogState(kDog_NeedsState);
    KVN_RETURN();
    KVN_END();
}

float M5dRelaxRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
    KVN_CHANGE_STATE(DogState(kDog_NeedsState));
    KVN_END_RUN();
}

// Locals must be the type named in the function's KVN_BEGIN, since the frame size is computed from
// it.
#define KVN_M5D_DESC_(fn, Locals) {&fn, KvFrameSize<Locals>(), 0, 0, nullptr}

}  // namespace

// Returns the list entry nearest the object. The search starts at index 0, so if no entry is
// within range, or the list is empty, entry 0 is asked for.
uint32_t FindClosestObjectInList(uint32_t object, uint32_t list)
{
    const int32_t n = static_cast<int32_t>(BF_NATIVE(Zlist__Getcount)(list));
    int32_t best = kNoDistance;
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t entry = BF_NATIVE(Zlist__Getref)(list, i);
        // A distance of 32000 or more (or none: NaN) never wins; only the others are cut to whole units.
        const float f = BF_NATIVE(Scene__Getdistancebetweenobjects)(object, entry);
        if (!(f < static_cast<float>(kNoDistance)))
            continue;
        // The lower bound keeps the cast within the range of the integer. Cutting to whole units
        // makes near ties equal: 12.9 and 12.2 both become 12, and the earlier entry stays,
        // because only a smaller value replaces it.
        const int32_t d = f > -static_cast<float>(kNoDistance) ? static_cast<int32_t>(f) : -kNoDistance;
        if (d < best) {
            best = d;
            at = i;
        }
    }
    return BF_NATIVE(Zlist__Getref)(list, at);
}

// Only the fixed part is filled in here, with pointers into the record itself. M05DogUse adds the
// base, the table entries, the states and the properties, and overwrites the class level 4.
KVN_SCRIPT_DATA(M05) SM05DogRecords g_Dog = {
    {g_Dog.m_szName, sizeof(SM05DogVars), 0, &g_Dog.m_Root, nullptr, g_Dog.m_apPlaces, &M5dProcessMessage, nullptr,
     nullptr, &M5dImports, nullptr, nullptr, nullptr, g_Dog.m_aProperties},
    {&g_Dog.m_RootRun, nullptr, nullptr, nullptr, g_Dog.m_apFunctions, 1, 4, kM5dSlots, nullptr, nullptr},
    KVN_M5D_DESC_(M5dRootRun, KvNoLocals),
    KVN_M5D_DESC_(M5dRootEnter, KvNoLocals),
    {},
    KVN_M5D_DESC_(M5dEnterIdle, KvNoLocals),
    KVN_M5D_DESC_(M5dChooseStateForNeed, SDogNeedLocals),
    KVN_M5D_DESC_(M5dPlayPostureTransition, KvNoLocals),
    {},
    {},
    {},
    "M05_M05_Dog"};

_STATECONTROLLER* M05DogState(EM05DogState state)
{
    return state >= 0 && state < kM5dStates ? M5d(state) : nullptr;
}

const char* M05DogStateName(int state)
{
    // The order must follow EM05DogState, as the state is the index.
    static const char* const kNames[kM5dStates] = {"RunToClosestObjectState", "StartChaseTeskerState",
                                                   "ChaseTeskerState", "FetchClosestObjectState", "RelaxState"};
    return state >= 0 && state < kM5dStates ? kNames[state] : nullptr;
}

// The dog's table with EnterIdle and ChooseStateForNeed replaced and the posture's transition, the
// root's run and enter appended; the dog's places with the two virtual states appended; the five
// states; the dog's property list with the eight refs after it.
void M05DogUse(SLibraryRecords& lib)
{
    SM05DogRecords& r = g_Dog;
    SDogRecords& dog = lib.m_Dog;
    r.m_Class.m_pBase = &dog.m_Class;
    r.m_Class.m_lStateSize = dog.m_Class.m_lStateSize;
    // The library's slots are copied first and the overrides written over them; in the other order
    // the copy would undo them.
    for (uint32_t i = 0; i < kDogSlots; ++i)
        r.m_apFunctions[i] = dog.m_apFunctions[i];
    r.m_apFunctions[DogEnterIdle::kIndex] = &r.m_EnterIdle;
    r.m_apFunctions[DogChooseStateForNeed::kIndex] = &r.m_ChooseStateForNeed;
    r.m_apFunctions[kM5dSlotPosture] = &r.m_PlayPostureTransitionAnimation;
    r.m_apFunctions[kM5dSlotPosture + 1] = &r.m_RootRun;
    r.m_apFunctions[kM5dSlotPosture + 2] = &r.m_RootEnter;
    r.m_Root.m_pPointerMap = dog.m_Root.m_pPointerMap;
    r.m_Root.m_nClassLevel = static_cast<uint16_t>(dog.m_Root.m_nClassLevel + 1);
    const uint16_t none = KvFrameSize<KvNoLocals>();
    // Each row holds run, enter, destroy and frame size, at the index of its state. The first two
    // states share a Destroy, which is why leaving either one clears the running flag.
    const SCvSubclassStateRow rows[kM5dStates] = {
        {&M5dRunToClosestObjectRun, &M5dInterestEnter5, &M5dStartChaseDestroy, none},
        {&M5dStartChaseRun, &M5dInterestEnter2, &M5dStartChaseDestroy, none},
        {&M5dChaseRun, &M5dInterestEnter2, &M5dChaseDestroy, none},
        {&M5dFetchRun, &M5dInterestEnter2, &M5dInterestDestroy, none},
        {&M5dRelaxRun, &M5dRelaxEnter, nullptr, none},
    };
    CvFillStateRows(r.m_aStates, rows, kM5dStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kM5dSlots, &r.m_Root);
    // The rows name no message handler, so the chase gets its own after they have been filled in.
    r.m_aStates[kM5dChase].m_State.m_pfnHandler = &M5dChaseMessages;
    KvStateTable(r.m_apPlaces, dog.m_apPlaces,
                 {{kM5dPlaceRunToClosestObject, M5d(kM5dRunToClosestObject)},
                  {kM5dPlaceRunToClosestObject + 1, M5d(kM5dStartChase)}});
    const uint16_t own[] = {MissionProp(kMpRef, 8)};
    MissionPropertiesAfter(r.m_aProperties, kMissionPropertyRoom, dog.m_Class.m_pProperties, own, 1, r.m_Class.m_pName);
}

}  // namespace M05
