// The rat's frame: the records in use and what RatUse fills in them (states, function table,
// virtual places), Imports, the start (root run and root enter), its sound levels and the
// converter's state slots it sets.
#include "scripts/library/animals/rat.h"

#include "scripts/library/basefunc/basefuncnatives.h"

namespace {

// One set of records is in use at a time and a later RatUse replaces it. The records belong to the
// caller and must outlive their use here.
SRatRecords* s_pRat = nullptr;

struct SRatStateRow {
    int m_iParent;
    const char* m_pName;
};
// Indexed by ERatState, so the rows must keep the enum's order. A parent of -1 stands for the
// class's root. MoveAwayFromObjectState lies inside ScaredState, so its depth and parent link come
// from there.
constexpr SRatStateRow kRatRows[kRatStates] = {
    {-1, "DeathState"}, {-1, "PatrolState"}, {-1, "RareIdleState"}, {-1, "ScaredState"},
    {kRat_ScaredState, "MoveAwayFromObjectState"},
};

_FUNCTIONCONTROLLER RatDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

// The states' and slots' functions (ratlife.cpp).
float Alllevels_Rat_EnterIdle(_ScriptState* ctx);
float Alllevels_Rat_ReactToInterestingPerception(_ScriptState* ctx);
float Alllevels_Rat_ReactToStrangePerception(_ScriptState* ctx);
float Alllevels_Rat_ReactToSuspiciousPerception(_ScriptState* ctx);
float Alllevels_Rat_ReactToThreateningPerception(_ScriptState* ctx);
float Alllevels_Rat_SelectBehaviorStates(_ScriptState* ctx);
float Alllevels_Rat_WaitForDeath(_ScriptState* ctx);
float Alllevels_Rat_PlayRareIdleAnimation(_ScriptState* ctx);
float Alllevels_Rat_MoveAwayFromObject(_ScriptState* ctx);
float Alllevels_Rat_DeathState_enter(_ScriptState* ctx);
float Alllevels_Rat_DeathState_run(_ScriptState* ctx);
float Alllevels_Rat_PatrolState_run(_ScriptState* ctx);
float Alllevels_Rat_RareIdleState_run(_ScriptState* ctx);
float Alllevels_Rat_ScaredState_run(_ScriptState* ctx);
float Alllevels_Rat_MoveAwayFromObjectState_run(_ScriptState* ctx);
void Alllevels_Rat_DeathState_messages(_ScriptState* ctx, unsigned short id, void* payload);

namespace {

// Lays the rat's functions over a copy of the base's table: 3 to 7 replace the base's, and 71 to
// 74 are new. The copy has to come first, or it would overwrite the replacements.
void RatFillSlots(SRatRecords* r, SBasefuncRecords* base)
{
    // Only pointers are copied, so the descriptors stay in the base's records, which must live as
    // long as the rat's.
    for (uint32_t i = 0; i < kBfSlots; ++i)
        r->m_apFunctions[i] = base->m_apFunctions[i];
    const uint16_t none = KvFrameSize<KvNoLocals>();
    _FUNCTIONCONTROLLER* own = r->m_aSlots;
    // The index is the slot less 71: own[0] is slot 71 and own[3] slot 74, in the order of the
    // KvSlot types in rat.h.
    own[0] = RatDesc(&Alllevels_Rat_SelectBehaviorStates, none);
    own[1] = RatDesc(&Alllevels_Rat_WaitForDeath, none);
    own[2] = RatDesc(&Alllevels_Rat_PlayRareIdleAnimation, none);
    // The frame size must match the argument type of the slot, here SRatObjectArgs, because the
    // callers fill in that type.
    own[3] = RatDesc(&Alllevels_Rat_MoveAwayFromObject, KvFrameSize<SRatObjectArgs>());
    // The replacements lie behind the four new slots in the same array: o[0] is m_aSlots[4] and
    // serves slot 3, o[4] serves slot 7.
    _FUNCTIONCONTROLLER* o = &r->m_aSlots[kRatSlots - kRatFirstOwnSlot];
    o[0] = RatDesc(&Alllevels_Rat_EnterIdle, none);
    o[1] = RatDesc(&Alllevels_Rat_ReactToInterestingPerception, KvFrameSize<SPcRecordArgs>());
    o[2] = RatDesc(&Alllevels_Rat_ReactToStrangePerception, KvFrameSize<SPcRecordArgs>());
    o[3] = RatDesc(&Alllevels_Rat_ReactToSuspiciousPerception, KvFrameSize<SPcRecordArgs>());
    o[4] = RatDesc(&Alllevels_Rat_ReactToThreateningPerception, KvFrameSize<SPcRecordArgs>());
    for (int i = 0; i < kRatOverrides; ++i)
        r->m_apFunctions[3 + i] = &o[i];
    for (uint32_t slot = kRatFirstOwnSlot; slot < kRatSlots; ++slot)
        r->m_apFunctions[slot] = &own[slot - kRatFirstOwnSlot];
}

void RatFillStates(SRatRecords* r)
{
    // Rows follow ERatState, as in kRatRows. A null enter or handler means the state has none.
    const struct {
        ScriptFunction m_pRun;
        ScriptFunction m_pEnter;
        ScriptMessageHandler m_pHandler;
    } fns[kRatStates] = {
        {&Alllevels_Rat_DeathState_run, &Alllevels_Rat_DeathState_enter, &Alllevels_Rat_DeathState_messages},
        {&Alllevels_Rat_PatrolState_run, nullptr, nullptr},
        {&Alllevels_Rat_RareIdleState_run, nullptr, nullptr},
        {&Alllevels_Rat_ScaredState_run, nullptr, nullptr},
        {&Alllevels_Rat_MoveAwayFromObjectState_run, nullptr, nullptr},
    };
    for (int i = 0; i < kRatStates; ++i) {
        SBfState& s = r->m_aStates[i];
        s.m_Run = RatDesc(fns[i].m_pRun, KvFrameSize<SRatRunLocals>());
        // The descriptor is filled even without an enter function, but m_State then gets a null
        // pointer instead of its address.
        s.m_Enter = RatDesc(fns[i].m_pEnter ? fns[i].m_pEnter : &Alllevels_Basefunc_EmptyStateFunction,
                            KvFrameSize<KvNoLocals>());
        s.m_Destroy = RatDesc(&Alllevels_Basefunc_EmptyStateFunction, KvFrameSize<KvNoLocals>());
        // The parent's depth is read just below, so a parent must stand before its children in the
        // enum. With the root at depth 1, ScaredState gets 2 and MoveAwayFromObjectState 3.
        _STATECONTROLLER* parent = kRatRows[i].m_iParent < 0 ? &r->m_Root : &r->m_aStates[kRatRows[i].m_iParent].m_State;
        s.m_State = {&s.m_Run,     fns[i].m_pEnter ? &s.m_Enter : nullptr,
                     nullptr,      fns[i].m_pHandler,
                     r->m_apFunctions, static_cast<uint16_t>(parent->m_nDepth + 1),
                     3,            kRatSlots,
                     parent,       nullptr};
    }
}

}  // namespace

SRatRecords* RatInUse()
{
    return s_pRat;
}

// Another view of the block that the base's variables open. There is no check here, so the context
// and its block must exist.
SRatVars* RatVars(_ScriptState* ctx)
{
    return reinterpret_cast<SRatVars*>(ctx->m_pInstanceVars);
}

// Null before RatUse has run and for a number outside the enum.
_STATECONTROLLER* RatState(ERatState state)
{
    return s_pRat && state >= 0 && state < kRatStates ? &s_pRat->m_aStates[state].m_State : nullptr;
}

const char* RatStateName(int state)
{
    return state >= 0 && state < kRatStates ? kRatRows[state].m_pName : nullptr;
}

void RatUse(SRatRecords* records, SBasefuncRecords* base)
{
    // Set before anything else because RatState, called below for the places, reads it. Null
    // records therefore also take the rat out of use.
    s_pRat = records;
    if (!records || !base)
        return;
    RatFillSlots(records, base);
    RatFillStates(records);
    // The base's dead place leads to the rat's DeathState, and place 7, the rat's own, to
    // RareIdleState.
    KvStateTable(records->m_apPlaces, base->m_apPlaces,
                 {{kBfPlaceDead, RatState(kRat_DeathState)}, {kRatPlaceRareIdle, RatState(kRat_RareIdleState)}});
}

// The base's properties, then patrolWaypoints.
void Alllevels_Rat_Imports(_ScriptState* root)
{
    // Inputs are read in the order of the property list, so the base's must be taken before the
    // waypoint list.
    Alllevels_Basefunc_Imports(root);
    uint32_t list = 0;
    // Read into a local first, so the input is used up even when there is no block to store it in.
    ScriptSF::PortScriptInput(&list, 4);
    if (root && root->m_pInstanceVars)
        RatVars(root)->m_rPatrolWaypoints = list;
}

// The entry, then patrolling; a rat whose states lead back to the root ends.
float Alllevels_Rat_root_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A previous state means the rat has come back to the root rather than just started, so it is
    // terminated instead of being set up twice.
    if (!s_pRat || KvPreviousState(ctx)) {
        KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    }
    // The entry calls through slot 71, which needs the rat's function table in the context.
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    // Has to finish before the patrol starts: it resolves the animations and fills the converter's
    // state slots.
    KVN_CALL(s_pRat->m_RootEnter);
    KVN_CHANGE_STATE(RatState(kRat_PatrolState));
    KVN_END_RUN();
}

