// The civilian's frame: the records in use and what CivilianUse fills in them (states, function
// table, virtual places), Initialize, Imports and the message filter,
// the start (root run and enter, the idle choice), the idle routine, the level dispatch and the
// small hooks.
#include "scripts/library/civilian/civilian.h"

#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilianstates.h"
#include "scripts/library/human/humanslots.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Null until CivilianUse sets it. The functions below reach the class, state and slot records
// through this one pointer, and nothing here frees what it points to.
SCivilianRecords* s_pCivilian = nullptr;

// Indexed by slot minus kCvFirstOwnSlot, so the order of the names is the order of the slot
// numbers. A name put in the middle shifts the ones behind it to the wrong slot.
const char* const kCvOwnSlotNames[kCvSlots - kCvFirstOwnSlot] = {
    "SpeakWarning",
    "SpeakSuspiciousTeskerBehavior",
    "SpeakThreateningTeskerBehavior",
    "ReactToIntrusion",
    "SpeakStandDown",
    "SpeakTrespassWarning",
    "ReactToBodyFound",
    "ShouldReactToVisibleWeapon",
    "ReactToPerceivedEvent",
    "ReactToVisibleBody",
    "RespondToSuspiciousSound",
    "SpeakWarningForPerceptionLevel",
    "InvestigateDistractionSound",
    "WarnAboutTrespassing",
    "F175",
    "ReactToInterestingNotoriety",
    "ReactToPerceivedThreat",
    "PlayHandGesture",
    "ReactToPoster",
    "RespondToNotoriety",
};
// Entry i belongs to the descriptor o[i] in CvFillSlots: 3 is EnterIdle, 4 to 8 are React, 134 is
// SpeakSeeCorpse and 154 is F154. Both lists must change together.
constexpr uint32_t kCvOverrideSlots[kCvOverrides] = {3, 4, 5, 6, 7, 8, 134, 154};

// A pocket item is tried this many times before the civilian gives it up.
constexpr int kCvPocketTries = 50;

_FUNCTIONCONTROLLER CvDesc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

