// M09_M09_Garbagewaiter, a waiter who carries the same bag of garbage to the container for ever:
// he fetches the bag with his left hand, opens the container, puts the bag in and closes it, and
// the bag is back at its spot for the next round. The wedding bell sends him, after the bag he
// carries, to a spot where he uses an object until the wedding is over.
#include "scripts/missions/m09/m09characters.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/humaneveryday.h"

namespace M09 {

namespace {

// PlaceLeftHandItemAtObject120Animation in the human's table.
constexpr uint32_t kGwPlaceAtObject120Slot = 105;

SGarbagewaiterVars* GwVars(_ScriptState* ctx)
{
    return reinterpret_cast<SGarbagewaiterVars*>(ctx->m_pInstanceVars);
}

_STATECONTROLLER* Gw(EGarbagewaiterState s)
{
    return &g_Garbagewaiter.m_aStates[s].m_State;
}

// The guest's imports run first because its properties precede these four. All four refs are read
// before the check for instance variables, so the input is consumed even when there is nowhere to
// store them.
void GwImports(_ScriptState* root)
{
    g_Civilian.m_Class.m_pfnImports(root);
    uint32_t refs[4] = {};
    for (uint32_t& r : refs)
        ScriptSF::PortScriptInput(&r, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SGarbagewaiterVars* v = GwVars(root);
    v->m_rGarbageContainer = refs[0];
    v->m_rGarbageBag = refs[1];
    v->m_rGarbageBagSpot = refs[2];
    v->m_rAfterWeddingSpot = refs[3];
}

bool GwHoldsBag(_ScriptState* ctx)
{
    return BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == GwVars(ctx)->m_rGarbageBag;
}

// The bell and the wedding's end change what comes after the current round, never the round.
void GwProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || (id != kScriptMsg_m09_weddingbell && id != kScriptMsg_m09_weddingover)) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SGarbagewaiterVars* v = GwVars(ctx);
    if (id == kScriptMsg_m09_weddingbell) {
        // The flag makes the first bell the only one that counts. It is not cleared when the
        // wedding ends, so a later bell changes nothing here.
        if (v->m_Guest.m_lGuestFlags & kGuWentToWeddingSpot)
            return;
        v->m_Guest.m_lGuestFlags |= kGuWentToWeddingSpot;
        // The pending flag carries the bell's order through the round. The idle state alone would
        // not, because entering a work state and finishing the pick-up both overwrite it.
        v->m_bWeddingWalkPending = 1;
        PcVars(ctx)->m_pIdleState = Gw(kGw_WalkAfterWeddingState);
        return;
    }
    PcVars(ctx)->m_pIdleState = Gw(kGw_PickUpGarbageState);
    v->m_bWeddingWalkPending = 0;
}

// The endless walk never looks at the idle state, so this state has to react to the wedding's end
// itself. The class handler runs first to make the pick-up the idle state and clear the pending
// flag; only then is the idle queued.
void GwWalkAfterWeddingMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id != kScriptMsg_m09_weddingover) {
        KvPassOn(ctx, Gw(kGw_WalkAfterWeddingState), id, payload);
        return;
    }
    GwProcessMessage(ctx, id, payload);
    KvHandlerArgs<> call(KvFunctionOf<KvNoLocals>{BfSlot<ArEnterIdle>(ctx)});
    call.Queue(ctx);
}

// Going through the slot reaches GwEnterIdle, which checks the hand before it chooses a state.
#define KVN_GW_IDLE_() KVN_CALL(*BfSlot<ArEnterIdle>(ctx))
#define KVN_GW_WALK_(to)                                          \
    BF_ARGS(SBfWaypointArgs) = {(to), 0, nullptr, 0, 0};          \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
#define KVN_GW_TURN_(to)                                          \
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, (to), 0};                   \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)

// Slot 3: with the bag in his hand the armed civilian's idle (the state set last); without it
// the fetch.
float GwEnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (ctx->m_pInstanceVars && GwHoldsBag(ctx)) {
        // The guest's own record is called directly; the slot would lead back to this function.
        KVN_CALL(*g_Civilian.m_apFunctions[ArEnterIdle::kIndex]);
        KVN_RETURN();
    }
    // An empty hand overrules the stored idle state: even if that is the throw or the wedding
    // walk, he fetches the bag first.
    KVN_CHANGE_STATE(Gw(kGw_PickUpGarbageState));
    KVN_RETURN();
    KVN_END();
}

