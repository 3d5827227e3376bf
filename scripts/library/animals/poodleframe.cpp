// The poodle's frame: the records in use and what PoodleUse fills (states, table, places),
// Imports, the start, the reaction states it takes, the reactions, the setters, and its state
// list with what each state runs.
#include "scripts/library/animals/poodle.h"

#include "script/scriptmsgids.h"
#include "scripts/library/animals/dog.h"
#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// The one record set behind the accessors below, null until PoodleUse sets it. It is shared, so
// nothing that belongs to a single poodle may go in it; that goes in SPoodleVars.
SPoodleRecords* s_pPoodle = nullptr;

_FUNCTIONCONTROLLER PdDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Paired by position with o[0] to o[8] in PoodleUse: slot 3 gets EnterIdle, 4 to 8 get React, 12
// the level classifier, 58 the damage reaction and 60 the empty slot. Reordering one side alone
// puts functions in the wrong slots.
constexpr uint32_t kPdOverrideSlots[kPdOverrides] = {3, 4, 5, 6, 7, 8, 12, 58, 60};

enum : uint8_t { kPdEnter = 1, kPdRun = 2, kPdDestroy = 4 };
struct SPdStateRow {
    // Row number of the parent, or -1 for the root. A parent must stand above its children,
    // because PoodleUse reads the parent's depth while it fills the rows in order.
    int m_iParent;
    // A function whose bit is missing stays a null pointer in the state, even though PoodleUse
    // fills its descriptor.
    uint8_t m_nHas;
    const char* m_pName;
};
// Indexed by EPoodleState, so the rows must keep the order of the enum.
constexpr SPdStateRow kPdRows[kPdStates] = {
    {-1, kPdEnter | kPdRun, "DieState"},
    {-1, kPdEnter | kPdRun, "ChaseTargetState"},
    {kPd_ChaseTargetState, kPdEnter | kPdRun | kPdDestroy, "EatItemState"},
    {kPd_ChaseTargetState, kPdRun, "InspectItemState"},
    {-1, kPdEnter | kPdRun, "StayWithOwnerState"},
    {kPd_StayWithOwnerState, kPdRun | kPdDestroy, "AskToBePickedUpState"},
    {kPd_StayWithOwnerState, kPdRun, "WanderNearOwnerState"},
    {kPd_StayWithOwnerState, kPdRun, "FollowOwnerThroughDoorState"},
    {kPd_StayWithOwnerState, kPdRun, "BegForFoodState"},
    {kPd_StayWithOwnerState, kPdRun, "FollowOwnerState"},
    {kPd_StayWithOwnerState, kPdRun, "RelieveSelfState"},
    {kPd_AskToBePickedUpState, kPdEnter | kPdRun | kPdDestroy, "CarriedByOwnerState"},
    {-1, kPdRun, "AlertBarkState"},
    {-1, kPdEnter | kPdRun, "InvestigateTeskerState"},
    {-1, kPdEnter | kPdRun, "StopBloodTrailState"},
};

// Null means either a level above 5 or a level for which this poodle has no state set; React
// treats both as "do not react".
_STATECONTROLLER* PdStateForLevel(_ScriptState* ctx, uint32_t level)
{
    SPerceptionconverterVars* pc = PcVars(ctx);
    _STATECONTROLLER* const byLevel[6] = {pc->m_pIdleState,       pc->m_pInterestingState, pc->m_pStrangeState,
                                          pc->m_pSuspiciousState, pc->m_pThreateningState, pc->m_pDangerousState};
    return level < 6 ? byLevel[level] : nullptr;
}

}  // namespace

SPoodleRecords* PoodleInUse()
{
    return s_pPoodle;
}
SPoodleVars* PoodleVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPoodleVars*>(ctx->m_pInstanceVars);
}
UPoodleStateVars* PoodleStateVars(_ScriptState* ctx)
{
    return reinterpret_cast<UPoodleStateVars*>(ctx->m_pStateVars);
}
// The pointer leads into the record itself, so it can be compared with ctx->m_pCurrent. It is null
// before PoodleUse and for a number out of range.
_STATECONTROLLER* PoodleState(EPoodleState state)
{
    return s_pPoodle && state >= 0 && state < kPdStates ? &s_pPoodle->m_aStates[state].m_State : nullptr;
}
const char* PoodleStateName(int state)
{
    return state >= 0 && state < kPdStates ? kPdRows[state].m_pName : nullptr;
}