// Builds the function table in layers: the human's entries first, then the overrides among them,
// then the civilian's own slots. The descriptors live in m_aSlots and the table holds only
// pointers to them, so the records must outlive the table's use.
void CvFillSlots(SCivilianRecords* r, SHumanRecords* human)
{
    // Must come before the overrides are written further down, or the copy would put the human's
    // entries back over them.
    for (uint32_t i = 0; i < kHmSlots; ++i)
        r->m_apFunctions[i] = human->m_apFunctions[i];
    auto own = [&](uint32_t slot) -> _FUNCTIONCONTROLLER& { return r->m_aSlots[slot - kCvFirstOwnSlot]; };
    const uint16_t none = KvFrameSize<KvNoLocals>();
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    // Each own slot gets a callable default first, so a slot added to the range without a line
    // below still points at code and not at an empty descriptor.
    for (uint32_t slot = kCvFirstOwnSlot; slot < kCvSlots; ++slot)
        own(slot) = CvDesc(&Alllevels_Human_ZeroSlot, any);
    own(CvSpeakWarning::kIndex) = CvDesc(&Alllevels_Civilian_SpeakWarning, KvFrameSize<SCvLevelArgs>());
    own(CvReactToIntrusion::kIndex) = CvDesc(&Alllevels_Civilian_EmptySlot, none);
    own(CvSpeakStandDown::kIndex) = CvDesc(&Alllevels_Civilian_SpeakStandDown, KvFrameSize<SCvLevelArgs>());
    own(CvReactToBodyFound::kIndex) = CvDesc(&Alllevels_Civilian_ReactToBodyFound, KvFrameSize<SCvBodyFoundArgs>());
    own(CvShouldReactToVisibleWeapon::kIndex) = CvDesc(&Alllevels_Civilian_TrueSlot, KvFrameSize<SHmResultArgs>());
    own(CvReactToPerceivedEvent::kIndex) =
        CvDesc(&Alllevels_Civilian_ReactToPerceivedEvent, KvFrameSize<SCvEventArgs>());
    // The body is empty, but the frame size is still that of the slot's arguments, because callers
    // fill them in before the call.
    own(CvReactToVisibleBody::kIndex) = CvDesc(&Alllevels_Civilian_EmptySlot, KvFrameSize<SCvGeomArgs>());
    own(CvRespondToSuspiciousSound::kIndex) =
        CvDesc(&Alllevels_Civilian_RespondToSuspiciousSound, KvFrameSize<SCvSuitReasonArgs>());
    own(CvSpeakWarningForPerceptionLevel::kIndex) =
        CvDesc(&Alllevels_Civilian_SpeakWarningForPerceptionLevel, KvFrameSize<SCvSuitReasonArgs>());
    own(CvInvestigateDistractionSound::kIndex) = CvDesc(&Alllevels_Civilian_InvestigateDistractionSound, none);
    own(CvF175::kIndex) = CvDesc(&Alllevels_Civilian_EmptySlot, none);
    own(CvReactToInterestingNotoriety::kIndex) = CvDesc(&Alllevels_Civilian_ReactToInterestingNotoriety, none);
    own(CvPlayHandGesture::kIndex) = CvDesc(&Alllevels_Civilian_PlayHandGesture, KvFrameSize<SHmResultArgs>());
    own(CvSpeakSuspiciousTeskerBehavior::kIndex) = CvDesc(&Alllevels_Civilian_SpeakSuspiciousTeskerBehavior, any);
    own(CvSpeakThreateningTeskerBehavior::kIndex) = CvDesc(&Alllevels_Civilian_SpeakThreateningTeskerBehavior, any);
    own(CvSpeakTrespassWarning::kIndex) =
        CvDesc(&Alllevels_Civilian_SpeakTrespassWarning, KvFrameSize<SCvWarningArgs>());
    own(CvWarnAboutTrespassing::kIndex) =
        CvDesc(&Alllevels_Civilian_WarnAboutTrespassing, KvFrameSize<SCvTrespassArgs>());
    own(CvReactToPerceivedThreat::kIndex) =
        CvDesc(&Alllevels_Civilian_ReactToPerceivedThreat, KvFrameSize<SCvRecordArgs>());
    own(CvReactToPoster::kIndex) = CvDesc(&Alllevels_Civilian_ReactToPoster, KvFrameSize<SCvPosterArgs>());
    own(CvRespondToNotoriety::kIndex) = CvDesc(&Alllevels_Civilian_RespondToNotoriety, none);
    // The override descriptors are stored directly behind the own slots in the same array.
    // CvReactionSlot relies on this layout.
    _FUNCTIONCONTROLLER* o = &r->m_aSlots[kCvSlots - kCvFirstOwnSlot];
    o[0] = CvDesc(&Alllevels_Civilian_EnterIdle, none);
    // The five slots share one function but need a descriptor each, side by side: React finds out
    // which slot it runs for from the descriptor's address alone.
    for (int i = 1; i <= 5; ++i)
        o[i] = CvDesc(&Alllevels_Civilian_React, KvFrameSize<SPcRecordArgs>());
    o[6] = CvDesc(&Alllevels_Civilian_SpeakSeeCorpse, KvFrameSize<SHmBodyArgs>());
    o[7] = CvDesc(&Alllevels_Civilian_F154, KvFrameSize<SHmResultArgs>());
    for (int i = 0; i < kCvOverrides; ++i)
        r->m_apFunctions[kCvOverrideSlots[i]] = &o[i];
    for (uint32_t slot = kCvFirstOwnSlot; slot < kCvSlots; ++slot)
        r->m_apFunctions[slot] = &own(slot);
    // This one and the next have no slot in the table. Callers name the record directly, as
    // ProtectDoorState does with m_F181, so the table cannot redirect them.
    r->m_F181 = CvDesc(&Alllevels_Civilian_F181, KvFrameSize<SCvDoorArgs>());
    r->m_ApproachTeskerIfFar = CvDesc(&Alllevels_Civilian_ApproachTeskerIfFar, none);
}

