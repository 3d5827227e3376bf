// The armed civilian's frame: the records in use and what ArmedUse fills in them (states, function
// table, virtual places), Imports, the start (root run and enter, arming, the response states)
// and the small slots: idle with the weapon holstered, holstering before hiding, the pick-up after
// a knock-out.
#include "scripts/library/civilian/armed.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanflight.h"
#include "scripts/library/human/humanslots.h"

#include <cstring>

namespace {

// ArmedUse sets this before it fills anything. It is null until then and again after ArmedUse is
// given null, which is why ArState, ArIsArmed and the root functions test it.
SArmedRecords* s_pArmed = nullptr;

// Paired by position with o[0] to o[4] in ArFillSlots: slot 3 gets EnterIdle, 64
// RecoverFromUnconsciousness, 152 and 153 the holstering, 174 WarnAboutTrespassing. Reordering one
// list without the other puts a function in the wrong slot.
constexpr uint32_t kArOverrideSlots[kArOverrides] = {3, 64, 152, 153, 174};

_FUNCTIONCONTROLLER ArDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// The civilian's table must already be filled, because its pointers are copied as they are and
// slots not replaced here keep running the civilian's descriptors. The copy has to come first, or
// it would undo the overrides.
void ArFillSlots(SArmedRecords* r, SCivilianRecords* civilian)
{
    for (uint32_t i = 0; i < kCvSlots; ++i)
        r->m_apFunctions[i] = civilian->m_apFunctions[i];
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    r->m_aSlots[ArSetThreatAndObjectResponseStates::kIndex - kArFirstOwnSlot] =
        ArDesc(&Alllevels_Armed_SetThreatAndObjectResponseStates, none);
    r->m_aSlots[ArAfterInterestResponse::kIndex - kArFirstOwnSlot] = ArDesc(&Alllevels_Armed_AfterInterestResponse, none);
    // The override descriptors lie in m_aSlots directly behind the class's own, so that array
    // needs room for kArOverrides entries past the kArSlots - kArFirstOwnSlot own ones.
    _FUNCTIONCONTROLLER* o = &r->m_aSlots[kArSlots - kArFirstOwnSlot];
    o[0] = ArDesc(&Alllevels_Armed_EnterIdle, none);
    o[1] = ArDesc(&Alllevels_Armed_RecoverFromUnconsciousness, none);
    o[2] = ArDesc(&Alllevels_Armed_HolsterWeaponBeforeHiding, any);
    o[3] = ArDesc(&Alllevels_Armed_HolsterWeaponBeforeHiding, any);
    o[4] = ArDesc(&Alllevels_Armed_WarnAboutTrespassing, KvFrameSize<SArTrespassArgs>());
    for (int i = 0; i < kArOverrides; ++i)
        r->m_apFunctions[kArOverrideSlots[i]] = &o[i];
    for (uint32_t slot = kArFirstOwnSlot; slot < kArSlots; ++slot)
        r->m_apFunctions[slot] = &r->m_aSlots[slot - kArFirstOwnSlot];
}

void ArFillStates(SArmedRecords* r)
{
    struct SRow {
        ScriptFunction m_pRun, m_pEnter, m_pDestroy;
        uint16_t m_nRunFrame;
    };
    // Rows stand in the order of EArmedState, since ArState uses that value as the index into
    // m_aStates.
    const SRow rows[kArStates] = {
        {&Alllevels_Armed_PickUpDroppedWeaponState_run, nullptr, nullptr, KvFrameSize<SCvRunWord>()},
        {&Alllevels_Armed_FightFromCoverState_run, nullptr, &Alllevels_Armed_FightFromCoverState_destroy,
         KvFrameSize<KvNoLocals>()},
        {&Alllevels_Armed_HolsterAfterCombatState_run, &Alllevels_Armed_HolsterAfterCombatState_enter, nullptr,
         KvFrameSize<KvNoLocals>()},
        {&Alllevels_Armed_InterestResponseState_run, nullptr, nullptr, KvFrameSize<SCvRunWord>()},
    };
    const uint16_t none = KvFrameSize<KvNoLocals>();
    for (int i = 0; i < kArStates; ++i) {
        SBfState& s = r->m_aStates[i];
        s.m_Run = ArDesc(rows[i].m_pRun, rows[i].m_nRunFrame);
        s.m_Enter = rows[i].m_pEnter ? ArDesc(rows[i].m_pEnter, none) : _FUNCTIONCONTROLLER{};
        s.m_Destroy = rows[i].m_pDestroy ? ArDesc(rows[i].m_pDestroy, none) : _FUNCTIONCONTROLLER{};
        // An absent enter or destroy handler is a null pointer here, not a pointer to its empty
        // descriptor. The state points back into the same records (its descriptors, the function
        // table, the root), so the records must not move while in use.
        s.m_State = {&s.m_Run, rows[i].m_pEnter ? &s.m_Enter : nullptr, rows[i].m_pDestroy ? &s.m_Destroy : nullptr,
                     nullptr, r->m_apFunctions, 2, 5, kArSlots, &r->m_Root, nullptr};
    }
}

}  // namespace