// Expects the base's function table and places, and the depth of r->m_Root, to be filled in
// already. A null r takes the current records out of use.
void PoodleUse(SPoodleRecords* r, SBasefuncRecords* base)
{
    // Has to come first: PoodleState reads it, and the places at the end would otherwise all be
    // null.
    s_pPoodle = r;
    if (!r || !base)
        return;
    // The base's functions go in before the overrides are written; copying them later would undo
    // those.
    for (uint32_t i = 0; i < kBfSlots; ++i)
        r->m_apFunctions[i] = base->m_apFunctions[i];
    auto own = [&](uint32_t slot) -> _FUNCTIONCONTROLLER& { return r->m_aSlots[slot - kPdFirstOwnSlot]; };
    const uint16_t none = KvFrameSize<KvNoLocals>();
    own(PdGetOwner::kIndex) = PdDesc(&Alllevels_Poodle_GetOwner, KvFrameSize<SPdWordArgs>());
    own(PdAfterAlertBark::kIndex) = PdDesc(&Alllevels_Poodle_EmptySlot, none);
    own(PdF73::kIndex) = PdDesc(&Alllevels_Poodle_F73, KvFrameSize<SPdFlagArgs>());
    own(PdSelectBehaviorStates::kIndex) = PdDesc(&Alllevels_Poodle_SelectBehaviorStates, none);
    own(PdF75::kIndex) = PdDesc(&Alllevels_Poodle_F75, none);
    own(PdChooseRandomPositionNearOwner::kIndex) =
        PdDesc(&Alllevels_Poodle_ChooseRandomPositionNearOwner, KvFrameSize<SPdRandomPositionArgs>());
    own(PdReturnToOwnerIfTooFar::kIndex) = PdDesc(&Alllevels_Poodle_ReturnToOwnerIfTooFar, none);
    own(PdPlayPostureAnimation::kIndex) = PdDesc(&Alllevels_Poodle_PlayPostureAnimation, none);
    own(PdPerformPoopingSequence::kIndex) =
        PdDesc(&Alllevels_Poodle_PerformPoopingSequence, KvFrameSize<SPdPoopLocals>());
    own(PdPlayBark::kIndex) = PdDesc(&Alllevels_Poodle_PlayBark, KvFrameSize<SPdBarkArgs>());
    own(PdIsTeskerHoldingFood::kIndex) = PdDesc(&Alllevels_Poodle_IsTeskerHoldingFood, KvFrameSize<SPdWordArgs>());
    own(PdPlayTurnAnimation::kIndex) = PdDesc(&Alllevels_Poodle_PlayTurnAnimation, KvFrameSize<SPdTurnArgs>());
    // The overrides share m_aSlots with the poodle's own slots and start right behind them. React
    // relies on this position.
    _FUNCTIONCONTROLLER* o = &r->m_aSlots[kPdSlots - kPdFirstOwnSlot];
    o[0] = PdDesc(&Alllevels_Poodle_EnterIdle, none);
    // Five descriptors of one function: React tells its level by which of them it was called
    // through, so they must stay next to each other and in level order.
    for (int i = 1; i <= 5; ++i)
        o[i] = PdDesc(&Alllevels_Poodle_React, KvFrameSize<SPcRecordArgs>());
    o[6] = PdDesc(&Alllevels_Poodle_ClassifyPerceptionLevel, KvFrameSize<SPcClassifyLevelArgs>());
    o[7] = PdDesc(&Alllevels_Poodle_ReactToDamageStatus, none);
    o[8] = PdDesc(&Alllevels_Poodle_EmptySlot, none);
    for (int i = 0; i < kPdOverrides; ++i)
        r->m_apFunctions[kPdOverrideSlots[i]] = &o[i];
    for (uint32_t slot = kPdFirstOwnSlot; slot < kPdSlots; ++slot)
        r->m_apFunctions[slot] = &own(slot);
    for (int i = 0; i < kPdStates; ++i) {
        SBfState& s = r->m_aStates[i];
        // One frame size serves the runs of all states, so the locals of any run have to fit into
        // it.
        s.m_Run = PdDesc(PoodleRunOf(i), KvFrameSize<SPdRandomPositionArgs>());
        s.m_Enter = PdDesc(PoodleEnterOf(i), none);
        s.m_Destroy = PdDesc(PoodleDestroyOf(i), none);
        _STATECONTROLLER* parent = kPdRows[i].m_iParent < 0 ? &r->m_Root : &r->m_aStates[kPdRows[i].m_iParent].m_State;
        const uint8_t has = kPdRows[i].m_nHas;
        // All states share the one function table, so an overridden slot is the same in each of
        // them.
        s.m_State = {(has & kPdRun) ? &s.m_Run : nullptr, (has & kPdEnter) ? &s.m_Enter : nullptr,
                     (has & kPdDestroy) ? &s.m_Destroy : nullptr, PoodleHandlerOf(i), r->m_apFunctions,
                     static_cast<uint16_t>(parent->m_nDepth + 1), 3, kPdSlots, parent, nullptr};
    }
    // Being knocked out leads to StopBloodTrailState, which goes on to the dead place, so for a
    // poodle both places end in death.
    KvStateTable(r->m_apPlaces, base->m_apPlaces,
                 {{kBfPlaceUnconscious, PoodleState(kPd_StopBloodTrailState)},
                  {kBfPlaceDead, PoodleState(kPd_DieState)},
                  {kPdPlaceChaseTarget, PoodleState(kPd_ChaseTargetState)},
                  {kPdPlaceAlertBark, PoodleState(kPd_AlertBarkState)}});
}

