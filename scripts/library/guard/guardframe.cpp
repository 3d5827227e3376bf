// The guard's frame: the records in use and what GuardUse fills in them (states, function table,
// virtual places, pointer map), Initialize, Imports, the class message handler, the start (root
// run and enter, the default states, the sound levels) and the idle entry.
#include "scripts/library/guard/guard.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanslots.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <iterator>

namespace {

// Set by GuardUse and null until then, so the lookups below test it before they touch a state or
// the class.
SGuardRecords* s_pGuard = nullptr;

// The position in this list is the position of the override's record behind the own slots: slot 3
// has record 0, slot 169 record 11, slot 173 record 14. The count must agree with kGdOverrides,
// since a missing number would be read as slot 0.
constexpr uint32_t kGdOverrideSlots[kGdOverrides] = {3, 64, 72, 73, 125, 127, 128, 130, 135, 136, 164, 169, 170, 172, 173};

_FUNCTIONCONTROLLER GdDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Builds the table in layers: the civilian's pointers first, then the overrides, then the guard's
// own slots. The civilian's table must be filled before this runs, because its pointers are copied
// and its override records are read.
void GdFillSlots(SGuardRecords* r, SCivilianRecords* civilian)
{
    for (uint32_t i = 0; i < kCvSlots; ++i)
        r->m_apFunctions[i] = civilian->m_apFunctions[i];
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    // The slots of the frisk steps, the storage, the bodies and the trespassers are not built yet: they return.
    for (uint32_t slot = kGdFirstOwnSlot; slot < kGdSlots; ++slot)
        r->m_aSlots[slot - kGdFirstOwnSlot] = GdDesc(&Alllevels_Human_ZeroSlot, any);
    r->m_aSlots[GdSetReactionLevels::kIndex - kGdFirstOwnSlot] = GdDesc(&Alllevels_Guard_SetReactionLevels, none);
    // These fills come after the default loop, which would wipe their own slots, and before the
    // overrides, which copy records such as m_ReportDeadBody by value.
    GuardFillAccessSlots(r);
    GuardFillFriskSlots(r);
    GuardFillStorageSlots(r);
    GuardFillWeaponSlots(r);
    GuardFillRearmSlots(r);
    GuardFillApproachSlots(r);
    GuardFillSuitcaseSlots(r);
    GuardFillBodySlots(r);
    GuardFillTrespassSlots(r);
    // The override records lie in the same array, directly after the last own slot, so the array
    // needs room for both groups.
    _FUNCTIONCONTROLLER* o = &r->m_aSlots[kGdSlots - kGdFirstOwnSlot];
    for (int i = 0; i < kGdOverrides; ++i) {
        const uint32_t slot = kGdOverrideSlots[i];
        // An override not built yet keeps the civilian's function.
        o[i] = *civilian->m_apFunctions[slot];
        // Slots with a plain number take the record that one of the fills above left in r; a fill
        // moved below this switch would leave a stale copy here.
        switch (slot) {
        case GdEnterIdle::kIndex: o[i] = GdDesc(&Alllevels_Guard_EnterIdle, none); break;
        case GdRecoverFromUnconsciousness::kIndex:
            o[i] = GdDesc(&Alllevels_Guard_RecoverFromUnconsciousness, none);
            break;
        case GdReactToIntrusion::kIndex: o[i] = GdDesc(&Alllevels_Guard_ReactToIntrusion, none); break;
        case GdReactToPerceivedEvent::kIndex:
            o[i] = GdDesc(&Alllevels_Guard_ReactToPerceivedEvent, KvFrameSize<SCvEventArgs>());
            break;
        case GdSpeakWarningForPerceptionLevel::kIndex:
            o[i] = GdDesc(&Alllevels_Guard_SpeakWarningForPerceptionLevel, KvFrameSize<SCvSuitReasonArgs>());
            break;
        case GdInvestigateDistractionSound::kIndex:
            o[i] = GdDesc(&Alllevels_Guard_InvestigateDistractionSound, none);
            break;
        case 125: o[i] = r->m_HandlePickedUpWeapon; break;
        case 127: o[i] = r->m_ReactToDroppedWeapon; break;
        case 128: o[i] = r->m_HandlePickedUpProjectileWeapon; break;
        case 130: o[i] = r->m_HandleItemPickedUp; break;
        case HmReportDeadBody::kIndex: o[i] = r->m_ReportDeadBody; break;
        case HmReportCorpseVisible::kIndex: o[i] = r->m_ReportCorpseVisible; break;
        case GdReactToVisibleBody::kIndex: o[i] = r->m_ReactToVisibleBody; break;
        default: break;
        }
        // The table now points at the guard's copy, and the civilian's record stays as it was for
        // civilians.
        r->m_apFunctions[slot] = &o[i];
    }
    for (uint32_t slot = kGdFirstOwnSlot; slot < kGdSlots; ++slot)
        r->m_apFunctions[slot] = &r->m_aSlots[slot - kGdFirstOwnSlot];
}

// Each state goes idle (its behaviour is not built yet), except the walk back to the post, which
// is the civilian's, and the frisk's states.
void GdFillStates(SGuardRecords* r, SCivilianRecords* civilian)
{
    // Indexed by state number; -1 hangs the state under the root. Entry 12, for example, sits
    // under the walk to the body, and entry 21 under the notoriety response.
    static constexpr int kParent[kGdStates] = {
        -1, -1, -1, -1, -1, kGd_GetWeaponFromStorageState, -1, -1, -1, -1, -1, -1, kGd_WalkToBodyToBagState, -1, -1,
        -1, -1, kGd_ReactToPerceptionState, kGd_ReactToPerceptionState, kGd_ReactToPerceptionState,
        kGd_ReactToPerceptionState, kGd_NotorietyResponseState};
    for (int i = 0; i < kGdStates; ++i) {
        SGdState& s = r->m_aStates[i];
        s.m_Run = i == kGd_WalkToSuitcasePlaceState
                      ? civilian->m_aStates[kCv_WalkToSuitcasePlaceState].m_Run
                      : GdDesc(&Alllevels_Guard_GoIdle_run, KvFrameSize<KvNoLocals>());
        // The parent's depth is read in the same pass that sets the depths, so a parent must have
        // a lower index than its child. A state under a root of depth 0 gets 1, and its child gets
        // 2.
        _STATECONTROLLER* parent = kParent[i] < 0 ? &r->m_Root : &r->m_aStates[kParent[i]].m_State;
        s.m_State = {&s.m_Run, nullptr, nullptr, nullptr, r->m_apFunctions, static_cast<uint16_t>(parent->m_nDepth + 1),
                     5, kGdSlots, parent, nullptr};
    }
    // The loop above resets the enter, exit and handler pointers, so these fills must follow it to
    // keep what they set.
    GuardFillFriskStates(r);
    GuardFillStorageStates(r);
    GuardFillWeaponStates(r);
    GuardFillRearmStates(r);
    GuardFillSuitcaseStates(r);
    GuardFillBodyStates(r);
    GuardFillSuspiciousStates(r);
    GuardFillThreatStates(r);
}

// The map is a list of three-number entries ended by a 0 in the first place. The guard's map is
// the human's entries, one more entry and a new end mark, so its array needs four places beyond
// the copied ones.
void GdFillPointerMap(SGuardRecords* r, const SHumanRecords* human)
{
    size_t n = 0;
    // Stops at the end mark or where no whole entry is left, so a full array without a mark is not
    // read past its end.
    while (n + 3 <= std::size(human->m_aPointerMap) && human->m_aPointerMap[n] != 0) {
        for (int k = 0; k < 3; ++k)
            r->m_aPointerMap[n + k] = human->m_aPointerMap[n + k];
        n += 3;
    }
    r->m_aPointerMap[n] = 3;  // the two saved idle states, as module offsets
    r->m_aPointerMap[n + 1] = static_cast<uint16_t>(offsetof(SGuardVars, m_pIdleBeforeRearm));
    // The last number is the offset just past the second pointer, taken as 8 bytes wide. If the
    // two pointers lay at 400 and 408, the entry would read 3, 400, 416. Offsets must fit in 16
    // bits, or the cast cuts them.
    r->m_aPointerMap[n + 2] = static_cast<uint16_t>(offsetof(SGuardVars, m_pIdleBeforeTask) + 8);
    r->m_aPointerMap[n + 3] = 0;
}

bool GdStoredLevelBelow(_ScriptState* ctx, uint32_t level)
{
    return PcVars(ctx)->m_StoredPerception.m_lLevel < level;
}

uint32_t GdRef(const void* payload, size_t at)
{
    // Copied bytewise, because the payload need not be aligned. The caller answers for there being
    // four bytes at that place.
    uint32_t r = 0;
    std::memcpy(&r, static_cast<const uint8_t*>(payload) + at, 4);
    return r;
}

}  // namespace