// The guest's enter runs first, so whatever it leaves as the idle state is replaced by the
// pick-up, and the waiter starts with a fetch.
float GwRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(g_Civilian.m_RootEnter);
    if (ctx->m_pInstanceVars) {
        GwVars(ctx)->m_bWeddingWalkPending = 0;
        PcVars(ctx)->m_pIdleState = Gw(kGw_PickUpGarbageState);
    }
    KVN_RETURN();
    KVN_END();
}

_FUNCTIONCONTROLLER* GwRootEnterOf()
{
    return &g_Garbagewaiter.m_RootEnter;
}

float GwRootRun(_ScriptState* ctx)
{
    return CvSubclassRootRun<&GwRootEnterOf>(ctx);
}

// The parent state has no work of its own; the loop goes back to sleep should a wait ever end.
float GwSuspendRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

// Frightened while he works: the bag falls from his hand where he stands.
float GwCollectDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Below level 3 he keeps the bag, and GwEnterIdle can then resume the stored state instead of
    // fetching again.
    if (PcVars(ctx)->m_StoredPerception.m_lLevel >= 3)
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}

// Each work state names itself as the idle state on entry, so that an interruption leads back to
// the same step, provided he still holds the bag.
template <EGarbagewaiterState State>
float GwIdleHereEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = Gw(State);
    KVN_RETURN();
    KVN_END();
}

float GwPickUpRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
    KVN_GW_WALK_(GwVars(ctx)->m_rGarbageBag);
    KVN_GW_TURN_(GwVars(ctx)->m_rGarbageBag);
    BF_ARGS(SHmPickUpArgs) = {GwVars(ctx)->m_rGarbageBag, 0, 0, 0, 0};
    KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
    // This must precede the idle call. With the bag in hand GwEnterIdle goes on to the state
    // stored here; if the pick-up left his hand empty, it starts the fetch again.
    PcVars(ctx)->m_pIdleState = Gw(kGw_ThrowGarbageInContainerState);
    KVN_GW_IDLE_();
    KVN_END_RUN();
}

float GwThrowRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_GW_WALK_(GwVars(ctx)->m_rGarbageContainer);
    KVN_GW_TURN_(GwVars(ctx)->m_rGarbageContainer);
    ScriptSF::SendCommand(GwVars(ctx)->m_rGarbageContainer, kScriptMsg_containeropen, nullptr, BfOwnGeom(ctx));
    BF_ARGS(SHmPlaceAtArgs) = {1, GwVars(ctx)->m_rGarbageBag, GwVars(ctx)->m_rGarbageContainer};
    KVN_CALL(*ctx->m_ppFunctions[kGwPlaceAtObject120Slot]);
    {
        // The same bag object is used every round, so it is moved from the container back to its
        // spot, where the next GwPickUpRun walks to it.
        float at[3] = {};
        BF_NATIVE(Scene__Getobjectposition)(at, GwVars(ctx)->m_rGarbageBagSpot);
        BF_NATIVE(Scene__Setobjectpositionv3)(GwVars(ctx)->m_rGarbageBag, at);
    }
    ScriptSF::SendCommand(GwVars(ctx)->m_rGarbageContainer, kScriptMsg_containerclose, nullptr, BfOwnGeom(ctx));
    // A bell rung at any point of the round is honoured only here, once the bag is away and the
    // container closed. Example: a bell during the fetch sets the flag, the pick-up run then
    // stores the throw as idle, and the flag still sends him to the walk afterwards.
    if (GwVars(ctx)->m_bWeddingWalkPending) {
        KVN_CHANGE_STATE(Gw(kGw_WalkAfterWeddingState));
    }
    PcVars(ctx)->m_pIdleState = Gw(kGw_PickUpGarbageState);
    KVN_GW_IDLE_();
    KVN_END_RUN();
}

// Kept in the frame because the start time is read again after the walk-and-use call. The state's
// row in GarbagewaiterUse must give the frame size of this struct.
struct SGwWalkLocals {
    float m_fStart;
};

