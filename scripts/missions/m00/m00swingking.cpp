// M00_Swingking, the tutorial's target: he stands in his office until the flirting guard starts
// his phone's counter and the phone rings 25.5 s later; told by his secretary, he answers it and
// talks to his wife until something happens. Seeing the player in his office he takes his meeting
// place, holds the meeting dialogue (taking an item from the player on the way), calls the
// secretary and begs for his life. Threats send him to his hiding place (the player outside the
// office) or to his knees (the player inside).
#include "scripts/missions/m00/m00module.h"

#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"

#include <cmath>

namespace M00 {

namespace {

// The names in these two tables are numbered from 1 in their own endings, and SkPhoneLineName and
// SkBegLineName turn such a number into an index by taking one off.
constexpr const char* kSkWifeVoice = "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_SKWife";
constexpr const char* kSkPhoneLineNames[kSkPhoneLines] = {
    "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_01SK", "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_02SK",
    "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_03SK", "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_04SK",
    "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_05SK", "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_06SK",
    "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_07SK", "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_08SK",
    "/M00/Oneliners/SwingKingPhoneCuts/M00_SKPC_09SK"};
constexpr const char* kSkBegLineNames[kSkBegLines] = {"M00/Oneliners/SwingKingBegLife/M00_SKBL_01SK",
                                                  "M00/Oneliners/SwingKingBegLife/M00_SKBL_02SK",
                                                  "M00/Oneliners/SwingKingBegLife/M00_SKBL_03SK",
                                                  "M00/Oneliners/SwingKingBegLife/M00_SKBL_04SK"};
constexpr uint32_t kSkPhoneMode = 0x8001;

// The own functions' places.
enum : int { kSkOwnReact, kSkOwnFlee, kSkOwnAdjust, kSkOwnTalking };

// The instance block is reached by a plain cast, with no test. SkProcessMessage, SkImports and
// SkRootEnter therefore test m_pInstanceVars themselves before they use it.
SSwingkingVars* SkVars(_ScriptState* ctx)
{
    return reinterpret_cast<SSwingkingVars*>(ctx->m_pInstanceVars);
}
// The state number is not checked here, so it has to be a valid ESwingkingState below kSkStates.
// SwingkingState is the form that checks the range.
_STATECONTROLLER* SkState(ESwingkingState s)
{
    return &g_Swingking.m_aStates[s].m_State;
}
// BegForLifeState's variable.
uint8_t& SkFirstPass(_ScriptState* ctx)
{
    // This byte means something only while BegForLifeState is the current state. SkBegEnter sets
    // it to 1 before SkBegRun reads it.
    return *reinterpret_cast<uint8_t*>(ctx->m_pStateVars);
}
// The answer comes from the phone's own owner and not from a flag of his, so there is no second
// record to keep in step when the phone changes hands.
bool SkHoldsPhone(_ScriptState* ctx)
{
    return BF_NATIVE(Item__Getowner)(SkVars(ctx)->m_rPhone) == BfOwnGeom(ctx);
}
// The ownership test keeps another left-hand item from being dropped and makes repeated calls
// harmless, which the begging and fleeing loops rely on as they call this on every pass.
void SkDropPhoneIfHeld(_ScriptState* ctx)
{
    if (SkHoldsPhone(ctx))
        BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
}
// The handle is kept because two states need it later: SkAnswerRun asks how much of the sound is
// left, and SkMeetingRun stops it.
void SkStartWifeVoice(_ScriptState* ctx)
{
    const uint32_t sound = BF_NATIVE(Ztk3Actor__Getlocalesoundresource)(BfOwnGeom(ctx), kSkWifeVoice);
    SkVars(ctx)->m_hWifeVoice = BF_NATIVE(Audio__Playsound3D)(sound, BfOwnGeom(ctx));
}

void SkImports(_ScriptState* root)
{
    // The words are taken by position: w[0] to w[12] are the 13 references and w[13] and w[14] the
    // two integers that SwingkingUse declares in its property list. A property added, removed or
    // moved there has to be changed here too, or each later field gets its neighbour's value.
    uint32_t w[15] = {};
    MissionReadWords(root, &Alllevels_Civilian_Imports, w, 15);
    if (!root || !root->m_pInstanceVars)
        return;
    SSwingkingVars* v = SkVars(root);
    v->m_rSecretary = w[0];
    v->m_arUnused2[0] = w[1];
    v->m_arUnused2[1] = w[2];
    v->m_rStandSpot = w[3];
    v->m_rHidingPlace = w[4];
    v->m_rHandedItem = w[5];
    v->m_rPhone = w[6];
    v->m_rPhoneSpot = w[7];
    v->m_rUnused9 = w[8];
    v->m_rRingSource = w[9];
    v->m_rBegPlace = w[10];
    v->m_rPlayerMeetingPlace = w[11];
    v->m_rMeetingPlace = w[12];
    v->m_iRingSound = static_cast<int32_t>(w[13]);
    v->m_iPickUpSound = static_cast<int32_t>(w[14]);
}

// The room decision: before the meeting to the meeting (begging with a human shield), after it
// to begging; nothing while he begs.
void SkRoomDecision(_ScriptState* ctx)
{
    // Stopping here while he begs matters, because a second entry to BegForLifeState would send
    // the hint message again and restart his first pass. Otherwise the state follows from kSkMet
    // and the human shield: not met and no shield gives the meeting, and the other combinations
    // give begging.
    const uint8_t f = SkVars(ctx)->m_nFlags;
    if (f & kSkBegging)
        return;
    if (!(f & kSkMet))
        KvHandlerChangeState(ctx, BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)() != 0
                                      ? SkState(kSk_BegForLifeState)
                                      : SkState(kSk_PerceptionReactionState));
    else
        KvHandlerChangeState(ctx, SkState(kSk_BegForLifeState));
}

// A case that returns has used the message up, while one that breaks hands it on to the class.
// With no instance block or no base library in use, everything is handed on untouched.
void SkProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    if (!ctx->m_pInstanceVars || !BasefuncInUse()) {
        KvPassToClass(ctx, id, payload);
        return;
    }
    SSwingkingVars* v = SkVars(ctx);
    const auto* words = static_cast<const uint32_t*>(payload);
    switch (id) {
    case kScriptMsg_checkinsideroomenter:
        // The flag is set before the visibility test on purpose: if he cannot see the player at
        // the moment of entry, a later type-2 perception finds the flag set and makes the same
        // decision.
        v->m_nFlags |= kSkPlayerInRoom;
        if (BF_NATIVE(Ztk3Actor__Isteskervisible)(BfOwnGeom(ctx)))
            SkRoomDecision(ctx);
        return;
    case kScriptMsg_checkinsideroomleave:
        // Leaving starts no state change by itself. It only alters later choices, such as whether
        // a threat makes him flee or kneel.
        v->m_nFlags &= static_cast<uint8_t>(~kSkPlayerInRoom);
        return;
    case kScriptMsg_perception: {
        // A null payload reads as type 0 and source 0, matches neither test below and so goes on
        // to the class.
        const uint32_t type = words ? words[0] : 0u;
        const uint32_t source = words ? words[5] : 0u;
        // Only the secretary's type-11 perception is taken here, and it sends him fleeing wherever
        // the player is. The same type from another source goes on to the class.
        if (type == 11 && source == v->m_rSecretary) {
            KvHandlerChangeState(ctx, SkState(kSk_FleeFromThreatState));
            return;
        }
        // Type 2 is used up even when the player is outside the office, so the class does not get
        // to react to it.
        if (type == 2) {
            if (v->m_nFlags & kSkPlayerInRoom)
                SkRoomDecision(ctx);
            return;
        }
        break;
    }
    case kScriptMsg_m00_swingkingpip: {
        // A message handler has no script frame of its own in which to wait, so the camera call is
        // queued instead of being made with KVN_CALL.
        KvHandlerArgs<SBfEventCameraArgs> call(KvFunctionOf<SBfEventCameraArgs>{&BasefuncInUse()->m_StartEventCamera});
        call->m_iPriority = 6;
        call->m_fDuration = 4.0f;
        call->m_rLookAt = 0;
        call->m_rSubject = BfOwnGeom(ctx);
        call->m_iCode = 4;
        call.Queue(ctx);
        return;
    }
    case kScriptMsg_m00_startdialog:
        KvHandlerChangeState(ctx, SkState(kSk_DialogueWithCarolAnneState));
        return;
    case kScriptMsg_m00_startbuzzcounter:
        // The idle state is recorded at any level, but the change happens at once only at level 2
        // or below. At level 3, for example, his present state goes on and the counter state is
        // just noted as his idle one.
        PcVars(ctx)->m_pIdleState = SkState(kSk_WaitForBuzzCounterState);
        if (M0StoredLevel(ctx) <= 2)
            KvHandlerChangeState(ctx, SkState(kSk_WaitForBuzzCounterState));
        return;
    default:
        break;
    }
    KvPassToClass(ctx, id, payload);
}