SGuardRecords* GuardInUse()
{
    return s_pGuard;
}

// Neither the class nor the pointer is checked: the context must be a guard's, with its variables
// in place. GdIsGuard answers for the class when that is in doubt.
SGuardVars* GdVars(_ScriptState* ctx)
{
    return reinterpret_cast<SGuardVars*>(ctx->m_pInstanceVars);
}

// Gives null before GuardUse has set the records and for a number outside the enum's range, so
// callers with a computed state must expect null.
_STATECONTROLLER* GdState(EGuardState state)
{
    return s_pGuard && state >= 0 && state < kGdStates ? &s_pGuard->m_aStates[state].m_State : nullptr;
}

const char* GdStateName(int state)
{
    static const char* const kNames[kGdStates] = {
#define KVN_GUARD_STATE_NAME_(n) #n,
        KVN_GUARD_STATES(KVN_GUARD_STATE_NAME_)
#undef KVN_GUARD_STATE_NAME_
    };
    return state >= 0 && state < kGdStates ? kNames[state] : nullptr;
}

// Places below kCvPlaces are answered by the civilian's lookup for whatever class the context has;
// the guard's further places exist for guards alone and give null otherwise.
_STATECONTROLLER* GdPlace(const _ScriptState* ctx, uint32_t place)
{
    if (place < kCvPlaces)
        return CvPlace(ctx, place);
    if (place >= kGdPlaces || !GdIsGuard(ctx))
        return nullptr;
    // The most derived class with a state table decides. A class built on the guard can so put its
    // own state in a place, but its table must then reach up to kGdPlaces.
    for (const _SCRIPTCREATOR* c = ctx->m_pClass; c; c = c->m_pBase) {
        if (c->m_ppStates)
            return c->m_ppStates[place];
    }
    return nullptr;
}

