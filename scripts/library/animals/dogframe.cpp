// The dog's frame: the records in use and what DogUse fills in them (states, function table,
// virtual places), Imports, the start (root run, root enter, state18), and the default reaction
// states a dog takes as an ordinary or a guard dog.
#include "scripts/library/animals/dog.h"

#include "scripts/library/animals/dogstates.h"
#include "scripts/library/basefunc/basefuncnatives.h"

#include <cstring>

namespace {

// Binds the dog's code to one module's records and brings a dog to its first state. DogUse stores
// the records pointer, then builds the function table, the states and the virtual places on top of
// the base's. Imports reads the placed properties into the instance variables. Root run then calls
// root enter, which resolves animations, sets timers and picks guard or ordinary reactions, and
// changes to state18, which keeps calling EnterIdle. The records pointer is shared by all dogs,
// while each dog's own data is reached through its context.
SDogRecords* s_pDog = nullptr;

// Indexed by slot minus 71, so the order must follow the slot numbers: slot 76 reads entry 5,
// PlayBarkSound.
const char* const kDogOwnSlotNames[kDogSlots - kDogFirstOwnSlot] = {
    "ChooseDefaultStates", "SetSoundReactionLevels", "PlayLieAnimation", "PlayStandAnimation",
    "AfterBarkSound",      "PlayBarkSound",          "RelieveSelf",      "ChooseStateForNeed",
};
// This list, the names below and the override records in DogFillSlots share one index: entry 6 is
// slot 12, ClassifyPerceptionLevel. Adding an override means changing all three and kDogOverrides.
constexpr uint32_t kDogOverrideSlots[kDogOverrides] = {3, 4, 5, 6, 7, 8, 12, 53, 60};
const char* const kDogOverrideNames[kDogOverrides] = {
    "EnterIdle", "ReactToInterestingPerception", "ReactToStrangePerception", "ReactToSuspiciousPerception",
    "ReactToThreateningPerception", "ReactToDangerousPerception", "ClassifyPerceptionLevel", "InitializeFollowPath",
    "EnterNearDeathState",
};

_FUNCTIONCONTROLLER DogDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

void DogFillSlots(SDogRecords* r, SBasefuncRecords* base)
{
    // The base's entries go in first, so slots the dog doesn't override keep the base's functions.
    // Copying them later would undo the overrides.
    for (uint32_t i = 0; i < kBfSlots; ++i)
        r->m_apFunctions[i] = base->m_apFunctions[i];
    // The record array holds the own slots 71 to 78 at 0 to 7 and the nine overrides at 8 to 16.
    auto own = [&](uint32_t slot) -> _FUNCTIONCONTROLLER& { return r->m_aSlots[slot - kDogFirstOwnSlot]; };
    const uint16_t none = KvFrameSize<KvNoLocals>();
    own(DogChooseDefaultStates::kIndex) = DogDesc(&Alllevels_Dog_ChooseDefaultStates, none);
    own(DogSetSoundReactionLevels::kIndex) = DogDesc(&Alllevels_Dog_SetSoundReactionLevels, none);
    own(DogPlayLieAnimation::kIndex) = DogDesc(&Alllevels_Dog_PlayLieAnimation, none);
    own(DogPlayStandAnimation::kIndex) = DogDesc(&Alllevels_Dog_PlayStandAnimation, none);
    own(DogAfterBarkSound::kIndex) = DogDesc(&Alllevels_Dog_EmptySlot, none);
    own(DogPlayBarkSound::kIndex) = DogDesc(&Alllevels_Dog_PlayBarkSound, KvFrameSize<SDogBarkArgs>());
    own(DogRelieveSelf::kIndex) = DogDesc(&Alllevels_Dog_RelieveSelf, KvFrameSize<SDogRelieveLocals>());
    own(DogChooseStateForNeed::kIndex) = DogDesc(&Alllevels_Dog_ChooseStateForNeed, KvFrameSize<SDogNeedLocals>());
    _FUNCTIONCONTROLLER* o = &r->m_aSlots[kDogSlots - kDogFirstOwnSlot];
    o[0] = DogDesc(&Alllevels_Dog_EnterIdle, none);
    // Slots 4 to 8, the five reaction levels, share one function, each through a record of its
    // own.
    for (int i = 1; i <= 5; ++i)
        o[i] = DogDesc(&Alllevels_Dog_React, KvFrameSize<SPcRecordArgs>());
    o[6] = DogDesc(&Alllevels_Dog_ClassifyPerceptionLevel, KvFrameSize<SPcClassifyLevelArgs>());
    o[7] = DogDesc(&Alllevels_Dog_InitializeFollowPath, none);
    o[8] = DogDesc(&Alllevels_Dog_EmptySlot, none);
    for (int i = 0; i < kDogOverrides; ++i)
        r->m_apFunctions[kDogOverrideSlots[i]] = &o[i];
    for (uint32_t slot = kDogFirstOwnSlot; slot < kDogSlots; ++slot)
        r->m_apFunctions[slot] = &own(slot);
}

void DogFillStates(SDogRecords* r)
{
    const SDogStateRow* rows = DogStateRows();
    // Parents must come before their children in the list, because a child's depth is read from
    // its parent's finished record. The root has depth 1, so its children get 2 and their children
    // 3.
    for (int i = 0; i < kDogStates; ++i) {
        const SDogStateRow& row = rows[i];
        SBfState& s = r->m_aStates[i];
        s.m_Run = DogDesc(DogRunOf(i), DogRunFrame(i));
        s.m_Enter = DogDesc(DogEnterOf(i), KvFrameSize<KvNoLocals>());
        s.m_Destroy = DogDesc(DogDestroyOf(i), KvFrameSize<KvNoLocals>());
        _STATECONTROLLER* parent = row.m_iParent < 0 ? &r->m_Root : &r->m_aStates[row.m_iParent].m_State;
        // The function records above are filled for every state, but a state points to one only
        // when its row has the flag. A group state gets a run pointer too, and the handler may be
        // borrowed from the state numbered in m_iMessagesAs.
        s.m_State = {(row.m_nHas & (kDogRun | kDogGroup)) ? &s.m_Run : nullptr,
                     (row.m_nHas & kDogEnter) ? &s.m_Enter : nullptr,
                     (row.m_nHas & kDogDestroy) ? &s.m_Destroy : nullptr,
                     row.m_iMessagesAs < 0 ? nullptr : DogHandlerOf(row.m_iMessagesAs),
                     r->m_apFunctions,
                     static_cast<uint16_t>(parent->m_nDepth + 1),
                     3,
                     kDogSlots,
                     parent,
                     nullptr};
    }
}

int16_t DogAnim(_ScriptState* ctx, const char* path)
{
    return static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), path));
}