// Slots 4-8: the level of the slot the frame runs for (0 outside them).
uint32_t CvReactionSlot(const ScriptFrame& frame)
{
    if (!s_pCivilian)
        return 0;
    // Skips o[0], which is EnterIdle, so the first reaction descriptor is o[1] for slot 4. A frame
    // running o[3] gives a distance of 2 and so slot 6; a distance below 0 or above 4 gives 0.
    const _FUNCTIONCONTROLLER* first = &s_pCivilian->m_aSlots[kCvSlots - kCvFirstOwnSlot + 1];
    const ptrdiff_t at = frame.m_pFunction - first;
    return at >= 0 && at < 5 ? static_cast<uint32_t>(at) + 4 : 0;
}

// The alert level a reaction slot sets and the state field it changes to.
struct SCvDispatchRow {
    uint32_t m_lAlert;
    // A pointer to member, not a state: the table stays constant while the state is read from the
    // character's own variables at the moment of the reaction.
    _STATECONTROLLER* SPerceptionconverterVars::*m_pState;
};
// Row = slot - 4. Slots 6 and 7 both set alert level 3 and differ only in the state they lead to.
constexpr SCvDispatchRow kCvDispatch[5] = {
    {1, &SPerceptionconverterVars::m_pInterestingState}, {2, &SPerceptionconverterVars::m_pStrangeState},
    {3, &SPerceptionconverterVars::m_pSuspiciousState},  {3, &SPerceptionconverterVars::m_pThreateningState},
    {5, &SPerceptionconverterVars::m_pDangerousState},
};

bool CvAwayFromPlace(_ScriptState* ctx)
{
    float own[3] = {};
    BF_NATIVE(Scene__Getobjectposition)(own, BfOwnGeom(ctx));
    // Exactly 50 still counts as being at the place, so a walk that stops within that distance is
    // not started again.
    return BF_NATIVE(Math__Vdist)(own, HmVars(ctx)->m_afHomePosition) > 50.0f;
}

// Whether no game time went by since the pass began; the pass's end begins the next one.
bool CvPassTookNoTime(SCvPassLocals& pass)
{
    const float now = PcNow();
    // An exact comparison is meant: a pass from 12.0 to 12.0 took no time, while one from 12.0 to
    // 12.1 did, and 12.1 then becomes the start of the next.
    const bool none = now == pass.m_fPassStart;
    pass.m_fPassStart = now;
    return none;
}

// Null has two causes, a slot outside 4 to 8 or an empty state field, and the caller treats them
// alike. The range test also keeps the table index valid when CvReactionSlot returned 0.
_STATECONTROLLER* CvDispatchState(_ScriptState* ctx, uint32_t slot)
{
    return slot >= 4 && slot <= 8 ? PcVars(ctx)->*kCvDispatch[slot - 4].m_pState : nullptr;
}

}  // namespace

SCivilianRecords* CivilianInUse()
{
    return s_pCivilian;
}

// A plain cast without a check: ctx must not be null and its instance block must be a civilian's.
// Message handlers test both before they call this.
SCivilianVars* CvVars(_ScriptState* ctx)
{
    return reinterpret_cast<SCivilianVars*>(ctx->m_pInstanceVars);
}

// The block belongs to the state that is running. CallForHelpState and WarnAboutLockpickingState
// both use its m_Door part, so each sets the fields it needs before reading them.
UCvStateVars* CvStateVars(_ScriptState* ctx)
{
    return reinterpret_cast<UCvStateVars*>(ctx->m_pStateVars);
}

// Gives null before CivilianUse has run and for a number outside the enumeration, so the result
// can be tested instead of the index.
_STATECONTROLLER* CvState(ECivilianState state)
{
    return s_pCivilian && state >= 0 && state < kCvStates ? &s_pCivilian->m_aStates[state].m_State : nullptr;
}

const char* CvSlotName(uint32_t slot)
{
    if (slot >= kCvFirstOwnSlot && slot < kCvSlots)
        return kCvOwnSlotNames[slot - kCvFirstOwnSlot];
    return HmSlotName(slot);
}

// Follows the base classes upwards, so a class derived from the civilian counts as one too. A null
// ctx or missing records leave the loop without a start and give false.
bool CvIsCivilian(const _ScriptState* ctx)
{
    for (const _SCRIPTCREATOR* c = ctx && s_pCivilian ? ctx->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c == &s_pCivilian->m_Class)
            return true;
    }
    return false;
}