// Walks up the base classes and compares addresses, so classes derived from the guard count too. A
// null context or missing records give false.
bool GdIsGuard(const _ScriptState* ctx)
{
    for (const _SCRIPTCREATOR* c = ctx && s_pGuard ? ctx->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c == &s_pGuard->m_Class)
            return true;
    }
    return false;
}

bool GdInvestigatesDistraction(uint32_t difficulty, int32_t profile)
{
    // As an unsigned number a negative profile becomes huge: -1 fails each comparison below and
    // passes at difficulty 0 alone. Profile 2 investigates at difficulty 1 but no longer at 2.
    const uint32_t p = static_cast<uint32_t>(profile);
    switch (difficulty) {
    case 0: return true;
    case 1: return p < 3;
    case 2: return p < 2;
    case 3: return p == 0;
    default: return false;
    }
}

int GdStartRounds(float r)
{
    // (a draw outside [0, 1) or no number at all still loads one to three rounds)
    const float rounds = 2.0f * r + 1.5f;
    // The bounds are tested before the cast, since converting a float that does not fit an int is
    // undefined. With a NaN both comparisons fail and the answer is 1.
    return rounds >= 3.0f ? 3 : (rounds > 1.0f ? static_cast<int>(rounds) : 1);
}

// Puts the records in use and fills them from the civilian's and the human's, which must be ready
// by then. A null first argument takes the guard out of use.
void GuardUse(SGuardRecords* records, SCivilianRecords* civilian, SHumanRecords* human)
{
    // Set ahead of the filling, because GdState, used for the places below, gives null without it.
    s_pGuard = records;
    if (!records || !civilian || !human)
        return;
    GdFillSlots(records, civilian);
    GdFillStates(records, civilian);
    GdFillPointerMap(records, human);
    KvStateTable(records->m_apPlaces, civilian->m_apPlaces,
                 {{kCvPlaceKeyholeReaction, GdState(kGd_KeyholeReactionState)},
                  {kGdPlaceWalkToBodyToBag, GdState(kGd_WalkToBodyToBagState)},
                  {kGdPlaceDeliverItemToStorage, GdState(kGd_DeliverItemToStorageState)},
                  {kGdPlaceStoreHeldWeapon, GdState(kGd_StoreHeldWeaponState)},
                  {kGdPlaceWalkToSuitcasePlace, GdState(kGd_WalkToSuitcasePlaceState)},
                  {kGdPlaceNotorietyResponse, GdState(kGd_NotorietyResponseState)},
                  {kGdPlaceFriskSearch, GdState(kGd_FriskSearchState)},
                  {kGdPlaceFriskTesker, GdState(kGd_FriskTeskerState)}});
}

