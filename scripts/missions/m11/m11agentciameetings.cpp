// The CIA agent's second act: the talk with the female guest, the elevator ride and its event
// camera, his arrival in the VIP room, the wait for the arranger's readiness, the two dialogues,
// the weapon exchange (the suitcase back in its scene pose, the exchanged item shown), and the
// seat he shares with the arranger: the sit-down, the cuddle, the deadlines and the wandering wait.
#include "scripts/missions/m11/m11agentcia.h"

#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/human/humaneveryday.h"
#include "scripts/library/perception/perceptionconverter.h"

namespace M11 {

namespace {

// Measured afresh on each call, so a run that asks twice can get two answers if the arranger has
// moved in between.
float AcDistanceToArranger(_ScriptState* ctx)
{
    return BF_NATIVE(Zgeom__Getdistancetoobject)(BfOwnGeom(ctx), AcVars(ctx)->m_rArranger);
}

// The value-initialised struct leaves fields not set here at zero. The subject is his own geom in
// every shot, which is what lets AcWalkToElevatorDestroy recognise a camera that is still on him.
SBfEventCameraArgs AcCamera(_ScriptState* ctx, float seconds, uint32_t lookAt, int32_t code)
{
    SBfEventCameraArgs a{};
    a.m_iPriority = 1;
    a.m_fDuration = seconds;
    a.m_rLookAt = lookAt;
    a.m_rSubject = BfOwnGeom(ctx);
    a.m_iCode = code;
    return a;
}

// The one-byte stage in a word's room, so a receiver that reads a whole word reads zeros past it.
void AcTellStage(_ScriptState* ctx, uint8_t stage)
{
    // The stage is 1 or 2 from the two dialogues and 3 from AcSignalArrangerAndWaitRun.
    const uint8_t body[4] = {stage, 0, 0, 0};
    AcTell(ctx, AcVars(ctx)->m_rArranger, kScriptMsg_evm11_agentdialog, body);
}

}  // namespace

float AcTalkToFemaleGuestEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Names the following step as his idle state before the talk begins, so a return to idle moves
    // on to the elevator instead of starting the talk again.
    AcSetResume(ctx, kAc_WalkToElevatorState);
    KVN_RETURN();
    KVN_END();
}

float AcTalkToFemaleGuestRun(_ScriptState* ctx)
{
    // The walk, camera, turn and spoken lines follow one another, and the guest is told he is done
    // only two seconds after the last line. The state change comes last, so a talk cut short sends
    // her no message from here.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        const uint32_t own = BfOwnGeom(ctx);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, AcVars(ctx)->m_rFemaleGuest);
        BF_NATIVE(Zactor__Ignorereservations)(own);
        BF_NATIVE(Zactor__Setmovepoolweight)(own, 2.0f);
        BF_NATIVE(Zactor__Setstopdistance)(own, -70.0f);
    }
    KVN_AC_WALK(AcVars(ctx)->m_rFemaleGuest, 0);
    BF_ARGS(SBfEventCameraArgs) = AcCamera(ctx, 7.0f, AcVars(ctx)->m_rGuestCameraTarget, 0);
    KVN_CALL(*BfSlot<BfStartEventCameraWithPosition>(ctx));
    BF_ARGS(SBfCopyArgs) = {0, 10.0f, AcVars(ctx)->m_rFemaleGuest, 0};
    KVN_CALL(HumanInUse()->m_TurnToFaceObject);
    AcStandRelaxed(ctx);
    KVN_CALL(g_Agentcia.m_SpeakToFemaleGuest);
    KVN_SLEEP(2.0f);
    AcTell(ctx, AcVars(ctx)->m_rFemaleGuest, kScriptMsg_evm11_agentdonetalking);
    KVN_SLEEP(0.0f);
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    KVN_CHANGE_STATE(Ac(kAc_WalkToElevatorState));
    KVN_END_RUN();
}