// Places below kHmPlaces are the human's business. The higher ones exist only in a civilian's
// table, so the class is checked before indexing; another class's table need not reach that far.
_STATECONTROLLER* CvPlace(const _ScriptState* ctx, uint32_t place)
{
    if (place < kHmPlaces)
        return HmPlace(ctx, place);
    if (place >= kCvPlaces || !CvIsCivilian(ctx))
        return nullptr;
    for (const _SCRIPTCREATOR* c = ctx->m_pClass; c; c = c->m_pBase) {
        // The nearest class with a table wins, which lets a derived class replace a place. Its
        // table must therefore cover the civilian's places as well.
        if (c->m_ppStates)
            return c->m_ppStates[place];
    }
    return nullptr;
}

void CivilianUse(SCivilianRecords* records, SHumanRecords* human)
{
    // Set before anything is filled, because CvState, used for the places below, returns null
    // without it. Passing null records takes the civilian out of use; a null human leaves the
    // records in use but unfilled.
    s_pCivilian = records;
    if (!records || !human)
        return;
    CvFillSlots(records, human);
    CvFillStates(records);
    KvStateTable(records->m_apPlaces, human->m_apPlaces,
                 {{kCvPlaceWalkToSuitcasePlace, CvState(kCv_WalkToSuitcasePlaceState)},
                  {kCvPlaceReactToFootsteps, CvState(kCv_ReactToFootstepsState)},
                  {kCvPlaceKeyholeReaction, CvState(kCv_KeyholeReactionState)},
                  {kCvPlaceRunToDisturbance, CvState(kCv_RunToDisturbanceState)},
                  {kCvPlacePerceptionReaction, CvState(kCv_PerceptionReactionState)},
                  {kCvPlaceThreatReaction, CvState(kCv_ThreatReactionState)}});
}

void Alllevels_Civilian_Initialize()
{
    if (!s_pCivilian)
        return;
    // Puts the state shared by all civilians back to its start. With the warner fields at 0 the
    // roles are free, and the next civilian to warn can claim one.
    s_pCivilian->m_Statics = {0, 0, 0, -10.0f};
    s_pCivilian->m_bTrailOutsideLogged = false;
}

// The human's properties, then gender (4 bytes) and one byte whose bit 0 is ignoresHelpRequests.
void Alllevels_Civilian_Imports(_ScriptState* root)
{
    // The input is read in sequence, so the human's properties have to be taken first.
    Alllevels_Human_Imports(root);
    uint32_t gender = 0;
    uint8_t flags = 0;
    ScriptSF::PortScriptInput(&gender, 4);
    ScriptSF::PortScriptInput(&flags, 1);
    // Tested only after the reads: even without an instance the input has been consumed, and
    // whatever is read next starts at the right place.
    if (!root || !root->m_pInstanceVars)
        return;
    SCivilianVars* v = CvVars(root);
    v->m_lGender = gender;
    // Replaces only the one flag and keeps the others. Of the byte read, just bit 0 counts: a
    // value of 3 has the same effect as 1.
    v->m_nCivilianFlags = static_cast<uint8_t>((v->m_nCivilianFlags & ~kCvIgnoresHelpRequests) | (flags & 1u));
}

bool Alllevels_Civilian_IsKnownForwardedBody(_ScriptState* ctx, const PerceptionRecord& record)
{
    // The native is asked only for a forwarded body record, since && stops at the first test that
    // fails.
    return record.m_lKind == SeenBody && record.m_lReason == ReasonForwarded &&
           BF_NATIVE(Ztk3Actor__Isbodyknownandunchanged)(BfOwnGeom(ctx), record.m_rSource) != 0;
}

// Filters before the class sees the message: a forwarded report of a body that is already known
// and unchanged ends here and causes no reaction. Everything else is passed on as it came.
void Alllevels_Civilian_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception && payload && ctx && ctx->m_pInstanceVars && s_pCivilian) {
        PerceptionRecord r;
        std::memcpy(&r, payload, sizeof r);
        if (Alllevels_Civilian_IsKnownForwardedBody(ctx, r))
            return;
    }
    KvPassToClass(ctx, id, payload);
}