// For ever to the spot and its object; a use that ends at once yields a frame.
float GwWalkAfterWeddingRun(_ScriptState* ctx)
{
    KVN_BEGIN(SGwWalkLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fStart = BF_NATIVE(Engine__Gettime)();
        BF_ARGS(SBfWaypointArgs) = {GwVars(ctx)->m_rAfterWeddingSpot, 0, nullptr, 0, 0};
        KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        // Equal times mean the call returned without any game time passing. Without the one-frame
        // sleep the loop would then spin and never hand control back.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

}  // namespace

// An index outside the table gives null, which callers must expect.
_STATECONTROLLER* GwState(EGarbagewaiterState state)
{
    return state >= 0 && state < kGwStates ? Gw(state) : nullptr;
}

// The names follow the order of EGarbagewaiterState, and a new state needs its name at the
// matching place.
const char* GwStateName(int state)
{
    static const char* const kNames[kGwStates] = {
        "M09_M09_Garbagewaiter_CollectGarbageState", "M09_M09_Garbagewaiter_PickUpGarbageState",
        "M09_M09_Garbagewaiter_ThrowGarbageInContainerState", "M09_M09_Garbagewaiter_WalkAfterWeddingState"};
    return state >= 0 && state < kGwStates ? kNames[state] : nullptr;
}

// The record points into itself, so it must stay where it is. The function table and the states
// start empty and are filled by GarbagewaiterUse, which has to run before the class is used.
KVN_SCRIPT_DATA(M09) SGarbagewaiterRecords g_Garbagewaiter = {
    {g_Garbagewaiter.m_szName, sizeof(SGarbagewaiterVars), 0, &g_Garbagewaiter.m_Root, nullptr, nullptr,
     &GwProcessMessage, nullptr, nullptr, &GwImports, nullptr, nullptr, nullptr, g_Garbagewaiter.m_aProperties},
    {&g_Garbagewaiter.m_RootRun, nullptr, nullptr, nullptr, g_Garbagewaiter.m_apFunctions, 1, 7, kGuSlots, nullptr,
     nullptr},
    {&GwRootRun, kBfCallee, 0, 0, nullptr},
    {&GwRootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {&GwEnterIdle, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},
    {},
    {},
    "M09_M09_Garbagewaiter"};

// The guest's table with slot 3 replaced, its places, its four states (the work's three below
// CollectGarbageState), the guest's properties with the four refs after them.
void GarbagewaiterUse(SLibraryRecords&)
{
    // The guest's sizes, pointer map and table entries are copied at this moment, so g_Civilian
    // must already be set up.
    SGarbagewaiterRecords& r = g_Garbagewaiter;
    const uint16_t own[] = {MissionProp(kMpRef, 4)};
    MissionClassFromBase(&r.m_Class, &r.m_Root, {}, &g_Civilian.m_Class, r.m_aProperties, kMissionPropertyRoom, own,
                         1);
    r.m_Class.m_lStateSize = g_Civilian.m_Class.m_lStateSize;
    r.m_Root.m_pPointerMap = g_Civilian.m_Root.m_pPointerMap;
    for (uint32_t i = 0; i < kGuSlots; ++i)
        r.m_apFunctions[i] = g_Civilian.m_apFunctions[i];
    // Replaced after the copy loop, which would otherwise put the guest's entry back.
    r.m_apFunctions[ArEnterIdle::kIndex] = &r.m_EnterIdle;
    r.m_Root.m_ppFunctions = r.m_apFunctions;
    r.m_Root.m_lFunctionCount = kGuSlots;
    // Rows are matched to states by position and must keep the enum's order.
    const SCvSubclassStateRow rows[kGwStates] = {
        {&GwSuspendRun, nullptr, &GwCollectDestroy, KvFrameSize<KvNoLocals>()},
        {&GwPickUpRun, &GwIdleHereEnter<kGw_PickUpGarbageState>, nullptr, kBfCallee},
        {&GwThrowRun, &GwIdleHereEnter<kGw_ThrowGarbageInContainerState>, nullptr, kBfCallee},
        {&GwWalkAfterWeddingRun, &GwIdleHereEnter<kGw_WalkAfterWeddingState>, nullptr, KvFrameSize<SGwWalkLocals>()},
    };
    CvFillStateRows(r.m_aStates, rows, kGwStates, r.m_apFunctions, r.m_Root.m_nClassLevel, kGuSlots, &r.m_Root);
    // The loop starts after CollectGarbageState, which stays directly under the root while the
    // three work states become its children. That puts them one level deeper and leaves the
    // dropping of the bag to the parent's row.
    for (int s = kGw_PickUpGarbageState; s < kGwStates; ++s) {
        r.m_aStates[s].m_State.m_pParent = Gw(kGw_CollectGarbageState);
        r.m_aStates[s].m_State.m_nDepth = 3;
    }
    // Only the walk gets a handler of its own. In the other work states the wedding's end goes to
    // the class handler, and the current round is finished undisturbed.
    r.m_aStates[kGw_WalkAfterWeddingState].m_State.m_pfnHandler = &GwWalkAfterWeddingMessages;
}

}  // namespace M09
#undef KVN_GW_IDLE_
#undef KVN_GW_WALK_
#undef KVN_GW_TURN_