// The meeting: a type-2 perception changes nothing.
void SkPerceptionReactionMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // kSkMet is not set until the dialogue has ended, so a type-2 perception let through here
    // could make SkRoomDecision choose the meeting again and restart it halfway.
    const auto* words = static_cast<const uint32_t*>(payload);
    if (id == kScriptMsg_perception && words && words[0] == 2)
        return;
    KvPassOn(ctx, SkState(kSk_PerceptionReactionState), id, payload);
}

float SkRootEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    if (!CivilianInUse() || !ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The civilian's entry runs first and his own values are written after it, so his idle state
    // and vision are the ones that stand.
    KVN_CALL(CivilianInUse()->m_RootEnter);
    if (ctx->m_pInstanceVars) {
        SSwingkingVars* v = SkVars(ctx);
        const uint32_t own = BfOwnGeom(ctx);
        v->m_nAnimKneelBeg = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Kneel_Beg"));
        v->m_nAnimKneelCry = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Kneel_Cry"));
        v->m_nAnimTalkPhone = static_cast<int16_t>(BF_NATIVE(Zlink__Getanim)(own, "/_Special/Talk_Phone"));
        v->m_nFlags = 0;
        v->m_hWifeVoice = 0;
        v->m_fRingTime = 0.0f;
        // Begging lines count from 1, and SkBegRun carries on from whatever number is left here.
        v->m_nBegLine = 1;
        PcVars(ctx)->m_pIdleState = SkState(kSk_WalkAndStandRelaxedState);
        // Only the first vision value, kSkVision, is his own. The other three follow the
        // difficulty settings.
        const sDifficultySettings& d = PcStatics().m_DifficultySettings;
        BF_NATIVE(Ztk3Actor__Setvisionrangesandfovs)(own, kSkVision, d.ActorRelaxedFOV, d.ActorAlertVisionRange,
                                                     d.ActorAlertFOV);
    }
    KVN_RETURN();
    KVN_END();
}
float SkRootRun(_ScriptState* ctx)
{
    return HmRunRoot(ctx, CivilianInUse() ? &g_Swingking.m_RootEnter : nullptr, CvState(kCv_IdleState));
}