// Undoes the reservation and move-pool changes made by the run. The run turns reservations back on
// itself when it gets to its end, but the weight of 2 goes back to 1 only here.
float AcTalkToFemaleGuestDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Usereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 1.0f);
    KVN_RETURN();
    KVN_END();
}

float AcSpeakToFemaleGuest(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    BF_ARGS(SHmLineArgs) = {"/M11/Dialogue/CIAGuyGuestFemale/M11_CGGF_02CIAGuy", 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    KVN_SLEEP(0.3f);
    BF_ARGS(SHmLineArgs) = {"/M11/Dialogue/CIAGuyGuestFemale/M11_CGGF_03CIAGuy", 0};
    KVN_CALL(HumanInUse()->m_PlaySpeechLine);
    KVN_RETURN();
    KVN_END();
}

float AcWalkToElevatorEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The resume target passes over the signal state: if the walk is broken off, he heads for the
    // projector spot next and does not go back to signal the arranger at the elevator.
    AcSetResume(ctx, kAc_WalkToProjectorSpotState);
    KVN_RETURN();
    KVN_END();
}

float AcWalkToElevatorRun(_ScriptState* ctx)
{
    // The run only walks. The elevator shot is started by AcWalkToElevatorMessages when the
    // matching message arrives during this state.
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rElevatorSpot, 1);
    KVN_CHANGE_STATE(Ac(kAc_SignalArrangerAtElevatorState));
    KVN_END_RUN();
}

// The elevator camera ends with the walk while he is still its subject.
float AcWalkToElevatorDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Cancels only a camera whose subject is him. A shot that has since passed to another subject
    // is left running.
    if (BasefuncInUse() && BasefuncInUse()->m_Statics.m_rEventCameraSubject == BfOwnGeom(ctx)) {
        ScriptSF::SendScriptCommand(BfOwnGeom(ctx), kScriptMsg_canceleventcamera, nullptr, BfOwnGeom(ctx));
        KVN_SLEEP(0.0f);
    }
    KVN_RETURN();
    KVN_END();
}

void AcWalkToElevatorMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // This is a plain handler with no KVN frame, so the camera goes through PcCallSlot instead of
    // KVN_CALL. Without instance vars the message takes the ordinary path below, since the camera
    // target could not be read.
    if (id == kScriptMsg_evm11_enteringelevatorheaven && ctx->m_pInstanceVars) {
        SBfEventCameraArgs camera = AcCamera(ctx, 8.0f, AcVars(ctx)->m_rElevatorCameraTarget, 0);
        PcCallSlot<BfStartEventCameraWithPosition>(ctx, camera);
        return;
    }
    KvPassOn(ctx, Ac(kAc_WalkToElevatorState), id, payload);
}

float AcSignalArrangerAtElevatorEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AcSetResume(ctx, kAc_WalkToProjectorSpotState);
    // Sent on entry, before the run's walk to the arrival spot, so the arranger hears of him while
    // he still has that walk ahead.
    AcTell(ctx, AcVars(ctx)->m_rArranger, kScriptMsg_evm11_agentarrived);
    KVN_SLEEP(0.0f);
    KVN_RETURN();
    KVN_END();
}

float AcSignalArrangerAtElevatorRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rElevatorArrivalSpot, 1);
    BF_ARGS(SAcFlagArgs) = {0, 0};
    KVN_CALL(g_Agentcia.m_PlayIdleOneLiner);
    KVN_AC_LOOK_LEFT_RIGHT();
    KVN_CHANGE_STATE(Ac(kAc_WalkToProjectorSpotState));
    KVN_END_RUN();
}

float AcWalkToProjectorSpotEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Resumes into itself, unlike the steps before it: a broken-off walk has to be made again
    // because the wait that follows takes place at this spot.
    AcSetResume(ctx, kAc_WalkToProjectorSpotState);
    KVN_RETURN();
    KVN_END();
}

float AcWalkToProjectorSpotRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rProjectorSpot, 1);
    KVN_CHANGE_STATE(Ac(kAc_StartRelaxedStandState));
    KVN_END_RUN();
}

// Runs only when he comes into the VIP-room part from outside it.
float AcWaitForProjectorEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AcTell(ctx, AcVars(ctx)->m_rArranger, kScriptMsg_evm11_agentinviproom);
    KVN_SLEEP(0.0f);
    KVN_RETURN();
    KVN_END();
}

float AcStartRelaxedStandRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    AcStandRelaxed(ctx);
    for (;;) {
        // The flag is tested before the first sleep, so an arranger who is already ready costs no
        // delay. The loop has no time limit; otherwise he leaves only when something outside this
        // run changes his state.
        if (AcFlags(ctx) & kAcArrangerReadyForShow) {
            KVN_CHANGE_STATE(Ac(kAc_FirstArrangerDialogueState));
        }
        KVN_SLEEP(kAcReadyPoll);
    }
    KVN_END_RUN();
}

float AcFirstArrangerDialogueEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // The dialogue run never names the second dialogue as its next state. This resume target is
    // what links the two, and it also means an interrupted first dialogue is not repeated.
    AcSetResume(ctx, kAc_SecondArrangerDialogueState);
    KVN_RETURN();
    KVN_END();
}

float AcSecondArrangerDialogueEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AcSetResume(ctx, kAc_ExchangeWeaponState);
    KVN_RETURN();
    KVN_END();
}

namespace {

// One body serves both dialogues; kStage picks the speech prefix and is also the number sent to
// the arranger.
template <uint8_t kStage>
float AcArrangerDialogueRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    // With the arranger out of reach there is nobody to talk to, so he goes straight to the
    // exchange, skipping the second dialogue too when this is the first. A distance of exactly
    // kAcReach still counts as near here, while the exchange's strict comparison counts it as
    // away.
    if (AcDistanceToArranger(ctx) > kAcReach) {
        KVN_CHANGE_STATE(Ac(kAc_ExchangeWeaponState));
    }
    AcStandRelaxed(ctx);
    KVN_SLEEP(0.5f);
    // The stage goes out half a second before the dialogue starts, which gives the arranger time
    // to react to it first.
    AcTellStage(ctx, kStage);
    KVN_SLEEP(0.0f);
    KVN_SLEEP(0.5f);
    {
        SHmDialogueArgs a{};
        a.m_lFaceEachOther = 1;
        a.m_pPrefix = kStage == 1 ? "/M11/Dialogue/HellArrangerCIAGuy1/M11_HACIA1_" : "/M11/Dialogue/HellArrangerCIAGuy2/M11_HACIA2_";
        a.m_pFirstPart = "CIAGuy";
        a.m_pSecondPart = "Arranger";
        a.m_hSecond = ScriptSF::FindScriptStateByRef(AcVars(ctx)->m_rArranger, "alllevels.human");
        BF_ARGS(SHmDialogueArgs) = a;
    }
    KVN_CALL(*BfSlot<HmStartDialogue>(ctx));
    // The library's dialogue states take him on; a dialogue that never starts is tried again a
    // frame later, not in a spin.
    KVN_SLEEP(kFrameWait);
    KVN_END_RUN();
}

}  // namespace

float AcFirstArrangerDialogueRun(_ScriptState* ctx)
{
    return AcArrangerDialogueRun<1>(ctx);
}

float AcSecondArrangerDialogueRun(_ScriptState* ctx)
{
    return AcArrangerDialogueRun<2>(ctx);
}

float AcExchangeWeaponEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Resumes into itself, so an interrupted exchange starts over from the walk to the exchange
    // spot.
    AcSetResume(ctx, kAc_ExchangeWeaponState);
    KVN_RETURN();
    KVN_END();
}

float AcExchangeWeaponDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Pairs with the call that passes 0 in the run. The run never sets it back itself, so this
    // covers both a finished and an interrupted exchange.
    BF_NATIVE(Ztk3Actor__Lockubanim)(BfOwnGeom(ctx), 1);
    KVN_RETURN();
    KVN_END();
}

float AcExchangeWeaponRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAcExchangeLocals, kBfCallee);
    KVN_AC_WALK(AcVars(ctx)->m_rExchangeSpot, 1);
    // Only the camera and the on-screen info depend on the arranger being near; the suitcase is
    // unpacked either way.
    if (AcDistanceToArranger(ctx) < kAcReach) {
        BF_ARGS(SBfEventCameraArgs) = AcCamera(ctx, 7.0f, 0, 4);
        KVN_CALL(BasefuncInUse()->m_StartEventCamera);
        BF_NATIVE(Tk3Gui__Displaypipinfo)("/M11/Info/ExchangeOfWeapon");
    }
    {
        const uint32_t own = BfOwnGeom(ctx);
        const int16_t pack = AcVars(ctx)->m_nAnimPackSuitcase;
        // Both frame numbers are kept in m_Locals because they are needed after later calls. They
        // cut one animation into three ranges: were key 18 at frame 40 and key 1 at frame 90, he
        // would play 0 to 40, then 40 to 90, then from 90 on, with the suitcase and item handled
        // at the cuts.
        self->m_Locals.m_iKey18 = BF_NATIVE(Zlink__Getmetakeyframenr)(own, pack, 18);
        self->m_Locals.m_iKey1 = BF_NATIVE(Zlink__Getmetakeyframenr)(own, pack, 1);
        BF_NATIVE(Ztk3Actor__Lockubanim)(own, 0);
    }
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPackSuitcase, 0, self->m_Locals.m_iKey18);
    BF_ARGS(SHmItemArgs) = {BfOwnGeom(ctx), AcVars(ctx)->m_rSuitcase, 0};
    // The suitcase must leave his hand before it is given the dummy's position and direction, and
    // the carry flag is cleared at once so that it matches what he holds.
    KVN_CALL(*BfSlot<HmDetachItemFromLeftHand>(ctx));
    AcFlags(ctx) &= static_cast<uint16_t>(~kAcCarriesSuitcase);
    BF_NATIVE(Zgeom__Copyobjectposdir)(AcVars(ctx)->m_rSuitcase, AcVars(ctx)->m_rSuitcaseDummy);
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPackSuitcase, self->m_Locals.m_iKey18, self->m_Locals.m_iKey1);
    // The item appears at the same cut at which the suitcase starts its own animation, keeping the
    // two in step with his hands.
    BF_NATIVE(Item__Showitem)(AcVars(ctx)->m_rExchangeItem);
    BF_NATIVE(Item__Playanimsegment)(AcVars(ctx)->m_rSuitcase, AcVars(ctx)->m_nAnimSuitcaseUnpack, 1, 0.0f, -1.0f,
                                     1.0f);
    KVN_AC_RANGE(AcVars(ctx)->m_nAnimPackSuitcase, self->m_Locals.m_iKey1, -1);
    // The distance is taken again because the arranger may have come or gone during the animation.
    // If he is away, the signal and the wait are skipped.
    KVN_CHANGE_STATE(Ac(AcDistanceToArranger(ctx) < kAcReach ? kAc_SignalArrangerAndWaitState : kAc_SitDownState));
    KVN_END_RUN();
}

float AcSignalArrangerAndWaitEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    AcSetResume(ctx, kAc_SitDownState);
    KVN_RETURN();
    KVN_END();
}

float AcSignalArrangerAndWaitRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAcWanderLocals, kBfCallee);
    AcTellStage(ctx, 3);
    KVN_SLEEP(0.0f);
    // The wait is simply four stand animations long; no reply is checked. The index lives in
    // m_Locals because the loop runs across calls.
    for (self->m_Locals.m_iIndex = 0; self->m_Locals.m_iIndex < 4; ++self->m_Locals.m_iIndex) {
        BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};
        KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension);
    }
    KVN_CHANGE_STATE(Ac(kAc_SitDownState));
    KVN_END_RUN();
}

