// M00_Secretary, "CarolAnne": she waits in the outer office for the flirting guard, then tells
// her boss his phone call is there and keeps her routine: the cup fetched, drunk from and put
// back, 30 s at her desk, a line in his office, and again. Called by her boss after his meeting
// with the player she runs into his office; threats make her warn the level control first.
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M00 {

namespace {

// Runs one character as a set of suspending state functions that share her instance variables.
// SeRootEnter names the first idle state, messages move her out of it, and a state either changes
// to the next one itself or leaves the way on in m_pIdleState. Longer actions are called through a
// shared argument area, so a result is read there before another call fills it. SecretaryUse has
// to fill g_Secretary first, because states and own functions are reached through that record.
constexpr const char* kSeOfficeLine = "/M00/Dialogue/SwingKingCarolAnne/M00_SKCA_06CarolAnne";
constexpr float kSePickUpReach = 100.0f;
constexpr float kSeApproachFrom = 500.0f;
// Slightly more than the pickup reach, so a walk that stops at 105 counts as close enough instead
// of starting another one.
constexpr float kSeApproachReach = 110.0f;
// A walk's result when its path finished (1 a path error or a refused request, 3 cancelled, 0 cut
// short).
constexpr uint32_t kSeWalkArrived = 2;

// The cast works because SSecretaryVars begins with SCivilianVars, so PcVars and CvVars can view
// the same memory. It does not test for null; code that may run without variables tests
// m_pInstanceVars first.
SSecretaryVars* SeVars(_ScriptState* ctx)
{
    return reinterpret_cast<SSecretaryVars*>(ctx->m_pInstanceVars);
}
// Has no range check and is meant for the enum's constants; SecretaryState is the checked way in
// for other code.
_STATECONTROLLER* SeState(ESecretaryState s)
{
    return &g_Secretary.m_aStates[s].m_State;
}

// The eight words arrive in the order of the fields after m_Civilian, and their number has to
// match the eight references declared in SecretaryUse. Changing one side alone would shift or lose
// references.
void SeImports(_ScriptState* root)
{
    uint32_t w[8] = {};
    MissionReadWords(root, &Alllevels_Civilian_Imports, w, 8);
    if (!root || !root->m_pInstanceVars)
        return;
    SSecretaryVars* v = SeVars(root);
    v->m_rUnused1 = w[0];
    v->m_rBoss = w[1];
    v->m_rDesk = w[2];
    v->m_rOfficeSpot = w[3];
    v->m_rFlirtSpot = w[4];
    v->m_rCup = w[5];
    v->m_rCupPlace = w[6];
    v->m_rCoffeeSpot = w[7];
}

void SeProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_perception:
        // A perception whose first word is 14 stops here. One without a payload cannot be tested
        // and goes on to the class.
        if (words && words[0] == 14)
            return;
        break;
    case kScriptMsg_m00_callsecretary:
        // With a stored level of 4 or more the call is still consumed, but she stays in her
        // present state.
        if (M0StoredLevel(ctx) <= 3)
            KvHandlerChangeState(ctx, SeState(kSe_RunToWaypointState));
        return;
    case kScriptMsg_m00_startdialog:
        KvHandlerChangeState(ctx, SeState(kSe_WalkToDialogueSpotState));
        return;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// While she speaks in the office she perceives nothing.
void SeSpeakMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (id == kScriptMsg_perception)
        return;
    // Other messages are passed on from this state, so speaking blocks perception alone.
    KvPassOn(ctx, SeState(kSe_SpeakAndReturnState), id, payload);
}

float SeRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian root enter runs first, so that her flags and idle state below are set last and
    // are not overwritten by it. The variables are tested again because that call comes in
    // between.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        PcVars(ctx)->m_lPerceptionFlags &= ~kPcIgnoreZones;
        CvVars(ctx)->m_nCivilianFlags |= kCvWarnsTrespassers;
        PcVars(ctx)->m_pIdleState = SeState(kSe_StandRelaxedState);
    }
    KVN_RETURN();
    KVN_END();
}
float SeRootRun(_ScriptState* ctx)
{
    // The root is given the civilian idle state rather than one of hers; her own starting point is
    // the m_pIdleState set by SeRootEnter.
    return HmRunRoot(ctx, CivilianInUse() ? &g_Secretary.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

float SeStandEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = SeState(kSe_StandRelaxedState);
    // Raised for this state alone: SeStandDestroy sets it back to 0 when she leaves.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}
float SeStandDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}
float SeStandRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    M0StandRelaxed(ctx);
    // The state never ends by itself. Something outside has to move her on, such as the
    // start-dialog message.
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

float SeDialogueSpotEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // SeDialogueSpotRun walks to the spot and then sleeps without end, so the step after the
    // dialogue is named here, as the idle state.
    PcVars(ctx)->m_pIdleState = SeState(kSe_WalkAndNotifyState);
    KVN_RETURN();
    KVN_END();
}
float SeDialogueSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SeVars(ctx)->m_rFlirtSpot, 0);
    for (;;) {
        KVN_SLEEP(1000.0f);
    }
    KVN_END_RUN();
}

float SeNotifyEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = SeState(kSe_CupRoutineState);
    KVN_RETURN();
    KVN_END();
}
float SeNotifyRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SeVars(ctx)->m_rOfficeSpot, 1);
    // Sent after the walk, so that the boss is not told while she is still on her way. The walk's
    // result is not tested, so the message goes out however the walk ended.
    M0SendScript(ctx, SeVars(ctx)->m_rBoss, kScriptMsg_m00_startdialog);
    KVN_M0_STAND_BY_TENSION(100);
    KVN_CHANGE_STATE(SeState(kSe_CupRoutineState));
    KVN_END_RUN();
}

float SeCupEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = SeState(kSe_CupRoutineState);
    KVN_RETURN();
    KVN_END();
}
// Leaving the routine with the cup in her hand drops it where she stands.
float SeCupDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The owner is compared with her own object because the cup may be lying free or be held by
    // somebody else. The left hand is the one SePickUpItemNearby uses.
    if (BF_NATIVE(Item__Getowner)(SeVars(ctx)->m_rCup) == BfOwnGeom(ctx))
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
    KVN_RETURN();
    KVN_END();
}
float SeCupRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SeVars(ctx)->m_rCoffeeSpot, 1);
    // Any owner counts, herself included: a cup that is not free makes her skip the drink and go
    // to her desk.
    if (BF_NATIVE(Item__Getowner)(SeVars(ctx)->m_rCup) != 0) {
        KVN_CHANGE_STATE(SeState(kSe_SitAtDeskState));
    }
    // Brings the cup and its place into agreement while the cup still lies free, so that the later
    // drop at m_rCupPlace returns it to where she took it.
    BF_NATIVE(Zgeom__Copyobjectposdir)(SeVars(ctx)->m_rCupPlace, SeVars(ctx)->m_rCup);
    BF_ARGS(SSePickUpArgs) = {SeVars(ctx)->m_rCup, 0, 0, 0.0f};
    KVN_CALL(g_Secretary.m_aOwn[kSeOwnPickUpItemNearby]);
    // Without the cup in her hand, both the drinking and the putting back are skipped.
    if (BF_ARGS(SSePickUpArgs).m_lResult) {
        {
            SHmConsumeArgs& a = BF_ARGS(SHmConsumeArgs);
            // Cleared first, so that options not set below are zero and not left over from the
            // pickup's arguments.
            a = {};
            a.m_lOptions = kHmConsumeTakeInfection;
            a.m_iBiteCount = 2;
            a.m_iPause = 2;
            a.m_rItem = SeVars(ctx)->m_rCup;
        }
        KVN_CALL(HumanEverydayInUse()->m_ConsumeItem);
        BF_ARGS(SSeDropArgs) = {1, SeVars(ctx)->m_rCup, SeVars(ctx)->m_rCupPlace, 0};
        KVN_CALL(g_Secretary.m_aOwn[kSeOwnDropItemAtPoint]);
    }
    KVN_CHANGE_STATE(SeState(kSe_SitAtDeskState));
    KVN_END_RUN();
}

float SeDeskEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // SeDeskRun has no state change of its own; the link from the desk to the line in the office
    // is this idle state.
    PcVars(ctx)->m_pIdleState = SeState(kSe_SpeakAndReturnState);
    KVN_RETURN();
    KVN_END();
}
struct SSeDeskLocals {
    float m_fPassStart;  // a sit that found no place and took no time yields a frame
};
float SeDeskRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSeDeskLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        KVN_M0_WALK(SeVars(ctx)->m_rDesk, 1);
        BF_ARGS(SHmSitDownArgs) = {30, 1, 0, 0};
        KVN_CALL(*BfSlot<HmSitDown>(ctx));
        // If the walk and the sit both ended at once, the loop would repeat without ever yielding.
        // A pass from 40.0 to 40.0 therefore sleeps a frame, while one from 40.0 to 70.0 starts
        // over directly.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// This state has no enter function, so m_pIdleState keeps the value SeDeskEnter gave it, which is
// this same state. M0Say does not suspend her; the stand-by after it keeps her in the office
// before the routine begins again.
float SeSpeakRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SeVars(ctx)->m_rOfficeSpot, 1);
    M0Say(ctx, kSeOfficeLine);
    KVN_M0_STAND_BY_TENSION(30);
    KVN_CHANGE_STATE(SeState(kSe_CupRoutineState));
    KVN_END_RUN();
}

float SeRunToOfficeEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Names itself as the idle state, so the cup routine is no longer what she falls back to once
    // she has been called.
    PcVars(ctx)->m_pIdleState = SeState(kSe_RunToWaypointState);
    KVN_RETURN();
    KVN_END();
}
float SeRunToOfficeRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSeDeskLocals, kBfCallee);
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        KVN_M0_RUN(SeVars(ctx)->m_rOfficeSpot, 0);
        KVN_M0_STAND_BY_TENSION(200);
        // The same guard as at the desk: a run and a stand-by that take no time must still yield a
        // frame.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// ReactToThreateningPerception and OnFleeStarted: the level control's hint first.
float SeReactToThreat(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kBfCallee);
    M0SendLevelControl(ctx, kScriptMsg_m00_skipsecretaryhint);
    // The caller's arguments are handed on unchanged. The civilian function is taken from its own
    // table, because her slot of that index holds this very function and would call itself again.
    BF_ARGS(SPcRecordArgs) = self->m_Locals;
    KVN_CALL(*CivilianInUse()->m_apFunctions[PcReactToThreateningPerception::kIndex]);
    KVN_RETURN();
    KVN_END();
}
float SeOnFleeStarted(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    M0SendLevelControl(ctx, kScriptMsg_m00_skipsecretaryhint);
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    // Taken from the human table for the same reason: her own slot leads back here.
    KVN_CALL(*HumanInUse()->m_apFunctions[HmOnFleeStarted::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// She looks around and shrugs.
float SeLookAndShrug(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_PLAY(HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 1);
    KVN_M0_PLAY(HumanInUse()->m_Statics.savedAnim_UpperBody_Shrug_Shoulder, 1);
    KVN_RETURN();
    KVN_END();
}
#define KVN_SE_LOOK_AND_SHRUG_() KVN_CALL(g_Secretary.m_aOwn[kSeOwnLookAndShrug])

// Owner and distance are kept in the caller's frame, since they must outlast the walks and
// animations during which she is suspended.
void SeReadItem(_ScriptState* ctx, SSePickUpArgs& a)
{
    a.m_rOwner = BF_NATIVE(Item__Getowner)(a.m_rItem);
    a.m_fDistance = BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), a.m_rItem);
}

// The item picked up with the left hand when it lies free close by; from 100 up to 500 away she
// walks to it first. A walk that ends without arriving ends the approach.
float SePickUpItemNearby(_ScriptState* ctx)
{
    KVN_BEGIN(SSePickUpArgs, kBfCallee);
    // Cleared first, so that the returns which end in a shrug report that she holds nothing.
    self->m_Locals.m_lResult = 0;
    if (self->m_Locals.m_rItem == 0) {
        KVN_SE_LOOK_AND_SHRUG_();
        KVN_RETURN();
    }
    SeReadItem(ctx, self->m_Locals);
    // A free item at 80 is picked up at once, one at 300 is walked to, and one at 500 gets only
    // the shrug.
    if (self->m_Locals.m_rOwner == 0 && self->m_Locals.m_fDistance < kSePickUpReach) {
        BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0, 0, 0, 0};
        KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
        self->m_Locals.m_lResult = BF_ARGS(SHmPickUpArgs).m_lResult;
        KVN_RETURN();
    }
    if (self->m_Locals.m_rOwner != 0 || self->m_Locals.m_fDistance >= kSeApproachFrom) {
        KVN_SE_LOOK_AND_SHRUG_();
        KVN_RETURN();
    }
    KVN_M0_PLAY(HumanInUse()->m_Statics.savedAnim_UpperBody_HeadLook, 1);
    CV_TURN_TO(self->m_Locals.m_rItem, 0);
    // At 105 the loop is not entered and the pickup follows directly. Otherwise it walks until she
    // is within 110 or somebody has taken the item.
    while (self->m_Locals.m_rOwner == 0 && self->m_Locals.m_fDistance > kSeApproachReach) {
        BF_NATIVE(Zactor__Setstopdistance)(BfOwnGeom(ctx), -50.0f);
        KVN_M0_WALK(self->m_Locals.m_rItem, 0);
        // Read straight after the walk, before another call reuses the argument area.
        if (BF_ARGS(SBfWaypointArgs).m_lResult != kSeWalkArrived) {
            KVN_SE_LOOK_AND_SHRUG_();
            KVN_RETURN();
        }
        // Read again because the item may have been taken or moved while she walked.
        SeReadItem(ctx, self->m_Locals);
    }
    if (self->m_Locals.m_rOwner != 0) {
        KVN_SE_LOOK_AND_SHRUG_();
        KVN_RETURN();
    }
    BF_ARGS(SHmPickUpArgs) = {self->m_Locals.m_rItem, 0, 0, 0, 0};
    KVN_CALL(*BfSlot<HmPickUpItemWithLeftHand>(ctx));
    self->m_Locals.m_lResult = BF_ARGS(SHmPickUpArgs).m_lResult;
    KVN_RETURN();
    KVN_END();
}
#undef KVN_SE_LOOK_AND_SHRUG_