// Puts the statics that all guards share back to their initial values, among them the body and
// trespass tokens, so that no token from before still names an actor.
void Alllevels_Guard_Initialize()
{
    if (s_pGuard)
        s_pGuard->m_Statics = {};
}

// The civilian's properties, then weaponTemplate, combatProfile, guardRadioChannel, quartersGeom
// (4 bytes each) and two bytes whose bit 0 become usesQuarters and weaponAlwaysDrawn.
void Alllevels_Guard_Imports(_ScriptState* root)
{
    // The civilian's part comes first in the input, so this call must stay ahead of the guard's
    // own reads.
    Alllevels_Civilian_Imports(root);
    uint32_t words[4] = {};
    uint8_t bytes[2] = {};
    for (uint32_t& w : words)
        ScriptSF::PortScriptInput(&w, 4);
    ScriptSF::PortScriptInput(&bytes[0], 1);
    ScriptSF::PortScriptInput(&bytes[1], 1);
    // Tested only after the reads, so the guard's part of the input is taken even when there is
    // nowhere to store it.
    if (!root || !root->m_pInstanceVars)
        return;
    SGuardVars* v = GdVars(root);
    v->m_rWeaponTemplate = words[0];
    // The bits are copied unchanged into the signed fields, so a channel word with all bits set
    // arrives as -1, which the root's enter takes as no channel.
    std::memcpy(&v->m_iCombatProfile, &words[1], 4);
    std::memcpy(&v->m_iGuardRadioChannel, &words[2], 4);
    v->m_rQuartersGeom = words[3];
    // Bit 0 alone counts in both bytes: 1 and 3 give 1 | 2 = 3, while a byte of 2 gives nothing.
    // The other guard flags are kept.
    v->m_lGuardFlags = (v->m_lGuardFlags & ~(kGdUsesQuarters | kGdWeaponAlwaysDrawn)) | (bytes[0] & 1u) |
                       ((bytes[1] & 1u) << 1);
}

// Turns engine messages into perceptions, state changes or queued calls. A case that returns has
// used up its message; a perception and unknown messages go on to the class. Without a payload
// nothing is read, and the message goes straight on.
void Alllevels_Guard_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx || !ctx->m_pInstanceVars || !s_pGuard || !payload) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SGuardVars* v = GdVars(ctx);
    SPerceptionconverterVars* pc = PcVars(ctx);
    switch (id) {
    case kScriptMsg_gqcoffertask: {
        // A task is taken only by a quarters guard standing in its idle state; at other times the
        // message is dropped and the controller is not told of an acceptance.
        if (ctx->m_pCurrent != pc->m_pIdleState || !pc->m_pIdleState || !(v->m_lGuardFlags & kGdUsesQuarters))
            return;
        ScriptTask task{};
        std::memcpy(&task, payload, sizeof task);
        BF_NATIVE(Guardquartercontroller__Accepttask)(v->m_rQuarterController, task);
        // The idle state is read after this call, so if the task has put another one in its place,
        // that one is entered.
        if (GdStartQuartersTask(ctx, static_cast<int32_t>(task.m_lFirst), task.m_lSecond))
            KvHandlerChangeState(ctx, pc->m_pIdleState);
        return;
    }
    case kScriptMsg_initiatefrisk:
        // A second request during a frisk is dropped. Otherwise the message comes back as a
        // FriskInitiated record, which the dispatch answers with the suitcase check.
        if (!(v->m_lGuardFlags & kGdFriskInProgress))
            Alllevels_Basefunc_SendPerceptionNow(ctx, GdRef(payload, 0), 0, Suspicious, FriskInitiated);
        return;
    case kScriptMsg_accessdenied:
        Alllevels_Basefunc_SendPerceptionNow(ctx, GdRef(payload, 0), 0, Suspicious, AccessDenied);
        return;
    case kScriptMsg_invalidclothdenymsg:
        Alllevels_Basefunc_SendPerceptionNow(ctx, GdRef(payload, 0), 0, Suspicious, InvalidClothDenied);
        return;
    case kScriptMsg_accessgranted:
        // A guard whose stored perception is at level 2 or above has more urgent business, and the
        // grant is dropped.
        if (GdStoredLevelBelow(ctx, 2)) {
            v->m_rGrantedActor = GdRef(payload, 0);
            // The payload is the actor's four bytes followed by one flag byte, of which bit 0 is
            // used.
            const uint8_t flag = static_cast<const uint8_t*>(payload)[4];
            v->m_lGuardFlags = (v->m_lGuardFlags & ~kGdAccessGrantFlag) | ((flag & 1u) ? kGdAccessGrantFlag : 0u);
            if (_STATECONTROLLER* frisk = GdPlace(ctx, kGdPlaceFriskTesker))
                KvHandlerChangeState(ctx, frisk);
        }
        return;
    case kScriptMsg_perception: {
        // The visitor seen carrying a suitcase the frisk box took from him is turned on.
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        // 0 stands for no player known, and is ruled out below so that a record without a source
        // is not mistaken for his.
        const uint32_t player = PerceptionconverterInUse() ? PcStatics().m_rTesker : 0;
        if (player != 0 && r.m_rSource == player && PerceptionIsVisual(r.m_lKind)) {
            const uint32_t box = BF_NATIVE(Silevelcontrol__Getguardsfriskbox)(BfOwnGeom(ctx));
            _FUNCTIONCONTROLLER* turnOn = BfSlot<HmMakeActorVisible>(ctx);
            if (turnOn && box != 0 && BF_NATIVE(Friskbox__Isteskercarryingconfsuitcase)(box)) {
                // A message handler cannot wait for a script function as the states do, so the
                // call is queued. The record itself still goes on to the class afterwards.
                KvHandlerArgs<SHmActorArgs> call(KvFunctionOf<SHmActorArgs>{turnOn});
                call->m_rActor = player;
                call.Queue(ctx);
            }
        }
        break;
    }
    default: break;
    }
    KvPassToClass(ctx, id, payload);
}