bool DogHasValidPathFollower(_ScriptState* ctx)
{
    // The controller is looked up only once it is known to exist, and having one isn't enough: it
    // must also report itself valid.
    if (!BF_NATIVE(Scene__Objecthascontroller)(BfOwnGeom(ctx), "PathFollower"))
        return false;
    const uint32_t follower = BF_NATIVE(Zgeom__Getcontroller)(BfOwnGeom(ctx), "PathFollower");
    return BF_NATIVE(Pathfollower__Ispathfollowervalid)(follower) != 0;
}

// The idle state of both tables: the base's path following with a valid path follower, else the
// needs.
void DogChooseIdleState(_ScriptState* ctx)
{
    SPerceptionconverterVars* pc = PcVars(ctx);
    if (DogHasValidPathFollower(ctx)) {
        // The flag is only ever set here. Root enter clears it before choosing the states, so a
        // dog without a valid follower starts without it.
        BfVars(ctx)->m_lHumanFlags |= kDogHasPatrolPath;
        pc->m_pIdleState = BasefuncInUse() ? &BasefuncInUse()->m_FollowPath.m_State : nullptr;
    } else {
        pc->m_pIdleState = DogState(kDog_NeedsState);
    }
}

// The three milder perception levels share the lower state and the two most serious ones share the
// upper.
void DogSetReactionStates(_ScriptState* ctx, EDogState lower, EDogState upper)
{
    SPerceptionconverterVars* pc = PcVars(ctx);
    pc->m_pInterestingState = DogState(lower);
    pc->m_pStrangeState = DogState(lower);
    pc->m_pSuspiciousState = DogState(lower);
    pc->m_pThreateningState = DogState(upper);
    pc->m_pDangerousState = DogState(upper);
}

}  // namespace

SDogRecords* DogInUse()
{
    return s_pDog;
}

SDogVars* DogVars(_ScriptState* ctx)
{
    return reinterpret_cast<SDogVars*>(ctx->m_pInstanceVars);
}

UDogStateVars* DogStateVars(_ScriptState* ctx)
{
    return reinterpret_cast<UDogStateVars*>(ctx->m_pStateVars);
}

_STATECONTROLLER* DogState(EDogState state)
{
    // Gives null before any records are in use and for a number outside the list, kDogStates
    // included.
    return s_pDog && state >= 0 && state < kDogStates ? &s_pDog->m_aStates[state].m_State : nullptr;
}