// This entry also serves WaitForPhoneRingState, so while he waits for the ring his idle state is
// plain standing.
float SkStandEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = SkState(kSk_WalkAndStandRelaxedState);
    KVN_RETURN();
    KVN_END();
}
float SkStandRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SkVars(ctx)->m_rStandSpot, 1);
    M0StandRelaxed(ctx);
    // The state does not end by itself. The sleep gives control back on each turn, without which
    // this loop would hold it for good.
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END_RUN();
}

float SkBuzzEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = SkState(kSk_WalkAndStandRelaxedState);
    // The delay counts from the entry and not from his arrival at the stand spot. With 25.5 s, a
    // walk of 10 s leaves 15.5 s to wait; a walk longer than the delay makes the phone ring at the
    // first check of SkRingRun. Another entry starts the count afresh.
    SkVars(ctx)->m_fRingTime = BF_NATIVE(Engine__Gettime)() + kSkRingDelay;
    KVN_RETURN();
    KVN_END();
}
float SkBuzzRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SkVars(ctx)->m_rStandSpot, 1);
    M0StandRelaxed(ctx);
    KVN_CHANGE_STATE(SkState(kSk_WaitForPhoneRingState));
    KVN_END_RUN();
}

float SkRingRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        // The time is polled every 0.1 s, so the ring can come slightly late. He does not answer
        // by himself: he goes back to standing, and the dialogue with the secretary is what leads
        // on to AnswerPhoneState.
        if (SkVars(ctx)->m_fRingTime < BF_NATIVE(Engine__Gettime)()) {
            BF_NATIVE(Audio__Playsound3D)(static_cast<uint32_t>(SkVars(ctx)->m_iRingSound), SkVars(ctx)->m_rRingSource);
            KVN_CHANGE_STATE(SkState(kSk_WalkAndStandRelaxedState));
        }
        KVN_SLEEP(0.1f);
    }
    KVN_END_RUN();
}

float SkCarolAnneEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Set before the dialogue begins, so the phone is his idle state even if the talk is cut short
    // before the change at the end of SkCarolAnneRun.
    PcVars(ctx)->m_pIdleState = SkState(kSk_AnswerPhoneState);
    KVN_RETURN();
    KVN_END();
}
float SkCarolAnneRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_M0_WALK(SkVars(ctx)->m_rStandSpot, 0);
    BF_ARGS(SHmDialogueArgs) =
        MissionDialogue("M00/Dialogue/SwingKingCarolAnne/M00_SKCA_", "SK", "CarolAnne", SkVars(ctx)->m_rSecretary);
    KVN_CALL(*BfSlot<HmStartDialogue>(ctx));
    KVN_CHANGE_STATE(SkState(kSk_AnswerPhoneState));
    KVN_END_RUN();
}

float SkAnswerEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Audio__Playsound3D)(static_cast<uint32_t>(SkVars(ctx)->m_iPickUpSound), SkVars(ctx)->m_rPhone);
    PcVars(ctx)->m_pIdleState = SkState(kSk_AnswerPhoneState);
    KVN_RETURN();
    KVN_END();
}

struct SSkPhoneLocals {
    float m_fPassStart;  // a pass whose frames took no time yields a frame
};

// This is a macro because KVN_CALL belongs in the body opened by KVN_BEGIN. It expands to two
// statements, so it needs braces when it stands under an if.
#define KVN_SK_PHONE_RANGE_(first, last)                                                                             \
    BF_ARGS(SBfAnimRangeArgs) = {kSkPhoneMode, SkVars(ctx)->m_nAnimTalkPhone, (first), (last), 1.0f, 0};              \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))

// He walks to the phone if he is far from it, picks it up if he does not hold it, then talks in an
// endless loop. Each part tests the present situation, so coming back with the phone still in hand
// goes straight to the talking.
float SkAnswerRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSkPhoneLocals, kBfCallee);
    if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), SkVars(ctx)->m_rPhoneSpot) > 100.0f) {
        KVN_M0_WALK(SkVars(ctx)->m_rPhoneSpot, 1);
        M0StandRelaxed(ctx);
    }
    if (!SkHoldsPhone(ctx)) {
        BF_NATIVE(Zgeom__Copyobjectposdir)(SkVars(ctx)->m_rPhoneSpot, SkVars(ctx)->m_rPhone);
        // Frames 0 to 17 are played before the phone is attached and 17 to 120 after it, so it
        // joins his hand at frame 17. The talking loop then repeats 120 to 185; each range begins
        // where the one before ended.
        KVN_SK_PHONE_RANGE_(0.0f, 17.0f);
        BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), SkVars(ctx)->m_rPhone, 0};
        KVN_CALL(*BfSlot<HmAttachItemToLeftHand>(ctx));
        KVN_SK_PHONE_RANGE_(17.0f, 120.0f);
        SkStartWifeVoice(ctx);
    }
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        // When he is silent, about half the passes start a new line and the others leave a pause
        // one animation range long. The wife's voice is looked at only when he is about to speak,
        // and is restarted only if its last sound has run out.
        if (!BF_NATIVE(Ztk3Actor__Isspeechplaying)(BfOwnGeom(ctx)) && BF_NATIVE(Engine__Random)() > 0.5f) {
            if (BF_NATIVE(Audio__Gettimeleft)(SkVars(ctx)->m_hWifeVoice) == 0.0f)
                SkStartWifeVoice(ctx);
            BF_NATIVE(Ztk3Actor__Playlocaleresourceasspeech)(BfOwnGeom(ctx),
                                                             SkPhoneLineName(SkPhoneLine(BF_NATIVE(Engine__Random)())));
        }
        KVN_SK_PHONE_RANGE_(120.0f, 185.0f);
        // An unchanged clock means the animation call came back within the same frame. Without
        // this one-frame wait the loop would then spin without ever giving up control.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}