// The base's properties, then 17 bytes: owner, leash, the investigating byte, list and spot.
void Alllevels_Poodle_Imports(_ScriptState* root)
{
    // The input is read in sequence, so the base has to take its properties before the poodle's.
    Alllevels_Basefunc_Imports(root);
    uint32_t owner = 0, list = 0, spot = 0;
    int32_t leash = 0;
    uint8_t investigates = 0;
    ScriptSF::PortScriptInput(&owner, 4);
    ScriptSF::PortScriptInput(&leash, 4);
    ScriptSF::PortScriptInput(&investigates, 1);
    ScriptSF::PortScriptInput(&list, 4);
    ScriptSF::PortScriptInput(&spot, 4);
    // Checked after the reads, so the 17 bytes are consumed even when there is no instance to
    // store them in.
    if (!root || !root->m_pInstanceVars)
        return;
    SPoodleVars* v = PoodleVars(root);
    v->m_rOwner = owner;
    v->m_iLeashDistance = leash;
    v->m_rDroppingsList = list;
    v->m_rDroppingsSpot = spot;
    uint32_t& flags = v->m_Base.m_lHumanFlags;
    // Bit 0 alone decides: 1 or 3 sets the flag, 0 or 2 clears it, and the other flags stay as
    // they are.
    flags = (investigates & 1) ? (flags | kPdInvestigatesTesker) : (flags & ~kPdInvestigatesTesker);
}

float Alllevels_Poodle_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pPoodle) {
        KVN_SLEEP(-1.0f);
    }
    // Takes the function table of the instance's class before anything is called through a slot,
    // so a derived class's functions are the ones found.
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    KVN_CALL(s_pPoodle->m_RootEnter);
    KVN_CHANGE_STATE(PoodleState(kPd_StayWithOwnerState));
    ScriptFree(self->m_Header.m_pCallee);
    // Cleared along with the freed callee, so the frame keeps no pointer to released memory.
    self->m_Header.m_pCallee = nullptr;
    self->m_Header.m_nCalleeSize = 0;
    return -2.0f;
    KVN_END_RUN();
}

float Alllevels_Poodle_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pPoodle || !BasefuncInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(BasefuncInUse()->m_RootEnter);
    // Tested again because the base's enter has run in between, and everything below writes to the
    // instance.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SPoodleVars* v = PoodleVars(ctx);
#define KVN_PD_RESOLVE_(field, path) \
    v->m_nAnim##field = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), path));
        KVN_POODLE_ANIMS(KVN_PD_RESOLVE_)
#undef KVN_PD_RESOLVE_
        v->m_rTargetFood = 0;
        v->m_lPosture = 0;
        // The index is raised before use, so -1 makes the first dropping number 0.
        v->m_iDroppingsIndex = -1;
        v->m_fLastMoveTime = 0.0f;
        // 0x3F << 1 is 0x7E: bits 1 to 6 are cleared before the start bits go in, and the rest of
        // the word is kept.
        v->m_Base.m_lHumanFlags = (v->m_Base.m_lHumanFlags & ~(0x3Fu << 1)) | kPdStartBits;
        BF_NATIVE(Ztk3Actor__Disableragdollanddieanim)(BfOwnGeom(ctx));
        v->m_Base.m_hIdleAnim = static_cast<uint32_t>(v->m_nAnimWaitLie);
        BF_NATIVE(Ztk3Actor__Setactorspecies)(BfOwnGeom(ctx), 1);
        Alllevels_Dog_SetSoundReactionLevelsNow(ctx);
    }
    // Called through the slot, so a derived class can choose other states for the levels.
    KVN_CALL(*KvOwnSlot<PdSelectBehaviorStates>(ctx).m_pDescriptor);
    {
        static constexpr float kSeconds[4] = {5.0f, 180.0f, 180.0f, 50.0f};
        // Need n takes kSeconds[n - 1]: need 1 gets 5 s, needs 2 and 3 get 180 s, need 4 gets 50
        // s.
        for (int need = 1; need <= 4; ++need)
            BF_NATIVE(Ztk3Actor__Setneedtime)(BfOwnGeom(ctx), need, kSeconds[need - 1]);
    }
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 0.0f);
    PcVars(ctx)->m_lMoveSet = 3;
    BF_NATIVE(Zactor__Setmoveset)(BfOwnGeom(ctx), 3, 1);
    BF_NATIVE(Zactor__Setcanopendoors)(BfOwnGeom(ctx), 0);
    KVN_RETURN();
    KVN_END();
}