// The left-hand item put down at the place with the animation for the place's height over her.
float SeDropItemAtPoint(_ScriptState* ctx)
{
    KVN_BEGIN(SSeDropArgs, kBfCallee);
    {
        float place[3] = {}, own[3] = {};
        BF_NATIVE(Scene__Getobjectposition)(place, self->m_Locals.m_rPlace);
        BF_NATIVE(Scene__Getobjectposition)(own, BfOwnGeom(ctx));
        // The difference of the second coordinates is the place's height over her. Only the class
        // is stored in the frame, because it is needed after this block.
        self->m_Locals.m_lClass = static_cast<uint32_t>(SeDropHeightClass(place[1] - own[1]));
    }
    BF_ARGS(SHmPlaceAtArgs) = {self->m_Locals.m_lFlag, self->m_Locals.m_rItem, self->m_Locals.m_rPlace, 0};
    // The class is added to the first slot, so the four place functions must lie side by side in
    // the order of the classes. If the slot is empty nothing is put down, and SeCupDestroy lets go
    // of a cup she still holds.
    if (ScriptOwnFunction(ctx, kHmFirstPlaceAtObjectSlot + self->m_Locals.m_lClass)) {
        KVN_CALL(*ScriptOwnFunction(ctx, kHmFirstPlaceAtObjectSlot + self->m_Locals.m_lClass));
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

// The limits belong to the higher class: 39 gives 0, 40 gives 1, 88 gives 2 and 110 gives 3. A
// place below her gives 0.
int SeDropHeightClass(float height)
{
    if (height < 40.0f)
        return 0;
    if (height < 88.0f)
        return 1;
    return height < 110.0f ? 2 : 3;
}

KVN_SCRIPT_DATA(M00) SecretaryRecords g_Secretary = KVN_M0_CHARACTER_INIT(
    g_Secretary, SSecretaryVars, &SeProcessMessage, &SeImports, SeRootRun, SeRootEnter, "M00_Secretary");

_STATECONTROLLER* SecretaryState(ESecretaryState state)
{
    // A value outside the enum, such as kSeStates itself, gives null instead of a pointer past the
    // array.
    return state >= 0 && state < kSeStates ? SeState(state) : nullptr;
}

void SecretaryUse(SLibraryRecords& lib)
{
    auto& r = g_Secretary;
    // Each frame size must come from the same struct that the function names in KVN_BEGIN, or its
    // locals would not fit the frame.
    r.m_aOwn[kSeOwnReact] = {&SeReactToThreat, KvFrameSize<SPcRecordArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSeOwnFlee] = {&SeOnFleeStarted, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSeOwnPickUpItemNearby] = {&SePickUpItemNearby, KvFrameSize<SSePickUpArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSeOwnDropItemAtPoint] = {&SeDropItemAtPoint, KvFrameSize<SSeDropArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSeOwnLookAndShrug] = {&SeLookAndShrug, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    // Rows are matched to states by position, so they have to follow the order of ESecretaryState.
    // The columns are run, enter, destroy and messages.
    const SM0StateRow rows[kSeStates] = {
        {&SeRunToOfficeRun, &SeRunToOfficeEnter, nullptr, nullptr},
        {&SeCupRun, &SeCupEnter, &SeCupDestroy, nullptr},
        {&SeDeskRun, &SeDeskEnter, nullptr, nullptr},
        {&SeSpeakRun, nullptr, nullptr, &SeSpeakMessages},
        {&SeStandRun, &SeStandEnter, &SeStandDestroy, nullptr},
        {&SeDialogueSpotRun, &SeDialogueSpotEnter, nullptr, nullptr},
        {&SeNotifyRun, &SeNotifyEnter, nullptr, nullptr},
    };
    // Builds her on the civilian class: the pairs put her own two reactions into library slots,
    // and the three states fill the places from kCvPlaces on. Adding a state there also means
    // raising the + 3 in SecretaryRecords.
    M0CharacterUse(r, rows, &lib.m_Civilian.m_Class, kCvSlots + 2,
                   {{PcReactToThreateningPerception::kIndex, kSeOwnReact}, {HmOnFleeStarted::kIndex, kSeOwnFlee}},
                   kCvPlaces,
                   {SeState(kSe_CupRoutineState), SeState(kSe_SpeakAndReturnState), SeState(kSe_WalkAndNotifyState)},
                   {MissionProp(kMpRef, 8)});
}

}  // namespace M00