float Alllevels_Rat_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pRat || !BasefuncInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(BasefuncInUse()->m_RootEnter);
    // Tested again because the base's entry has run in between and the block is used directly
    // below.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SRatVars* v = RatVars(ctx);
// Expands once for each entry of KVN_RAT_ANIMS: Die with "/Movement/Die" fills m_nAnimDie. A new
// animation thus needs a field of that name in SRatVars.
#define KVN_RAT_RESOLVE_(field, path) v->m_nAnim##field = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(BfOwnGeom(ctx), path));
        KVN_RAT_ANIMS(KVN_RAT_RESOLVE_)
#undef KVN_RAT_RESOLVE_
        v->m_Base.m_lHumanFlags &= ~kRatKilledByHeadShot;
        Alllevels_Rat_InitInterestLevels(ctx);
    }
    // Called through the slot, so the function table in use decides who sets the states.
    KVN_CALL(*BfSlot<RatSelectBehaviorStates>(ctx));
    {
        const uint32_t g = BfOwnGeom(ctx);
        BF_NATIVE(Ztk3Actor__Setactorspecies)(g, 2);
        // Blindness is set twice, as a flag for the converter and in the actor itself, so the two
        // should be changed together.
        PcVars(ctx)->m_lPerceptionFlags |= kPcBlind;
        BF_NATIVE(Ztk3Actor__Disablevision)(g, g);
        BF_NATIVE(Zactor__Setmovepoolweight)(g, 0.0f);
        // The move set is noted in the variables and given to the actor; both must carry the same
        // number.
        PcVars(ctx)->m_lMoveSet = 4;
        BF_NATIVE(Zactor__Setmoveset)(g, 4, 1);
        BF_NATIVE(Zactor__Setcanopendoors)(g, 0);
    }
    KVN_RETURN();
    KVN_END();
}