SArmedRecords* ArmedInUse()
{
    return s_pArmed;
}

// The cast also holds for a derived class, as long as its variables begin with SArmedVars, the way
// the bartender's do.
SArmedVars* ArVars(_ScriptState* ctx)
{
    return reinterpret_cast<SArmedVars*>(ctx->m_pInstanceVars);
}

// Null when no records are in use or the value is out of range; kArStates itself is already out.
_STATECONTROLLER* ArState(EArmedState state)
{
    return s_pArmed && state >= 0 && state < kArStates ? &s_pArmed->m_aStates[state].m_State : nullptr;
}

const char* ArStateName(int state)
{
    static const char* const kNames[kArStates] = {
#define KVN_ARMED_STATE_NAME_(n) #n,
        KVN_ARMED_STATES(KVN_ARMED_STATE_NAME_)
#undef KVN_ARMED_STATE_NAME_
    };
    return state >= 0 && state < kArStates ? kNames[state] : nullptr;
}

// Follows the base links up from the character's class, so a derived class such as the bartender
// counts as armed. The match is by address against the records in use; a null context or no
// records gives false.
bool ArIsArmed(const _ScriptState* ctx)
{
    for (const _SCRIPTCREATOR* c = ctx && s_pArmed ? ctx->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c == &s_pArmed->m_Class)
            return true;
    }
    return false;
}

void ArmedUse(SArmedRecords* records, SCivilianRecords* civilian)
{
    // Stored before the filling because ArState, used below for the two places, reads it and would
    // otherwise return null or a state of the previous records.
    s_pArmed = records;
    if (!records || !civilian)
        return;
    ArFillSlots(records, civilian);
    ArFillStates(records);
    KvStateTable(records->m_apPlaces, civilian->m_apPlaces,
                 {{kArPlacePickUpDroppedWeapon, ArState(kAr_PickUpDroppedWeaponState)},
                  {kArPlaceFightFromCover, ArState(kAr_FightFromCoverState)}});
}

void Alllevels_Armed_Initialize() {}

// The civilian's properties, then weaponTemplate (4 bytes), one byte whose bit 0 is
// confrontsTrespassers, and combatProfile (4 bytes).
void Alllevels_Armed_Imports(_ScriptState* root)
{
    // Inputs are read in sequence, so the civilian's must be taken before this class's three.
    Alllevels_Civilian_Imports(root);
    uint32_t weapon = 0;
    uint8_t flags = 0;
    int32_t profile = 0;
    ScriptSF::PortScriptInput(&weapon, 4);
    ScriptSF::PortScriptInput(&flags, 1);
    ScriptSF::PortScriptInput(&profile, 4);
    // Tested only after the reads, so the same inputs are consumed whether or not there is a block
    // to store them in.
    if (!root || !root->m_pInstanceVars)
        return;
    SArmedVars* v = ArVars(root);
    v->m_rWeaponTemplate = weapon;
    // Only bit 0 of the byte is taken and the other armed flags stay: a byte of 6 clears the
    // confronting flag, 7 sets it.
    v->m_lArmedFlags = (v->m_lArmedFlags & ~kArConfrontsTrespassers) | (flags & 1u);
    v->m_iCombatProfile = profile;
}

// The start of a character whose most derived class is this one (as the civilian's).
float Alllevels_Armed_root_run(_ScriptState* ctx)
{
    // The enter descriptor is passed only if both sets of records are in use, because root_enter
    // calls into the civilian's.
    return HmRunRoot(ctx, s_pArmed && CivilianInUse() ? &s_pArmed->m_RootEnter : nullptr, CvState(kCv_IdleState));
}