// These two settings last beyond the walk to the seat; AcOnStandUp is what puts them back.
float AcIgnoreReservationsEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    BF_NATIVE(Zactor__Ignorereservations)(BfOwnGeom(ctx));
    BF_NATIVE(Zactor__Setmovepoolweight)(BfOwnGeom(ctx), 2.0f);
    KVN_RETURN();
    KVN_END();
}

float AcSitDownRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kBfCallee);
    {
        // The target is 130 units from the seat, against its direction vector. A seat at (100, 0,
        // 0) with direction (0, 0, 1) gives (100, 0, -130).
        float p[3] = {}, d[3] = {};
        BF_NATIVE(Zgeom__Getposdir)(AcVars(ctx)->m_rSeat, p, d);
        SBfPositionArgs a{};
        for (int i = 0; i < 3; ++i)
            a.m_afPosition[i] = p[i] + d[i] * -130.0f;
        BF_ARGS(SBfPositionArgs) = a;
    }
    KVN_CALL(*BfSlot<BfWalkToPosition>(ctx));
    KVN_SLEEP(3.0f);
    // Sent three seconds after the walk call returns and before the wait for movement to finish,
    // so the arranger can set off without waiting for his arrival.
    AcTell(ctx, AcVars(ctx)->m_rArranger, kScriptMsg_evm11_agentcuddle);
    KVN_SLEEP(0.0f);
    BF_ARGS(SBfWaitArgs) = {nullptr, 0};
    KVN_CALL(BasefuncInUse()->m_WaitForMovementToFinish);
    // Movement is locked only once he has stopped, and stays locked until AcOnStandUp releases it.
    BF_NATIVE(Zactor__Lockmovement)(BfOwnGeom(ctx));
    AcSetResume(ctx, kAc_SeatedWaitForArrangerState);
    KvHold(ctx, true);
    // The pending flag and the deadline must be in place before the sit-down call, because
    // AcPlaySeatedAnimation reads both.
    AcFlags(ctx) |= kAcSeatedPosePending;
    AcVars(ctx)->m_fSeatedDeadline = BF_NATIVE(Engine__Gettime)() + kAcSeatedWait;
    BF_ARGS(SHmSitWithAnimsArgs) = {0, static_cast<int32_t>(AcVars(ctx)->m_rSeat), 0, 0};
    KVN_CALL(HumanEverydayInUse()->m_SitDownWithAnimations);
    KvHold(ctx, false);
    KVN_SLEEP(-1.0f);
    KVN_END_RUN();
}

float AcPlaySeatedAnimation(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    if (!ctx->m_pInstanceVars) {
        KVN_RETURN();
    }
    // The flag is cleared on first use, so the relaxed pose is started once per sit-down. Later
    // calls go straight to the deadline check and do not disturb a cuddle animation that is
    // playing.
    if (AcFlags(ctx) & kAcSeatedPosePending) {
        AcFlags(ctx) &= static_cast<uint16_t>(~kAcSeatedPosePending);
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Sit_SitRelaxed);
        Alllevels_Perceptionconverter_LookAtIfNotAlready(ctx, 0);
        AcFlags(ctx) |= kAcSeatedForCuddle;
    }
    KVN_SLEEP(1.0f);
    // The deadline is read after the one-second sleep, so an extension made by AcCuddleMessage in
    // the meantime counts. Once it has passed he gives up the seat for the wandering wait.
    if (BF_NATIVE(Engine__Gettime)() > AcVars(ctx)->m_fSeatedDeadline) {
        KVN_CHANGE_STATE(Ac(kAc_SeatedWaitForArrangerState));
    }
    KVN_RETURN();
    KVN_END();
}