const char* DogSlotName(uint32_t slot)
{
    if (slot >= kDogFirstOwnSlot && slot < kDogSlots)
        return kDogOwnSlotNames[slot - kDogFirstOwnSlot];
    for (int i = 0; i < kDogOverrides; ++i) {
        if (kDogOverrideSlots[i] == slot)
            return kDogOverrideNames[i];
    }
    return nullptr;
}

void DogUse(SDogRecords* records, SBasefuncRecords* base)
{
    // Must be stored before the places are filled, since DogState reads it and would otherwise
    // give null for each of them. Passing null records also takes the current ones out of use.
    s_pDog = records;
    if (!records || !base)
        return;
    DogFillSlots(records, base);
    DogFillStates(records);
    KvStateTable(records->m_apPlaces, base->m_apPlaces,
                 {{kBfPlaceUnconscious, DogState(kDog_StopBloodTrailState)},
                  {kBfPlaceDead, DogState(kDog_DieState)},
                  {kDogPlaceEatItem, DogState(kDog_EatItemState)},
                  {kDogPlaceChaseAndBite, DogState(kDog_ChaseAndBiteTargetState)},
                  {kDogPlaceReactToSound, DogState(kDog_ReactToSoundState)},
                  {kDogPlaceState3, DogState(kDog_state3)}});
}

// The base's properties, then 18 bytes: home, food, guard area and its door, and two flag bytes.
void Alllevels_Dog_Imports(_ScriptState* root)
{
    // The reads must keep this order, the base's properties first. They come before the instance
    // check, so the dog's 18 bytes are consumed even when there is nowhere to store them.
    Alllevels_Basefunc_Imports(root);
    uint32_t geoms[4] = {};
    uint8_t attacks = 0;
    uint8_t quiet = 0;
    for (uint32_t& g : geoms)
        ScriptSF::PortScriptInput(&g, 4);
    ScriptSF::PortScriptInput(&attacks, 1);
    ScriptSF::PortScriptInput(&quiet, 1);
    if (!root || !root->m_pInstanceVars)
        return;
    SDogVars* v = DogVars(root);
    // The input order differs from the order of the fields, so each value is assigned by name.
    v->m_rHomeWaypoint = geoms[0];
    v->m_rFoodWaypoint = geoms[1];
    v->m_rGuardArea = geoms[2];
    v->m_rGuardAreaDoor = geoms[3];
    uint32_t& flags = v->m_Base.m_lHumanFlags;
    // Only the lowest bit of the byte counts: 1 sets the flag, while 0 or 2 clears it.
    flags = (attacks & 1) ? (flags | kDogAttacksOnThreat) : (flags & ~kDogAttacksOnThreat);
    flags = (quiet & 1) ? (flags | kDogNeverBarksWhenIdle) : (flags & ~kDogNeverBarksWhenIdle);
}

// A change that is refused (one is already pending) ends the thread; the pending change decides
// where the dog is.
float Alllevels_Dog_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pDog) {
        KVN_SLEEP(-1.0f);
    }
    // The table comes from the context's own class rather than from the dog's records, so a class
    // built on the dog keeps its own slots during root enter.
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(s_pDog->m_RootEnter);
    KVN_CHANGE_STATE(DogState(kDog_state18));
    // Reached only when the change was refused. The callee frame is freed and its pointer and size
    // cleared, so the header doesn't keep a pointer to freed memory.
    ScriptFree(self->m_Header.m_pCallee);
    self->m_Header.m_pCallee = nullptr;
    self->m_Header.m_nCalleeSize = 0;
    return -2.0f;
    KVN_END_RUN();
}

float Alllevels_Dog_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pDog || !BasefuncInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The base's setup comes first, so the dog's own values for the shared fields below are the
    // ones that last.
    KVN_CALL(BasefuncInUse()->m_RootEnter);
    // Checked again because the base's function may wait, and the block is written to right below.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SDogVars* v = DogVars(ctx);
#define KVN_DOG_RESOLVE_(field, path) v->m_nAnim##field = DogAnim(ctx, path);
        // One assignment per list entry; each name must match an m_nAnim field. The idle animation
        // a few lines down needs these already resolved.
        KVN_DOG_ANIMS(KVN_DOG_RESOLVE_)