// The start of a character whose most derived class is this one. A change that is refused (one
// is already pending) ends the thread; the pending change decides where the character is.
float Alllevels_Civilian_root_run(_ScriptState* ctx)
{
    // Without records both arguments for the enter function and the first state are null.
    return HmRunRoot(ctx, s_pCivilian ? &s_pCivilian->m_RootEnter : nullptr, CvState(kCv_IdleState));
}

float Alllevels_Civilian_root_enter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!s_pCivilian || !HumanInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The human's enter runs first, so that the civilian's settings below are laid over it and not
    // overwritten by it.
    KVN_CALL(HumanInUse()->m_RootEnter);
    // Tested again because the call can span several steps, and the instance has to be there still
    // when this function resumes.
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    {
        SCivilianVars* v = CvVars(ctx);
        v->m_rLeftPocketItem = 0;
        v->m_rRightPocketItem = 0;
        v->m_rProtectedDoor = 0;
        v->m_lWarnedTrespasserSuit = 0;
        v->m_rWarnedTrespasser = 0;
        // Clears only the start bits. ignoresHelpRequests, which came in through Imports, shares
        // this byte and is read just below.
        v->m_nCivilianFlags &= static_cast<uint8_t>(~kCvStartClear);
        v->m_cTrespassWarningCount = 0;
        Alllevels_Civilian_ChooseIdleStateFromPathFollower(ctx);
        const bool ignores = (v->m_nCivilianFlags & kCvIgnoresHelpRequests) != 0;
        uint32_t& pf = PcVars(ctx)->m_lPerceptionFlags;
        // The help bit is written both ways, so an old value cannot linger, while kPcIgnoreZones
        // is set for every civilian. The native below tells the actor the same choice, and the two
        // must agree.
        pf = (ignores ? (pf | kPcIgnoreHelp) : (pf & ~kPcIgnoreHelp)) | kPcIgnoreZones;
        BF_NATIVE(Ztk3Actor__Setignorehelprequests)(BfOwnGeom(ctx), ignores ? 1u : 0u);
        BF_NATIVE(Ztk3Actor__Initmapicon)(BfOwnGeom(ctx));
    }
    KVN_RETURN();
    KVN_END();
}

void Alllevels_Civilian_ChooseIdleStateFromPathFollower(_ScriptState* ctx)
{
    const uint32_t own = BfOwnGeom(ctx);
    // The fallback. The path follower replaces it only if the controller exists, its handle is not
    // 0 and it reports itself valid.
    _STATECONTROLLER* idle = CvState(kCv_WalkToSuitcasePlaceState);
    if (BF_NATIVE(Scene__Objecthascontroller)(own, "PathFollower")) {
        const uint32_t follower = BF_NATIVE(Zgeom__Getcontroller)(own, "PathFollower");
        if (follower && BF_NATIVE(Pathfollower__Ispathfollowervalid)(follower) && BasefuncInUse())
            idle = &BasefuncInUse()->m_FollowPath.m_State;
    }
    SPerceptionconverterVars* pc = PcVars(ctx);
    // These five fields are what React looks up for slots 4 to 8. One left empty makes its slot do
    // nothing.
    pc->m_pInterestingState = CvState(kCv_ReactToFootstepsState);
    pc->m_pStrangeState = CvState(kCv_PerceptionReactionState);
    pc->m_pSuspiciousState = CvState(kCv_ProtectDoorState);
    pc->m_pThreateningState = CvState(kCv_ThreatReactionState);
    pc->m_pDangerousState = CvState(kCv_TurnToFaceDisturbanceState);
    pc->m_pIdleState = idle;
}

float Alllevels_Civilian_IdleState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // Normally the change of state inside ends this run. It returns only when there is no idle
        // state or the change was refused, and the frame's wait then keeps the loop from spinning.
        KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
        KVN_SLEEP(kBfWaitFrame);
    }
    KVN_END_RUN();
}