float Alllevels_Guard_root_run(_ScriptState* ctx)
{
    // Without the guard's or the civilian's records no enter function is handed over.
    return HmRunRoot(ctx, s_pGuard && CivilianInUse() ? &s_pGuard->m_RootEnter : nullptr, CvState(kCv_IdleState));
}

// Prepares a guard in a fixed order: the civilian's start, the guard's variables, the weapon, the
// radio, the default states, the reaction levels, and last the quarters. A guard without a weapon
// template or quarters controller leaves after the second step.
float Alllevels_Guard_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pGuard || !CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    KVN_CALL(CivilianInUse()->m_RootEnter);
    // Tested again, because the civilian's start may take several frames and the variables may be
    // gone when it returns.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SGuardVars* v = GdVars(ctx);
        v->m_rSuitcaseAtFriskStart = 0;
        v->m_rSuitcaseToCheck = 0;
        v->m_cFriskWarningCount = 0;
        v->m_rCarriedItem = 0;
        v->m_pIdleBeforeRearm = nullptr;
        v->m_pIdleBeforeTask = nullptr;
        v->m_rGrantedActor = 0;
        // Lies three seconds before time 0, so a warning is not held back at the start by one that
        // was never given.
        v->m_fLastFriskWarningTime = -3.0f;
        v->m_cDenyAccessCount = 1;
        v->m_cClothDenyCount = 1;
        // The imported options and kGdLoadedBit7 survive; the remaining bits, a frisk in progress
        // among them, are cleared before the two starting flags are set.
        v->m_lGuardFlags = (v->m_lGuardFlags & (kGdUsesQuarters | kGdWeaponAlwaysDrawn | kGdLoadedBit7)) |
                           kGdAccessGrantFlag | kGdLockpickSearchPending;
        v->m_rQuarterController = BF_NATIVE(Zgeom__Getcontroller)(v->m_rQuartersGeom, "ZGuardQuarterController");
        if (!v->m_rWeaponTemplate || !v->m_rQuarterController) {
            // This branch is reached with one of the two missing. If the controller is there, the
            // template is not, and the pace is one second; without a controller it is a single
            // frame.
            BfVars(ctx)->m_pDragPace = v->m_rQuarterController
                                           ? &BasefuncInUse()->m_aSlots[BfWaitOneSecond::kIndex - kPcSlots]
                                           : &s_pGuard->m_YieldOneFrame;
        }
    }
    if (!GdVars(ctx)->m_rWeaponTemplate || !GdVars(ctx)->m_rQuarterController) {
        // Such a guard gets no weapon, radio channel, default states or reaction levels from this
        // function.
        KVN_CHANGE_STATE(&BasefuncInUse()->m_DragAmbient.m_State);
        KVN_RETURN();
    }
    BF_NATIVE(Ztk3Actor__Setweapontemplate)(BfOwnGeom(ctx), GdVars(ctx)->m_rWeaponTemplate);
    BF_ARGS(SHmWeaponSettingsArgs) = {1, GdVars(ctx)->m_rWeaponTemplate, GdVars(ctx)->m_iCombatProfile};
    KVN_CALL(*BfSlot<HmLoadWeaponSettings>(ctx));
    // Follows the loading of the settings, so the drawn count of one to three rounds is the one
    // that stays in the weapon.
    if (GdVars(ctx)->m_iCombatProfile == 0)
        BF_NATIVE(Ztk3Actor__Setammoinweapon)(BfOwnGeom(ctx), GdStartRounds(BF_NATIVE(Engine__Random)()));
    // A weapon that cannot be holstered has to be in the hand from the start, just like one that
    // is set to be drawn.
    if (!BF_NATIVE(Ztk3Actor__Currentweaponcanbeholstered)(BfOwnGeom(ctx)) ||
        (GdVars(ctx)->m_lGuardFlags & kGdWeaponAlwaysDrawn)) {
        BF_ARGS(SHmWaitArgs) = {0};
        KVN_CALL(HumanInUse()->m_DrawWeapon);
    }
    if (GdVars(ctx)->m_iGuardRadioChannel != -1) {
        BF_ARGS(SHmChannelArgs) = {GdVars(ctx)->m_iGuardRadioChannel};
        KVN_CALL(*BfSlot<HmRegisterRadioChannel>(ctx));
    }
    Alllevels_Guard_ChooseDefaultStates(ctx);
    // Called through the slot, so a class derived from the guard can bring its own levels.
    KVN_CALL(*BfSlot<GdSetReactionLevels>(ctx));
    {
        SGuardVars* v = GdVars(ctx);
        uint32_t& pf = PcVars(ctx)->m_lPerceptionFlags;
        pf &= ~kPcIgnoreZones;
        BF_NATIVE(Ztk3Actor__Setignoredisguise)(BfOwnGeom(ctx), 0);
        v->m_Civilian.m_nCivilianFlags |= kCvWeaponPickupOption;
        pf &= ~(1u << 8);
        if (v->m_rQuarterController && v->m_rQuartersGeom && (v->m_lGuardFlags & kGdUsesQuarters)) {
            BF_NATIVE(Guardquartercontroller__Initializeweaponstorage)(v->m_rQuarterController, v->m_rWeaponTemplate);
            // With bit 6 set, ReactToVisibleBody refuses to bag, so clearing it here is what lets
            // a quarters guard take bodies away.
            pf &= ~(1u << 6);
            BF_NATIVE(Guardquartercontroller__Registeractor)(v->m_rQuarterController, BfOwnGeom(ctx));
        }
        // Comes after the registration on purpose of order: a guard at a frisk box stays
        // registered and may still bag bodies, but without this flag it no longer accepts quarters
        // tasks.
        if (BF_NATIVE(Silevelcontrol__Getguardsfriskbox)(BfOwnGeom(ctx)) != 0)
            v->m_lGuardFlags &= ~kGdUsesQuarters;
    }
    KVN_RETURN();
    KVN_END();
}