#undef KVN_SK_PHONE_RANGE_

float SkMeetingEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The raised level is taken back by SkInterestOffDestroy when the state is left, whichever way
    // that happens.
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    PcVars(ctx)->m_pIdleState = SkState(kSk_AnswerPhoneState);
    KVN_RETURN();
    KVN_END();
}
float SkInterestOffDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

// These values are written before a sleep and read after it, so they live in the script frame;
// ordinary C++ locals would not last across the wait.
struct SSkMeetingLocals {
    float m_afPosition[3];
    float m_afDirection[3];
    float m_afPlayerPosition[3];
    float m_fHandOver;
};

float SkMeetingRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSkMeetingLocals, kBfCallee);
    // Only the voice is stopped here. The phone stays in his hand until the dialogue loop, or the
    // begging state, drops it.
    if (SkHoldsPhone(ctx))
        BF_NATIVE(Audio__Stopsound)(SkVars(ctx)->m_hWifeVoice);
    CV_TURN_TO(M0Player(), 0);
    // Tested after the turn because the player may have left while he was turning; in that case he
    // goes back to the phone and the meeting does not count.
    if (!(SkVars(ctx)->m_nFlags & kSkPlayerInRoom)) {
        KVN_CHANGE_STATE(SkState(kSk_AnswerPhoneState));
    }
    // From here on his idle state is begging instead of the phone, so an interrupted meeting no
    // longer has the call as its fallback.
    PcVars(ctx)->m_pIdleState = SkState(kSk_BegForLifeState);
    BF_NATIVE(Zgeom__Getposdir)(SkVars(ctx)->m_rMeetingPlace, self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
    BF_NATIVE(Zgeom__Getposition)(self->m_Locals.m_afPlayerPosition, SkVars(ctx)->m_rPlayerMeetingPlace);
    KVN_SLEEP(0.1f);
    // From the test to the dialogue's start in one run.
    KvHold(ctx, true);
    if (BF_NATIVE(Silevelcontrol__Gethumanshieldtarget)() != 0 ||
        Alllevels_Perceptionconverter_HasLastVisualKindBit(ctx, 26)) {
        // The hold has to be released on this way out as well as after the dialogue's start, or it
        // would still be on when the state changes.
        KvHold(ctx, false);
        KVN_CHANGE_STATE(SkState(kSk_BegForLifeState));
    }
    // The pathfinder's body and the actor are both moved to the same position, so that the two do
    // not disagree about where he stands.
    BF_NATIVE(Pathfinder__Teleportboid)(BfOwnGeom(ctx), self->m_Locals.m_afPosition);
    BF_NATIVE(Zactor__Setactorposdir)(BfOwnGeom(ctx), self->m_Locals.m_afPosition, self->m_Locals.m_afDirection);
    M0StandRelaxed(ctx);
    // Both dialogue settings are made before Dialog__Startdialog, so that they are in place when
    // it begins.
    BF_NATIVE(Dialog__Setdialogskipable)(0);
    BF_NATIVE(Dialog__Settkposbeforedialog)(self->m_Locals.m_afPlayerPosition);
    BF_NATIVE(Dialog__Startdialog)(BfOwnGeom(ctx), M0Player(), "/M00/Dialogue/SwingKingMeetTK/M00_SKMTK_", "SK", "TK");
    // With a check every 0.3 s, the sixteenth comes at about 4.8 s and is too early; the
    // seventeenth, at about 5.1 s, is the first that can take the item.
    self->m_Locals.m_fHandOver = BF_NATIVE(Engine__Gettime)() + 5.0f;
    KvHold(ctx, false);
    // The hand-over is tried at each of the dialogue's checks, not after its end.
    while (BF_NATIVE(Dialog__Isplaying)()) {
        KVN_SLEEP(0.3f);
        // Until the item is taken, each check empties both his hands, the phone included. Once
        // kSkItemTaken is set the whole block is skipped, which is what keeps the item he was
        // given from being dropped again.
        if (!(SkVars(ctx)->m_nFlags & kSkItemTaken)) {
            if (BF_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) != 0)
                BF_NATIVE(Item__Sliplefthanditem)(BfOwnGeom(ctx));
            if (BF_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx)) != 0)
                BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
            if (BF_NATIVE(Engine__Gettime)() > self->m_Locals.m_fHandOver &&
                BF_NATIVE(Silevelcontrol__Isitemintkinventory)(SkVars(ctx)->m_rHandedItem)) {
                // Besides putting the item in his hand, ownership is what SkBegRun later asks
                // about to decide whether there is something to let go.
                BF_NATIVE(Item__Setowner)(BfOwnGeom(ctx), SkVars(ctx)->m_rHandedItem);
                BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), SkVars(ctx)->m_rHandedItem, 0};
                KVN_CALL(HumanInUse()->m_AttachItemToRightHand);
                SkVars(ctx)->m_nFlags |= kSkItemTaken;
            }
        }
    }
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    // Set only after the dialogue has run its course, so a meeting broken off earlier still counts
    // as not held, and SkRoomDecision can choose it again once he is not begging.
    SkVars(ctx)->m_nFlags |= kSkMet;
    if (!BF_NATIVE(Zactor__Isdead)(SkVars(ctx)->m_rSecretary))
        M0SendScript(ctx, SkVars(ctx)->m_rSecretary, kScriptMsg_m00_callsecretary);
    KVN_CHANGE_STATE(SkState(kSk_BegForLifeState));
    KVN_END_RUN();
}

float SkBegEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    M0SendLevelControl(ctx, kScriptMsg_m00_killtargethint);
    // While this flag is set, SkRoomDecision does nothing, SkAdjustFinalPerceptionLevel starts no
    // change, and threats with the player in the office go to the library's reaction. SkBegDestroy
    // clears it, so the two must stay a pair.
    SkVars(ctx)->m_nFlags |= kSkBegging;
    SkFirstPass(ctx) = 1;
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 4);
    PcVars(ctx)->m_pIdleState = SkState(kSk_BegForLifeState);
    KVN_RETURN();
    KVN_END();
}
float SkBegDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    SkVars(ctx)->m_nFlags &= static_cast<uint8_t>(~kSkBegging);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 0);
    KVN_RETURN();
    KVN_END();
}
float SkBegRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    for (;;) {
        SkDropPhoneIfHeld(ctx);
        if (SkFirstPass(ctx)) {
            // Within 150 of his stand spot he first runs to the begging place; from anywhere else
            // he kneels where he is.
            if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), SkVars(ctx)->m_rStandSpot) < 150.0f) {
                KVN_M0_RUN(SkVars(ctx)->m_rBegPlace, 0);
            }
            CV_TURN_TO(M0Player(), 1);
            // The item is in his right hand only if the meeting got as far as the hand-over, so he
            // lets go only of what he owns.
            if (BF_NATIVE(Item__Getowner)(SkVars(ctx)->m_rHandedItem) == BfOwnGeom(ctx))
                BF_NATIVE(Item__Sliprighthanditem)(BfOwnGeom(ctx));
            SkFirstPass(ctx) = 0;
        }
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, SkVars(ctx)->m_nAnimKneelBeg);
        BF_ARGS(SHmLineArgs) = {SkBegLineName(SkVars(ctx)->m_nBegLine), 0};
        // The line is picked before the number moves on, giving 1, 2, 3, 4 and then 4 % 4 + 1 = 1
        // again. The number lives in the instance block, so a later bout of begging goes on with
        // the next line instead of starting over.
        SkVars(ctx)->m_nBegLine = static_cast<uint8_t>(SkVars(ctx)->m_nBegLine % kSkBegLines + 1);
        KVN_CALL(HumanInUse()->m_PlaySpeechLine);
        KVN_SLEEP(4.0f);
    }
    KVN_END_RUN();
}

float SkFleeEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PcVars(ctx)->m_pIdleState = SkState(kSk_AnswerPhoneState);
    Alllevels_Perceptionconverter_SetMinInterestLevel(ctx, 5);
    KVN_RETURN();
    KVN_END();
}
float SkFleeRun(_ScriptState* ctx)
{
    KVN_BEGIN(SSkPhoneLocals, kBfCallee);
    // The loop has no end of its own, so he hides until something else changes his state. The
    // distance is measured on each pass, which brings him back if he gets more than 100 away from
    // the hiding place.
    for (;;) {
        self->m_Locals.m_fPassStart = BF_NATIVE(Engine__Gettime)();
        SkDropPhoneIfHeld(ctx);
        if (BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), SkVars(ctx)->m_rHidingPlace) > 100.0f) {
            KVN_M0_RUN(SkVars(ctx)->m_rHidingPlace, 1);
        }
        KVN_M0_PLAY(HumanInUse()->m_Statics.savedAnim_Movement_Ambient_Stand_Scared_2, 1);
        // The clock spans both the run and the animation, so the extra frame is spent only when
        // neither of them took any time.
        if (BF_NATIVE(Engine__Gettime)() == self->m_Locals.m_fPassStart) {
            KVN_SLEEP(kBfWaitFrame);
        }
    }
    KVN_END_RUN();
}