float Alllevels_Civilian_EnterIdle(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!PcVars(ctx)->m_pIdleState || !s_pCivilian) {
        KVN_RETURN();
    }
    // Comes before the change of state, which ends this thread: anything that has to happen on the
    // way to idle belongs above that line.
    KVN_CALL_ANY(s_pCivilian->m_PullItemsFromPockets);
    PcVars(ctx)->m_StoredPerception.m_lLevel = 0;
    BF_ARGS(SPcLevelArgs) = {0};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    KVN_CHANGE_STATE(PcVars(ctx)->m_pIdleState);
    KVN_RETURN();
    KVN_END();
}

// An item that the character no longer owns, or that fifty tries did not bring out, is given up
// with one line: the pull would otherwise retry every 0.2 s for ever.
float Alllevels_Civilian_PullItemsFromPockets(_ScriptState* ctx)
{
    KVN_BEGIN(SCvPocketLocals, kBfCallee);
    // The counter is kept in the frame because a C++ local would not survive the sleep. With no
    // item in the pocket the loop is skipped.
    for (self->m_Locals.m_iTries = 0; CvVars(ctx)->m_rLeftPocketItem;) {
        if (BF_NATIVE(Ztk3Actor__Pullitemfromleftpocket)(BfOwnGeom(ctx), CvVars(ctx)->m_rLeftPocketItem)) {
            CvVars(ctx)->m_rLeftPocketItem = 0;
            break;
        }
        // An item with another owner is given up at once, without counting a try. Otherwise the
        // fiftieth failure ends it, after 49 sleeps of 0.2 s, so about 9.8 s.
        if (BF_NATIVE(Item__Getowner)(CvVars(ctx)->m_rLeftPocketItem) != BfOwnGeom(ctx) ||
            ++self->m_Locals.m_iTries >= kCvPocketTries) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: item %u stays in the left pocket of geom %u",
                        CvVars(ctx)->m_rLeftPocketItem, BfOwnGeom(ctx));
            CvVars(ctx)->m_rLeftPocketItem = 0;
            break;
        }
        KVN_SLEEP(0.2f);
    }
    // The count starts afresh, so a stubborn item on the left does not use up the tries for the
    // right.
    for (self->m_Locals.m_iTries = 0; CvVars(ctx)->m_rRightPocketItem;) {
        if (BF_NATIVE(Ztk3Actor__Pullitemfromrightpocket)(BfOwnGeom(ctx), CvVars(ctx)->m_rRightPocketItem)) {
            CvVars(ctx)->m_rRightPocketItem = 0;
            break;
        }
        if (BF_NATIVE(Item__Getowner)(CvVars(ctx)->m_rRightPocketItem) != BfOwnGeom(ctx) ||
            ++self->m_Locals.m_iTries >= kCvPocketTries) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: item %u stays in the right pocket of geom %u",
                        CvVars(ctx)->m_rRightPocketItem, BfOwnGeom(ctx));
            CvVars(ctx)->m_rRightPocketItem = 0;
            break;
        }
        KVN_SLEEP(0.2f);
    }
    KVN_CALL(*BfSlot<HmSetRandomMood>(ctx));
    KVN_RETURN();
    KVN_END();
}

// The idle of a character without a valid path follower: to its place beyond 50, turned to its
// direction, one stand. A pass in which no game time went by (every animation missing) waits a
// frame. The clock is read once a pass (its end is the next one's start), and after such a wait.
float Alllevels_Civilian_WalkToSuitcasePlaceState_run(_ScriptState* ctx)
{
    KVN_BEGIN(SCvPassLocals, kBfCallee);
    self->m_Locals.m_fPassStart = PcNow();
    for (;;) {
        if (CvAwayFromPlace(ctx)) {
            {
                SBfPositionFollowArgs& a = BF_ARGS(SBfPositionFollowArgs);
                // Cleared first, since the argument buffer is reused between calls and may hold
                // another call's values.
                a = {};
                std::memcpy(a.m_afPosition, HmVars(ctx)->m_afHomePosition, sizeof a.m_afPosition);
            }
            KVN_CALL(BasefuncInUse()->m_WalkToPositionWithFollowUp);
        }
        {
            SHmFaceDirectionArgs& a = BF_ARGS(SHmFaceDirectionArgs);
            a = {0, 10.0f, {}, 0};
            std::memcpy(a.m_afDirection, HmVars(ctx)->m_afHomeDirection, sizeof a.m_afDirection);
        }
        KVN_CALL(*BfSlot<HmTurnToFaceDirection>(ctx));
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
        if (CvPassTookNoTime(self->m_Locals)) {
            KVN_SLEEP(kBfWaitFrame);
            // Without this second reading the waited frame would count as time spent in the next
            // pass, which would then go round again without waiting.
            self->m_Locals.m_fPassStart = PcNow();
        }
        KVN_CHECK_TIMEOUT();
    }
    KVN_END_RUN();
}