// The civilian's choice of the idle state by the path follower, with the guard's walk back to its
// post in place of the civilian's and the guard's reaction states.
void Alllevels_Guard_ChooseDefaultStates(_ScriptState* ctx)
{
    Alllevels_Civilian_ChooseIdleStateFromPathFollower(ctx);
    SPerceptionconverterVars* pc = PcVars(ctx);
    // Just the walk to the suitcase place is exchanged; another idle state the civilian's choice
    // made, such as one on a path, is kept.
    if (pc->m_pIdleState == CvState(kCv_WalkToSuitcasePlaceState))
        pc->m_pIdleState = GdState(kGd_WalkToSuitcasePlaceState);
    // The three reaction states are overwritten on each call, so a caller that wants to keep
    // changed ones must save them first, as GdSavedIdle does.
    pc->m_pSuspiciousState = GdState(kGd_ReactToPerceptionState);
    pc->m_pThreateningState = GdState(kGd_NotorietyResponseState);
    pc->m_pDangerousState = GdState(kGd_UseObjectState);
}

// Checks a saved state pointer before it is used again. It is compared by address with the known
// states and not followed, so a stale value does no harm here. Null comes back as null, and
// without guard records the pointer is returned unchecked.
_STATECONTROLLER* GdSavedIdle(_ScriptState* ctx, _STATECONTROLLER* saved)
{
    if (!saved || !s_pGuard)
        return saved;
    for (const SGdState& s : s_pGuard->m_aStates) {
        if (saved == &s.m_State)
            return saved;
    }
    if (const SCivilianRecords* c = CivilianInUse()) {
        for (const SBfState& s : c->m_aStates) {
            if (saved == &s.m_State)
                return saved;
        }
    }
    if (const SHumanRecords* h = HumanInUse()) {
        for (const SBfState& s : h->m_aStates) {
            if (saved == &s.m_State)
                return saved;
        }
    }
    if (BasefuncInUse() && saved == &BasefuncInUse()->m_FollowPath.m_State)
        return saved;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: guard %u saved an idle state that is no state; its start's is taken",
                BfOwnGeom(ctx));
    // The start's choice, the other reaction states kept.
    SPerceptionconverterVars* pc = PcVars(ctx);
    // The choice below writes the idle and the reaction states. The whole block is put back
    // afterwards, the idle state included, so the caller gets the answer as the return value and
    // has to store it.
    const SPerceptionconverterVars kept = *pc;
    Alllevels_Guard_ChooseDefaultStates(ctx);
    _STATECONTROLLER* const idle = pc->m_pIdleState;
    *pc = kept;
    return idle;
}