float AcOnStandUp(_ScriptState* ctx)
{
    KVN_BEGIN(SHmAnyArgs, kBfCallee);
    if (ctx->m_pInstanceVars) {
        const uint32_t own = BfOwnGeom(ctx);
        AcFlags(ctx) &= static_cast<uint16_t>(~kAcSeatedForCuddle);
        BF_NATIVE(Zactor__Setmovepoolweight)(own, 1.0f);
        BF_NATIVE(Zactor__Usereservations)(own);
        BF_NATIVE(Zactor__Unlockmovement)(own);
    }
    // The original arguments are handed on to the armed class's stand-up function, even when there
    // are no instance vars to clean up.
    BF_ARGS(SHmAnyArgs) = self->m_Locals;
    KVN_CALL(*ArmedInUse()->m_apFunctions[HmOnStandUp::kIndex]);
    KVN_RETURN();
    KVN_END();
}

// Returns true when the message was taken, so the caller knows whether to pass it on. The instance
// vars must exist, as they are read unchecked. None of the cases changes state; leaving the seat
// is left to the deadline.
bool AcCuddleMessage(_ScriptState* ctx, unsigned short id)
{
    switch (id) {
    case kScriptMsg_evm11cuddlestart: {
        // Whatever is still playing, such as the relaxed sitting pose, is stopped before the
        // cuddle's opening animation.
        BF_NATIVE(Zlink__Stopallanims)(BfOwnGeom(ctx));
        SBfAnimArgs a{1, AcVars(ctx)->m_nAnimCuddleStart, 0};
        PcCallSlot<BfPlayIdleAnimationSegment>(ctx, a);
        return true;
    }
    case kScriptMsg_evm11cuddleloop:
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, AcVars(ctx)->m_nAnimCuddle);
        return true;
    case kScriptMsg_evm11_arrangerdonecuddle:
        Alllevels_Basefunc_StartAnimationSegment(ctx, 5, HumanInUse()->m_Statics.savedAnim_Sit_SitRelaxed);
        // Replaces the old deadline instead of adding to it: were the cuddle to end at time 200,
        // he would stay until 200 plus kAcAfterCuddle, whatever was left before.
        AcVars(ctx)->m_fSeatedDeadline = BF_NATIVE(Engine__Gettime)() + kAcAfterCuddle;
        return true;
    default:
        return false;
    }
}

float AcSeatedWaitForArrangerRun(_ScriptState* ctx)
{
    KVN_BEGIN(SAcWanderLocals, kBfCallee);
    // He grumbles once, then walks the spots in list order over and over. The loop has no exit of
    // its own; the arranger's return, handled in AcSeatedWaitMessages, is one way out.
    KVN_AC_UB(HumanInUse()->m_Statics.savedAnim_UpperBody_Grumble);
    for (;;) {
        for (self->m_Locals.m_iIndex = 0;
             self->m_Locals.m_iIndex < static_cast<int32_t>(BF_NATIVE(Zlist__Getcount)(AcVars(ctx)->m_rWanderSpots));
             ++self->m_Locals.m_iIndex) {
            BF_ARGS(SBfWaypointArgs) = {
                BF_NATIVE(Zlist__Getref)(AcVars(ctx)->m_rWanderSpots, static_cast<uint32_t>(self->m_Locals.m_iIndex)), 0,
                nullptr, 0, 0};
            KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx));
        }
        // An empty list, or walks that end at once, wait a frame rather than spin.
        KVN_SLEEP(kFrameWait);
    }
    KVN_END_RUN();
}

void AcSeatedWaitMessages(_ScriptState* ctx, unsigned short id, void* payload)
{
    // Sends him through the whole sit-down again, which sets a new deadline and pending pose.
    // Every other message is treated as in the rest of the VIP room.
    if (id == kScriptMsg_evm11_arrangercommingbackforcuddle) {
        KvHandlerChangeState(ctx, Ac(kAc_SitDownState));
        return;
    }
    AcVipMessages(ctx, id, payload);
}

}  // namespace M11