// ReactToThreateningPerception and OnFleeStarted: away from the player outside, to his knees
// inside, the library's reaction while he begs.
float SkReactToThreat(_ScriptState* ctx)
{
    KVN_BEGIN(SPcRecordArgs, kBfCallee);
    SkDropPhoneIfHeld(ctx);
    // This test comes first, so with the player outside he flees even if he was begging. The
    // library's reaction is left for one case: the player inside and he already on his knees.
    if (!(SkVars(ctx)->m_nFlags & kSkPlayerInRoom)) {
        KVN_CHANGE_STATE(SkState(kSk_FleeFromThreatState));
    }
    if (!(SkVars(ctx)->m_nFlags & kSkBegging)) {
        KVN_CHANGE_STATE(SkState(kSk_BegForLifeState));
    }
    BF_ARGS(SPcRecordArgs) = self->m_Locals;
    // The call goes to the civilian library's own table, because his slot for this function holds
    // SkReactToThreat and would lead straight back here. The record he was given is passed on
    // unchanged.
    KVN_CALL(*CivilianInUse()->m_apFunctions[PcReactToThreateningPerception::kIndex]);
    KVN_RETURN();
    KVN_END();
}
float SkOnFleeStarted(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    SkDropPhoneIfHeld(ctx);
    if (!(SkVars(ctx)->m_nFlags & kSkPlayerInRoom)) {
        KVN_CHANGE_STATE(SkState(kSk_FleeFromThreatState));
    }
    if (!(SkVars(ctx)->m_nFlags & kSkBegging)) {
        KVN_CHANGE_STATE(SkState(kSk_BegForLifeState));
    }
    // Same pattern as SkReactToThreat, but the replaced function belongs to the human library, so
    // its table is the one called.
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    KVN_CALL(*HumanInUse()->m_apFunctions[HmOnFleeStarted::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// Bit 24 of the first flag word with any of bits 25, 29 and 30 of the second: he begs. The level
// is returned as it came. The converter calls the slot as a handler's call, so the change is
// queued as a handler's.
float SkAdjustFinalPerceptionLevel(_ScriptState* ctx)
{
    KVN_BEGIN(SPcFinalLevelArgs, 0);
    self->m_Locals.m_lResult = self->m_Locals.m_lLevel;
    // For example, m_lFlags 0x01000000 with m_lFlags2 0x20000000 (bit 29) makes him beg, while
    // either word alone does not. Unlike the two threat functions, this one does not ask whether
    // the player is in the office.
    if ((self->m_Locals.m_lFlags & (1u << 24)) && (self->m_Locals.m_lFlags2 & ((1u << 25) | (1u << 29) | (1u << 30))) &&
        !(SkVars(ctx)->m_nFlags & kSkBegging))
        KvHandlerChangeState(ctx, SkState(kSk_BegForLifeState));
    KVN_RETURN();
    KVN_END();
}

float SkPlayTalkingAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    Alllevels_Basefunc_PlayScriptUbAnimationLooped(ctx, HumanInUse()->m_Statics.savedAnim_Talk_Listen_Talk_02, 0);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

int SkPhoneLine(float r)
{
    const int line = static_cast<int>(std::floor(9.0f * r)) + 1;
    return line < 1 ? 1 : (line > kSkPhoneLines ? kSkPhoneLines : line);
}
// A number out of range gives the first line's name and not null, so callers can pass the result
// on without a test; SkBegLineName does the same.
const char* SkPhoneLineName(int line)
{
    return line >= 1 && line <= kSkPhoneLines ? kSkPhoneLineNames[line - 1] : kSkPhoneLineNames[0];
}
const char* SkBegLineName(int line)
{
    return line >= 1 && line <= kSkBegLines ? kSkBegLineNames[line - 1] : kSkBegLineNames[0];
}

KVN_SCRIPT_DATA(M00) SwingkingRecords g_Swingking = KVN_M0_CHARACTER_INIT(
    g_Swingking, SSwingkingVars, &SkProcessMessage, &SkImports, SkRootRun, SkRootEnter, "M00_Swingking");

// Returns null for a number outside the table, so a caller that may pass one has to test the
// result.
_STATECONTROLLER* SwingkingState(ESwingkingState state)
{
    return state >= 0 && state < kSkStates ? SkState(state) : nullptr;
}

// Fills in the records that g_Swingking's initializer leaves open: his own functions, his states,
// the library slots he replaces and his properties. The rows have to stand in the order of
// ESwingkingState, since SkState picks a state by that number.
void SwingkingUse(SLibraryRecords& lib)
{
    auto& r = g_Swingking;
    r.m_aOwn[kSkOwnReact] = {&SkReactToThreat, KvFrameSize<SPcRecordArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSkOwnFlee] = {&SkOnFleeStarted, KvFrameSize<SHmAnyArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSkOwnAdjust] = {&SkAdjustFinalPerceptionLevel, KvFrameSize<SPcFinalLevelArgs>(), 0, 0, nullptr};
    r.m_aOwn[kSkOwnTalking] = {&SkPlayTalkingAnimation, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};
    const SM0StateRow rows[kSkStates] = {
        {&SkBegRun, &SkBegEnter, &SkBegDestroy, nullptr},
        {&SkRingRun, &SkStandEnter, nullptr, nullptr},
        {&SkAnswerRun, &SkAnswerEnter, nullptr, nullptr},
        {&SkStandRun, &SkStandEnter, nullptr, nullptr},
        {&SkBuzzRun, &SkBuzzEnter, nullptr, nullptr},
        {&SkFleeRun, &SkFleeEnter, &SkInterestOffDestroy, nullptr},
        {&SkCarolAnneRun, &SkCarolAnneEnter, nullptr, nullptr},
        {&SkMeetingRun, &SkMeetingEnter, &SkInterestOffDestroy, &SkPerceptionReactionMessages},
    };
    // Each pair ties a library slot to a place in m_aOwn, so the kSkOwn numbers used here must be
    // those under which the functions were stored above.
    M0CharacterUse(r, rows, &lib.m_Civilian.m_Class, kCvSlots + 2,
                   {{PcReactToThreateningPerception::kIndex, kSkOwnReact},
                    {HmOnFleeStarted::kIndex, kSkOwnFlee},
                    {PcAdjustFinalPerceptionLevel::kIndex, kSkOwnAdjust},
                    {HmPlayTalkingAnimation::kIndex, kSkOwnTalking}},
                   kCvPlaces,
                   {SkState(kSk_WaitForPhoneRingState), SkState(kSk_AnswerPhoneState),
                    SkState(kSk_PerceptionReactionState), SkState(kSk_BegForLifeState)},
                   {MissionProp(kMpRef, 13), MissionProp(kMpInt, 2)});
}

}  // namespace M00