// Fills the fields that PdStateForLevel reads: levels 1 to 3 all lead to the chase, 4 and 5 to the
// investigation.
float Alllevels_Poodle_SelectBehaviorStates(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SPerceptionconverterVars* pc = PcVars(ctx);
        pc->m_pIdleState = PoodleState(kPd_StayWithOwnerState);
        pc->m_pInterestingState = pc->m_pStrangeState = pc->m_pSuspiciousState = PoodleState(kPd_ChaseTargetState);
        pc->m_pThreateningState = pc->m_pDangerousState = PoodleState(kPd_InvestigateTeskerState);
    }
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    // Without an idle state the alert level is left alone, and the caller carries on after the
    // call.
    if (!PcVars(ctx)->m_pIdleState) {
        KVN_RETURN();
    }
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_React(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kBfCallee);
    {
        // The distance from the level 1 descriptor gives the level: called through o[4], it is 3,
        // so level 4 and the threatening state. The record passed in plays no part.
        const ptrdiff_t at = self->m_Header.m_pFunction - &s_pPoodle->m_aSlots[kPdSlots - kPdFirstOwnSlot + 1];
        self->m_Locals.m_pRecord = nullptr;
        BF_ARGS(SPcLevelArgs) = {at >= 0 && at < 5 ? static_cast<uint32_t>(at) + 1 : 0u};
    }
    // Comes before PcSetAlertLevel, so a level without a state does not raise the alert either.
    if (!PdStateForLevel(ctx, BF_ARGS(SPcLevelArgs).m_lLevel)) {
        KVN_RETURN();
    }
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    {
        // Worked out again because the argument area was handed to the call in between.
        const ptrdiff_t at = self->m_Header.m_pFunction - &s_pPoodle->m_aSlots[kPdSlots - kPdFirstOwnSlot + 1];
        BF_ARGS(SPcLevelArgs) = {static_cast<uint32_t>(at) + 1};
    }
    KVN_CHANGE_STATE(PdStateForLevel(ctx, BF_ARGS(SPcLevelArgs).m_lLevel));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Poodle_EmptySlot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

// The answer goes back in the function's own frame, where the caller reads m_lWord.
float Alllevels_Poodle_GetOwner(_ScriptState* ctx)
{
    KVN_BEGIN(SPdWordArgs, 0);
    self->m_Locals.m_lWord = PoodleVars(ctx)->m_rOwner;
    KVN_RETURN();
    KVN_END();
}

// Each call also turns the owner's alarm audible again, whichever owner is given.
void Alllevels_Poodle_SetOwner(_ScriptState* ctx, uint32_t owner)
{
    PoodleVars(ctx)->m_rOwner = owner;
    BfVars(ctx)->m_lHumanFlags |= kPdOwnerAlarmAudible;
}

// While this is off, ChangeStateByMaxNeed puts need 3 back to 50 instead of serving it.
void Alllevels_Poodle_SetCanRelieveSelf(_ScriptState* ctx, bool flag)
{
    uint32_t& f = BfVars(ctx)->m_lHumanFlags;
    f = flag ? (f | kPdCanRelieveSelf) : (f & ~kPdCanRelieveSelf);
}

// Any nonzero flag counts as on. PdWanderRun looks at the bit on each pass, so a change takes
// effect at the next one.
float Alllevels_Poodle_F73(_ScriptState* ctx)
{
    KVN_BEGIN(SPdFlagArgs, 0);
    {
        uint32_t& f = BfVars(ctx)->m_lHumanFlags;
        f = self->m_Locals.m_lFlag ? (f | kPdPlaysIdleBehavior) : (f & ~kPdPlaysIdleBehavior);
    }
    KVN_RETURN();
    KVN_END();
}

// Lets message handlers send the poodle to idle through a slot: a refused pick-up and a slip both
// come here.
float Alllevels_Poodle_F75(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<PdEnterIdle>(ctx));
    KVN_RETURN();
    KVN_END();
}