// Sounds are all a blind rat reacts to at a distance. Together with the states chosen in
// Alllevels_Rat_SelectBehaviorStates, the first list sends it into ScaredState and the second into
// RareIdleState. Kinds in neither list keep the level they had.
void Alllevels_Rat_InitInterestLevels(_ScriptState* ctx)
{
    uint32_t* levels = PcVars(ctx)->m_alSoundLevels;
    // The table starts at HeardShot. A kind below it would wrap around in the unsigned subtraction
    // and write far outside the table.
    auto set = [levels](uint32_t kind, uint32_t level) { levels[kind - HeardShot] = level; };
    for (uint32_t kind : {HeardThroatCut, HeardDeathCry, HeardFootsteps, HeardHelpRequest, HeardBulletImpact, HeardPain,
                          HeardShot, HeardSilencedShot, HeardStrangling})
        set(kind, Threatening);
    for (uint32_t kind : {HeardDistraction, HeardDoor, HeardReload, HeardMoaning})
        set(kind, Strange);
}

// Gives the converter a state for each level from idle to dangerous. Interesting and strange
// perceptions share RareIdleState, and the three stronger levels share ScaredState. The records
// must be in use, since RatState would otherwise put null into all six.
float Alllevels_Rat_SelectBehaviorStates(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        SPerceptionconverterVars* pc = PcVars(ctx);
        pc->m_pIdleState = RatState(kRat_PatrolState);
        pc->m_pInterestingState = RatState(kRat_RareIdleState);
        pc->m_pStrangeState = RatState(kRat_RareIdleState);
        pc->m_pSuspiciousState = RatState(kRat_ScaredState);
        pc->m_pThreateningState = RatState(kRat_ScaredState);
        pc->m_pDangerousState = RatState(kRat_ScaredState);
    }
    KVN_RETURN();
    KVN_END();
}