float Alllevels_Guard_SetReactionLevels(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        uint32_t* levels = PcVars(ctx)->m_alSoundLevels;
        // The array starts at HeardShot, which has index 0, so a kind must not lie below it. Kinds
        // not named here keep the level they had.
        levels[HeardThroatCut - HeardShot] = 3;
        levels[HeardShot - HeardShot] = 4;
        levels[HeardSilencedShot - HeardShot] = 3;
        levels[HeardStrangling - HeardShot] = 3;
    }
    KVN_RETURN();
    KVN_END();
}

// An unarmed guard fetches a weapon first.
float Alllevels_Guard_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // Without an idle state there is nowhere to go, and the function returns with the level and
    // the weapon untouched. Callers must be ready for that return.
    if (!PcVars(ctx)->m_pIdleState) {
        KVN_RETURN();
    }
    KVN_CALL_ANY(s_pGuard->m_GetWeaponFromStorage);
    // Cleared before the idle state starts; a leftover level of 2 or more would make the guard
    // ignore a granted access.
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_RecoverFromUnconsciousness(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A guard that wakes goes to the weapon storage state and not directly to idle.
    KVN_CHANGE_STATE(GdState(kGd_GetWeaponFromStorageState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_ReactToIntrusion(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), 48, 0);
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_SpeakWarningForPerceptionLevel(_ScriptState* ctx)
{
    // The arguments are not read here, but the slot's callers pass them, so the frame must have
    // their layout and the size given in GdFillSlots.
    KVN_BEGIN(SCvSuitReasonArgs, kBfCallee);
    KVN_CHANGE_STATE(GdState(kGd_SoundResponseState));
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Guard_InvestigateDistractionSound(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // A guard that does not investigate returns without any reaction, and its state stays as it
    // is.
    if (!GdInvestigatesDistraction(PerceptionconverterInUse()->m_Statics.m_lDifficultyLevel,
                                   GdVars(ctx)->m_iCombatProfile)) {
        KVN_RETURN();
    }
    // Taken from the civilian's records, because the guard's own slot leads back to this function.
    KVN_CALL(CivilianInUse()->m_aSlots[CvInvestigateDistractionSound::kIndex - kCvFirstOwnSlot]);
    KVN_RETURN();
    KVN_END();
}

// Serves as the drag pace of a guard without a quarters controller: the caller gets control back
// on the next frame, so a loop around it cannot spin within one.
float Alllevels_Guard_YieldOneFrame(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_SLEEP(kBfWaitFrame);
    KVN_RETURN();
    KVN_END();
}

// The least form of the states whose behaviour is not built yet: the guard goes idle.
float Alllevels_Guard_GoIdle_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<GdEnterIdle>(ctx));
    // Reached when EnterIdle returns without a change of state, as it does when no idle state is
    // set; the run then sleeps here.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}