// Slots 4-8: the alert level of the table, then the state of the slot's field; nothing (not even
// the alert level) when the field is empty.
float Alllevels_Civilian_React(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kBfCallee);
    // Asked before the alert level is set, so a slot without a state leaves the character wholly
    // unchanged. It also guards the next line: a slot of 0 would give the index -4.
    if (!CvDispatchState(ctx, CvReactionSlot(self->m_Header))) {
        KVN_RETURN();
    }
    // For slot 6 this is row 2: alert level 3, followed by the suspicious state, which
    // ChooseIdleStateFromPathFollower set to ProtectDoorState.
    BF_ARGS(SPcLevelArgs) = {kCvDispatch[CvReactionSlot(self->m_Header) - 4].m_lAlert};
    KVN_CALL(*BfSlot<PcSetAlertLevel>(ctx));
    // Looked up again after the call, because no local is kept across it and the field may have
    // changed meanwhile.
    KVN_CHANGE_STATE(CvDispatchState(ctx, CvReactionSlot(self->m_Header)));
    KVN_RETURN();
    KVN_END();
}

// Forked after a footstep investigation that ran its full time: a wide look for 3 s.
float Alllevels_Civilian_LookAtTargetState_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const sDifficultySettings& d = PerceptionconverterInUse()->m_Statics.m_DifficultySettings;
        // Only the first pair, the relaxed range and field of view, is widened, to 600 and a full
        // circle. The alert pair is passed with its usual values because the native sets all four
        // together.
        BF_NATIVE(Ztk3Actor__Setvisionrangesandfovs)(BfOwnGeom(ctx), 600.0f, 360.0f, d.ActorAlertVisionRange,
                                                     d.ActorAlertFOV);
    }
    KVN_SLEEP(3.0f);
    Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
    {
        const sDifficultySettings& d = PerceptionconverterInUse()->m_Statics.m_DifficultySettings;
        // Puts the relaxed pair back from the difficulty settings, not from a saved copy, so a
        // value set by other means before the look is not restored.
        BF_NATIVE(Ztk3Actor__Setvisionrangesandfovs)(BfOwnGeom(ctx), d.ActorRelaxedVisionRange, d.ActorRelaxedFOV,
                                                     d.ActorAlertVisionRange, d.ActorAlertFOV);
    }
    // This run is a fork, so it ends only itself by changing to the terminate state; the
    // character's main thread goes on.
    KVN_CHANGE_STATE(ScriptRuntimeRecordsInUse()->m_pTerminate);
    KVN_END_RUN();
}

// A state without a run of its own: the character goes idle.
float Alllevels_Civilian_GoIdle_run(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_CALL(*BfSlot<CvEnterIdle>(ctx));
    // Reached only if EnterIdle came back without changing the state.
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float Alllevels_Civilian_F154(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, 0);
    // Only gender 1 gives 1. Any other value gives 0, including the 0 that Imports starts from.
    self->m_Locals.m_lResult = CvVars(ctx)->m_lGender == 1 ? 1u : 0u;
    KVN_RETURN();
    KVN_END();
}

float Alllevels_Civilian_TrueSlot(_ScriptState* ctx)
{
    KVN_BEGIN(SHmResultArgs, 0);
    // The default answer of ShouldReactToVisibleWeapon: yes, whatever the weapon. A derived class
    // can put a real test in the slot.
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// Serves slots with different argument records, which works because it never touches its
// arguments. No result is written either, so it does not suit a slot whose caller reads one.
float Alllevels_Civilian_EmptySlot(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}