#undef KVN_DOG_RESOLVE_
        v->m_fNextPatrolChoiceTime = 0.0f;
        v->m_Base.m_lHumanFlags &= ~kDogHasPatrolPath;
        // IsActorInsideArea tests this copy, so it has to be set before the guard decision below.
        v->m_rInsideCheckArea = v->m_rGuardArea;
        v->m_Base.m_hIdleAnim = static_cast<uint32_t>(v->m_nAnimStandDoNothing);
        v->m_lPosture = 0;
        BF_NATIVE(Ztk3Actor__Setactorspecies)(BfOwnGeom(ctx), 1);
    }
    KVN_CALL(*BfSlot<DogSetSoundReactionLevels>(ctx));
    Alllevels_Dog_InitializeNeedTimers(ctx);
    PcVars(ctx)->m_lPerceptionFlags &= ~kPcLookAtPerceived;
    BF_NATIVE(Ztk3Actor__Disableragdollanddieanim)(BfOwnGeom(ctx));
    // A dog becomes a guard only if it has an area and stands inside it at the start. Placed
    // outside its area, it gets the ordinary reactions.
    if (DogVars(ctx)->m_rGuardArea != 0 && Alllevels_Dog_IsActorInsideArea(ctx, BfOwnGeom(ctx))) {
        // The guard defaults go through a slot, so a derived class can replace them; the ordinary
        // ones are a direct call.
        KVN_CALL(*BfSlot<DogChooseDefaultStates>(ctx));
    } else {
        Alllevels_Dog_InitializeDefaultStates(ctx);
    }
    PcVars(ctx)->m_lMoveSet = 3;
    BF_NATIVE(Zactor__Setmoveset)(BfOwnGeom(ctx), 3, 1);
    BF_NATIVE(Zactor__Setcanopendoors)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

// EnterIdle again and again; a pass in which no game time went by yields a frame.
float Alllevels_Dog_state18_run(_ScriptState* ctx)
{
    KVN_BEGIN(float, kBfCallee);
    for (;;) {
        self->m_Locals = PcNow();
        KVN_CALL(*BfSlot<DogEnterIdle>(ctx));
        KVN_CHECK_TIMEOUT();
        // Without this frame an EnterIdle that returns at once would repeat within the same moment
        // of game time.
        if (PcNow() == self->m_Locals) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

bool Alllevels_Dog_IsActorInsideArea(_ScriptState* ctx, uint32_t actor)
{
    float at[3] = {};
    BF_NATIVE(Zgeom__Getposition)(at, actor);
    return BF_NATIVE(Zgeom__Checkworldpointinside)(DogVars(ctx)->m_rInsideCheckArea, at) != 0;
}

bool Alllevels_Dog_GetClosestPositionInPreferredArea(_ScriptState* ctx, uint32_t target)
{
    // The position and direction are written into the guard part of the state variables, which
    // shares its memory with the other states' parts. Call this only while a guard state is
    // active, or another state's values are overwritten.
    SDogGuardVars& g = DogStateVars(ctx)->m_Guard;
    return BF_NATIVE(Zgeom__Getclosestposdirinbox)(BfOwnGeom(ctx), DogVars(ctx)->m_rGuardArea, target, 100.0f,
                                                   g.m_afAreaTargetPosition, g.m_afAreaFaceDirection) != 0;
}

void Alllevels_Dog_InitializeDefaultStates(_ScriptState* ctx)
{
    DogChooseIdleState(ctx);
    // An ordinary dog goes to the sound reaction for the three milder levels and to
    // ReturnToSleepState for the threatening and dangerous ones.
    DogSetReactionStates(ctx, kDog_ReactToSoundState, kDog_ReturnToSleepState);
}

float Alllevels_Dog_ChooseDefaultStates(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    DogChooseIdleState(ctx);
    // Differs from the ordinary defaults only in the reactions; the idle state is chosen the same
    // way, so a guard dog with a valid path follower still patrols.
    DogSetReactionStates(ctx, kDog_GuardAreaState, kDog_GuardAreaPerceivingState);
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Dog_InitializeNeedTimers(_ScriptState* ctx)
{
    static constexpr float kSeconds[4] = {180.0f, 180.0f, 60.0f, 420.0f};
    // Needs are numbered from 1 and the array from 0, so need 3 gets kSeconds[2], 60 seconds.
    for (int need = 1; need <= 4; ++need)
        BF_NATIVE(Ztk3Actor__Setneedtime)(BfOwnGeom(ctx), need, kSeconds[need - 1]);
}

// Replaces the base's path start with a choice of need, made through slot 78 so that a derived
// class can change the choice.
float Alllevels_Dog_InitializeFollowPath(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<DogChooseStateForNeed>(ctx));
    KVN_RETURN();
    KVN_END();
}

// Slots are called without a check for an empty entry, so a slot with nothing to do still needs a
// function that returns. In slot 60 it also replaces what the base would have run.
float Alllevels_Dog_EmptySlot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}