float Alllevels_Armed_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pArmed || !CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    // Tested again after the civilian's enter has run, since everything below reads the instance
    // variables.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // A zero template means an unarmed character: it keeps the response states it has and picks
    // its idle state as a civilian does.
    if (ArVars(ctx)->m_rWeaponTemplate) {
        BF_NATIVE(Ztk3Actor__Setweapontemplate)(BfOwnGeom(ctx), ArVars(ctx)->m_rWeaponTemplate);
        BF_ARGS(SHmWeaponSettingsArgs) = {1, ArVars(ctx)->m_rWeaponTemplate, ArVars(ctx)->m_iCombatProfile};
        KVN_CALL(*BfSlot<HmLoadWeaponSettings>(ctx));
        // A weapon that cannot be holstered is drawn at the start.
        if (!BF_NATIVE(Ztk3Actor__Currentweaponcanbeholstered)(BfOwnGeom(ctx))) {
            BF_ARGS(SHmWaitArgs) = {0};
            KVN_CALL(HumanInUse()->m_DrawWeapon);
        }
        // Called through the slot, so a derived class can put its own response states in place.
        KVN_CALL(*BfSlot<ArSetThreatAndObjectResponseStates>(ctx));
    } else {
        Alllevels_Civilian_ChooseIdleStateFromPathFollower(ctx);
    }
    {
        SArmedVars* v = ArVars(ctx);
        // Applies with or without a weapon: zones must no longer be ignored for a character that
        // is to warn trespassers.
        if (v->m_lArmedFlags & kArConfrontsTrespassers) {
            PcVars(ctx)->m_lPerceptionFlags &= ~kPcIgnoreZones;
            v->m_Civilian.m_nCivilianFlags |= kCvWarnsTrespassers;
        }
        v->m_fTargetQueryRange = 1000.0f;
    }
    KVN_RETURN();
    KVN_END();
}

// Threatening and dangerous perceptions share one state; AfterInterestResponse then leads on to
// fighting from cover.
float Alllevels_Armed_SetThreatAndObjectResponseStates(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pThreateningState = ArState(kAr_InterestResponseState);
    PcVars(ctx)->m_pDangerousState = ArState(kAr_InterestResponseState);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armed_AfterInterestResponse(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CHANGE_STATE(ArState(kAr_FightFromCoverState));
    KVN_RETURN();
    KVN_END();
}

// The civilian's idle entry with the weapon put away before the pockets are emptied.
float Alllevels_Armed_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Without an idle state to go to, nothing is holstered and the alert level stays as it is.
    if (!PcVars(ctx)->m_pIdleState || !s_pArmed) {
        KVN_RETURN();
    }
    KVN_CALL_ANY(s_pArmed->m_HolsterWeaponAndPullItems);
    // Both the stored level and the current alert level go to 0 before the state change, so idle
    // does not begin with an old alert.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

// Holstering goes through the slot, so a derived class's version runs; the pocket step is taken
// straight from the civilian's records and cannot be replaced that way.
float Alllevels_Armed_HolsterWeaponAndPullItems(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmWaitArgs) = {1};
    KVN_CALL(*BfSlot<HmHolsterWeapon>(ctx));
    KVN_CALL_ANY(CivilianInUse()->m_PullItemsFromPockets);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Armed_RecoverFromUnconsciousness(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Names this class's state directly instead of going through m_apPlaces, so a derived class
    // that rebinds the place must also override slot 64 to change what follows a knock-out.
    KVN_CHANGE_STATE(ArState(kAr_PickUpDroppedWeaponState));
    KVN_RETURN();
    KVN_END();
}

// Slots 152 and 153: a character with a weapon holsters it before it hides.
float Alllevels_Armed_HolsterWeaponBeforeHiding(_ScriptState* ctx)
{
    // One function serves two slots, so its frame is sized for SHmAnyArgs although it reads none
    // of the arguments.
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    // Without weapon settings it returns at once and the state stays unchanged.
    if (BfVars(ctx)->m_lBaseFlags & kBfHasWeaponSettings) {
        KVN_CHANGE_STATE(ArState(kAr_HolsterAfterCombatState));
    }
    KVN_RETURN();
    KVN_END();
}
