// The class's function table: the base's 71 slots with the class's six overrides in place, then
// its own slots 71-160. Slots whose body a later part gives start as least forms that return.
#include "scripts/library/human/humanslots.h"

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/human/humanstatelist.h"

#include "scripts/library/human/humancars.h"
#include "scripts/library/human/humaneveryday.h"

namespace {

// The position in this list is the only link between a name and its slot, so an entry added or
// dropped in the middle shifts all names after it. The F names give a quick check, since each
// stands at its own number: F13 at 13, F118 at 118, F158 at 158. Too many names would not compile,
// but too few would, leaving null pointers at the end.
const char* const kSlotNames[kHmSlots] = {
    "SetAlertLevel", "ComputePerceptionPriority", "IsSameTargetAndDress", "EnterIdle",
    "ReactToInterestingPerception", "ReactToStrangePerception", "ReactToSuspiciousPerception",
    "ReactToThreateningPerception", "ReactToDangerousPerception", "AdjustSoundPerceptionLevel",
    "IsContainerSuspicious", "AdjustFinalPerceptionLevel", "ClassifyPerceptionLevel", "F13",
    "FilterPerceptionEvent", "DispatchPerceptionToHandler", "MoveToLocationWaitingForElevator", "StopMovement",
    "SetPathFollowerWaypointList", "PlayWaitingIdle", "WalkToLocation", "WalkToWaypointAndUseObject", "F22",
    "WalkToPosition", "FollowObjectWalking", "WalkToOffsetFromObject", "RunToLocation", "FollowObjectRunning",
    "RunToPosition", "WalkToPositionAndFace", "RunToObjectRelativePosition", "WalkOrRunToPositionByDistance",
    "ResolveAnimationId", "PlayAnimationRangeAndWait", "TryPlayIdleAnimationRangePf", "TryPlayAnimationSegment",
    "PlayIdleAnimationSegment", "PlayIdleInterpolatedAnimationAtObject", "TryPlayIdleAnimationSegment",
    "PlayAnimationSegmentAndWait", "PlayInterpolatedAnimationAndWait", "TryPlayAnimationSegmentAndWait",
    "PlayScriptUbAnimation", "StopScriptUbAnimation", "PlayScriptUbAnimationAndWait", "ResetScriptUbAnimation",
    "WaitForAnimationToEnd", "PlayAnimationWithHandTarget", "FetchLevelCoverList", "FindBestCoverFromPosition",
    "CopyActorToReference", "WaitOneSecond", "CheckWaypointUsable", "InitializeFollowPath", "ArriveAtWaypoint",
    "PerformWaypointAction", "UseAtWaypoint", "StartInfectionCountdown", "ReactToDamageStatus", "ReactToHit",
    "EnterNearDeathState", "SendDamagePerceptionAfterAnimation", "PlayHitReaction", "ApplyDamage",
    "RecoverFromUnconsciousness", "OnKnockedUnconscious", "PrepareForDeath", "HandleDeath", "StartHurtReaction",
    "StartEventCameraWithPosition", "SendDelayedMessageInFork", "SetDefaultSitAnimations", "SetRandomMood",
    "SetRandomFriendlyMood", "SetRandomHappyMood", "SetRandomAngryMood", "SetRandomDistressedMood",
    "SetRandomAnxiousMood", "IsActorBeingPushed", "PlayTalkingAnimation", "PlayRandomTalkGesture",
    "ReserveCarSeatAndEnter", "StartWalkingToCar", "EnterCarSeat", "FindSitDownPosition", "SitDown", "LieDown",
    "RegisterRadioChannel", "AttachItemToLeftHand", "DetachItemFromLeftHand", "PickUpItemLeftHandDefaultAnimation",
    "PickUpItemLeftHand75Animation", "PickUpItemLeftHand100Animation", "PickUpItemLeftHand120Animation",
    "PickUpItemWithLeftHand", "AttachItemToHand", "PickUpItemWithDistanceAnimation",
    "PlaceLeftHandItemDefaultAnimation", "PlaceLeftHandItem75Animation", "PlaceLeftHandItem100Animation",
    "PlaceLeftHandItem120Animation", "PlaceLeftHandItem", "PlaceLeftHandItemAtObjectDefaultAnimation",
    "PlaceLeftHandItemAtObject75Animation", "PlaceLeftHandItemAtObject100Animation",
    "PlaceLeftHandItemAtObject120Animation", "PlaceRightHandItemAtObject120Animation", "PlaceRightHandItemAtObject",
    "PutDownDrinkFromLeftHand", "WalkToAndPickUpItemWithRightHand", "LoadWeaponSettings", "HolsterWeapon",
    "AimWeaponAtObject", "GetAimDelay", "AimAtTargetOrPosition", "FireWeaponWithPrecision", "ShouldJoinFight",
    "MakeActorVisible", "F118", "IsTargetHumanShield", "StartHuntingTarget", "F121", "PlayIdleSpeech",
    "PlayTenseStandAnimation", "PlayScaredStandAnimation", "HandlePickedUpWeapon", "HandleLargeWeaponPickup",
    "ReactToDroppedWeapon", "HandlePickedUpProjectileWeapon", "HandleWeaponPickup", "HandleItemPickedUp",
    "BeforeItemPickup", "RetrieveItem", "SpeakSeeBody", "SpeakSeeCorpse", "ReportDeadBody", "ReportCorpseVisible",
    "SearchAroundCovers", "OnPatrolEndReached", "IsTeskerVisible", "OnPatrolTurnBack", "TurnToFaceDirection",
    "TurnByAngle", "StartEatingBites", "PlaySeatedAnimation", "DisableUpperBodyHoldAnimations", "OnStandUp",
    "SaveInterruptedState", "PressButton", "AskForHelp", "OnFleeStarted", "OnFleeEnded",
    "HolsterWeaponBeforeHiding", "HolsterWeaponBeforeMovingToHide", "F154", "BeforeSpeakingToTarget",
    "AfterSpeakingToTarget", "StartDialogue", "F158", "PlayRandomSpeechLine", "PlayRelaxedStandAnimation",
};

// The base's slots the class replaces, and where their descriptors sit in m_aSlots.
constexpr uint32_t kOverrides[kHmOverrides] = {19, 50, 58, 60, 62, 68};

// Builds a whole descriptor by value. Assigning it to an element of m_aSlots resets the trailing
// fields too but leaves the element where it is, so pointers already taken to that element go on
// working and see the new body.
_FUNCTIONCONTROLLER Desc(ScriptFunction code, uint16_t frame)
{
    return {code, frame, 0, 0, nullptr};
}

}  // namespace

// An unknown slot gives nullptr rather than an empty string, so a caller that prints the name has
// to test it first.
const char* HmSlotName(uint32_t slot)
{
    return slot < kHmSlots ? kSlotNames[slot] : nullptr;
}

// Maps an override's position to the slot it replaces, for example 2 to slot 58. Out of range it
// gives 0, which cannot be mistaken for an answer because slot 0 is not among the overrides.
uint32_t HmOverriddenSlot(int i)
{
    return i >= 0 && i < kHmOverrides ? kOverrides[i] : 0;
}

// A slot whose body belongs to a later part: it returns at once, with its record as it was.
float Alllevels_Human_ZeroSlot(_ScriptState* ctx)
{
    // Nothing is written to the arguments, so a caller that reads a result back finds the value it
    // put there before the call. That is why callers set the result field first, as HmSitDownBody
    // does with the zero in SHmSitFindArgs.
    KVN_BEGIN(SHmAnyArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Fills the table in layers, where later steps replace earlier ones: the base's pointers, the
// least form for the class's own storage, the real bodies, then the pointers to both. The base's
// table must be filled before this runs. The finished table points into r itself, so r must stay
// at its address; a plain copy of it would still point into the old one.
void HmFillSlots(SHumanRecords* r, SBasefuncRecords* base)
{
    // Only pointers are copied, so the slots not overridden share the base's descriptors. The base
    // records must therefore live as long as this table, and a base descriptor changed in place
    // changes here as well.
    for (uint32_t i = 0; i < kBfSlots; ++i)
        r->m_apFunctions[i] = base->m_apFunctions[i];
    const uint16_t any = KvFrameSize<SHmAnyArgs>();
    // Covers the whole array, the places for the overrides included. It has to come before the
    // assignments below, which it would otherwise wipe out, and it ensures that a slot given no
    // body still has something to call.
    for (_FUNCTIONCONTROLLER& d : r->m_aSlots)
        d = Desc(&Alllevels_Human_ZeroSlot, any);
    // Turns a slot number into a place in m_aSlots, which starts at slot 71: slot 85 is element
    // 14. The subtraction is unsigned, so a base slot below 71 would wrap round to a huge index;
    // those are replaced through the overrides instead.
    auto own = [&](uint32_t slot) -> _FUNCTIONCONTROLLER& { return r->m_aSlots[slot - kHmFirstOwnSlot]; };
    own(HmSetDefaultSitAnimations::kIndex) = Desc(&Alllevels_Human_SetDefaultSitAnimations, KvFrameSize<KvNoLocals>());
    own(HmIsActorBeingPushed::kIndex) = Desc(&Alllevels_Human_IsActorBeingPushed, KvFrameSize<SHmResultArgs>());
    // The frame size has to come from the same record type that the body opens with and its
    // callers fill. Here HmSitDownBody writes SHmSitFindArgs before the call and reads m_lResult
    // from it afterwards, so the record carries both the question and the answer.
    own(HmFindSitDownPosition::kIndex) = Desc(&Alllevels_Human_FindSitDownPosition, KvFrameSize<SHmSitFindArgs>());
    own(HmAttachItemToLeftHand::kIndex) = Desc(&Alllevels_Human_AttachItemToLeftHand, KvFrameSize<SHmItemArgs>());
    own(HmSetRandomMood::kIndex) = Desc(&Alllevels_Human_SetRandomMood, KvFrameSize<KvNoLocals>());
    own(HmSetRandomFriendlyMood::kIndex) = Desc(&Alllevels_Human_SetRandomFriendlyMood, KvFrameSize<KvNoLocals>());
    own(HmSetRandomHappyMood::kIndex) = Desc(&Alllevels_Human_SetRandomHappyMoodSlot, KvFrameSize<KvNoLocals>());
    own(HmSetRandomAngryMood::kIndex) = Desc(&Alllevels_Human_SetRandomAngryMoodSlot, KvFrameSize<KvNoLocals>());
    own(HmSetRandomDistressedMood::kIndex) =
        Desc(&Alllevels_Human_SetRandomDistressedMoodSlot, KvFrameSize<KvNoLocals>());
    own(HmSetRandomAnxiousMood::kIndex) = Desc(&Alllevels_Human_SetRandomAnxiousMoodSlot, KvFrameSize<KvNoLocals>());
    own(HmPlayTalkingAnimation::kIndex) = Desc(&Alllevels_Human_PlayTalkingAnimation, KvFrameSize<KvNoLocals>());
    own(HmPlayRandomTalkGesture::kIndex) = Desc(&Alllevels_Human_PlayRandomTalkGesture, KvFrameSize<KvNoLocals>());
    own(HmReserveCarSeatAndEnter::kIndex) = Desc(&Alllevels_Human_ReserveCarSeatAndEnter, KvFrameSize<SHmCarArgs>());
    own(HmStartWalkingToCar::kIndex) = Desc(&Alllevels_Human_StartWalkingToCar, KvFrameSize<SHmWalkToCarArgs>());
    own(HmEnterCarSeat::kIndex) = Desc(&Alllevels_Human_EnterCarSeat, KvFrameSize<SHmEnterCarArgs>());
    own(HmRegisterRadioChannel::kIndex) = Desc(&Alllevels_Human_RegisterRadioChannel, KvFrameSize<SHmChannelArgs>());
    own(HmLoadWeaponSettings::kIndex) =
        Desc(&Alllevels_Human_LoadWeaponSettings, KvFrameSize<SHmWeaponSettingsArgs>());
    own(HmPlayTenseStandAnimation::kIndex) = Desc(&Alllevels_Human_PlayTenseStandAnimation, KvFrameSize<SHmAnyArgs>());
    own(HmPlayScaredStandAnimation::kIndex) =
        Desc(&Alllevels_Human_PlayScaredStandAnimation, KvFrameSize<SHmAnyArgs>());
    own(HmSpeakSeeBody::kIndex) = Desc(&Alllevels_Human_SpeakSeeBody, KvFrameSize<KvNoLocals>());
    own(HmSpeakSeeCorpse::kIndex) = Desc(&Alllevels_Human_SpeakSeeCorpse, KvFrameSize<SHmBodyArgs>());
    own(HmReportDeadBody::kIndex) = Desc(&Alllevels_Human_ReportDeadBody, KvFrameSize<SHmBodyArgs>());
    own(HmReportCorpseVisible::kIndex) = Desc(&Alllevels_Human_ReportCorpseVisible, KvFrameSize<SHmBodyArgs>());
    own(HmTurnToFaceDirection::kIndex) =
        Desc(&Alllevels_Human_TurnToFaceDirection, KvFrameSize<SHmFaceDirectionArgs>());
    own(HmTurnByAngle::kIndex) = Desc(&Alllevels_Human_TurnByAngle, KvFrameSize<SHmTurnArgs>());
    // SittingIdleState_run calls this slot and SaveInterruptedState on every pass without testing
    // for null, so both need a descriptor in the table.
    own(HmPlaySeatedAnimation::kIndex) = Desc(&Alllevels_Human_PlaySeatedAnimation, KvFrameSize<SHmAnyArgs>());
    own(HmAskForHelp::kIndex) = Desc(&Alllevels_Human_AskForHelp, KvFrameSize<KvNoLocals>());
    own(HmPlayIdleSpeech::kIndex) = Desc(&Alllevels_Human_PlayIdleSpeech, KvFrameSize<SHmAnyArgs>());
    own(HmStartDialogue::kIndex) = Desc(&Alllevels_Human_StartDialogue, KvFrameSize<SHmDialogueArgs>());
    own(HmPlayRandomSpeechLine::kIndex) = Desc(&Alllevels_Human_PlayRandomSpeechLine, KvFrameSize<SHmLineArgs>());
    own(HmPlayRelaxedStandAnimation::kIndex) =
        Desc(&Alllevels_Human_PlayRelaxedStandAnimation, KvFrameSize<KvNoLocals>());
    own(HmHolsterWeapon::kIndex) = Desc(&Alllevels_Human_HolsterWeapon, KvFrameSize<SHmWaitArgs>());
    // Also called with object 0, by NearDeathState_enter, so the body has to accept an aim at
    // nothing as well as at a target.
    own(HmAimWeaponAtObject::kIndex) = Desc(&Alllevels_Human_AimWeaponAtObject, KvFrameSize<SHmAimArgs>());
    own(HmGetAimDelay::kIndex) = Desc(&Alllevels_Human_GetAimDelay, KvFrameSize<SHmFloatResultArgs>());
    own(HmAimAtTargetOrPosition::kIndex) =
        Desc(&Alllevels_Human_AimAtTargetOrPosition, KvFrameSize<SHmShootArgs>());
    own(HmFireWeaponWithPrecision::kIndex) =
        Desc(&Alllevels_Human_FireWeaponWithPrecision, KvFrameSize<SHmShotsArgs>());
    // These three hand back a result through SHmResultArgs, so the least form would not do: it
    // leaves the result as the caller had it, and the answer would depend on what was there
    // before.
    own(HmShouldJoinFight::kIndex) = Desc(&Alllevels_Human_FalseSlot, KvFrameSize<SHmResultArgs>());
    own(HmIsTargetHumanShield::kIndex) = Desc(&Alllevels_Human_FalseSlot, KvFrameSize<SHmResultArgs>());
    own(HmF154::kIndex) = Desc(&Alllevels_Human_FalseSlot, KvFrameSize<SHmResultArgs>());
    own(HmHandleWeaponPickup::kIndex) = Desc(&Alllevels_Human_HandleWeaponPickup, KvFrameSize<SHmPickupArgs>());
    own(HmRetrieveItem::kIndex) = Desc(&Alllevels_Human_RetrieveItem, KvFrameSize<SHmRetrieveArgs>());
    own(HmSearchAroundCovers::kIndex) =
        Desc(&Alllevels_Human_SearchAroundCovers, KvFrameSize<SHmCoverSearchArgs>());
    own(HmIsTeskerVisible::kIndex) = Desc(&Alllevels_Human_IsTeskerVisible, KvFrameSize<SHmResultArgs>());
    own(HmPressButton::kIndex) = Desc(&Alllevels_Human_PressButton, KvFrameSize<KvNoLocals>());
    own(HmMakeActorVisible::kIndex) = Desc(&Alllevels_Human_MakeActorVisible, KvFrameSize<SHmActorArgs>());
    own(HmStartHuntingTarget::kIndex) = Desc(&Alllevels_Human_StartHuntingTarget, KvFrameSize<SHmAnyArgs>());
    own(HmSaveInterruptedState::kIndex) =
        Desc(&Alllevels_Human_SaveInterruptedState, KvFrameSize<SHmStateResultArgs>());
    // Has to follow the loop that sets the least forms, or its entries would be lost. The pointers
    // for the class's own slots are set only further down, so a body belongs in m_aSlots at this
    // point; a pointer stored for one of those slots would be replaced by the last loop.
    HmFillHandSlots(r);
    // The overrides lie behind the class's own slots in the same array: 161 slots less the first
    // 71 makes 90, so they take elements 90 to 95.
    _FUNCTIONCONTROLLER* overrides = &r->m_aSlots[kHmSlots - kHmFirstOwnSlot];
    // The order here must be that of kOverrides, as the two are matched by position alone.
    // Swapping two lines would still compile, but would put a body and its frame size under the
    // wrong slot.
    overrides[0] = Desc(&Alllevels_Human_PlayWaitingIdle, KvFrameSize<SHmIdleLocals>());
    overrides[1] = Desc(&Alllevels_Human_CopyActorToReference, KvFrameSize<SBfCopyArgs>());
    overrides[2] = Desc(&Alllevels_Human_ReactToDamageStatus, KvFrameSize<KvNoLocals>());
    overrides[3] = Desc(&Alllevels_Human_EnterNearDeathState, KvFrameSize<KvNoLocals>());
    overrides[4] = Desc(&Alllevels_Human_PlayHitReaction, KvFrameSize<SBfGeomArgs>());
    overrides[5] = Desc(&Alllevels_Human_StartHurtReaction, KvFrameSize<SBfHurtArgs>());
    // Redirects this class's pointers only; the base's table and descriptors stay as they were, so
    // the base's own behaviour does not change. With i = 2, slot 58 now points to element 92. Run
    // before the copy from the base, this would be undone by it.
    for (int i = 0; i < kHmOverrides; ++i)
        r->m_apFunctions[kOverrides[i]] = &overrides[i];
    // Goes over all of 71 to 160, so slots still on the least form get a pointer as well. It ends
    // at element 89, just short of the overrides.
    for (uint32_t slot = kHmFirstOwnSlot; slot < kHmSlots; ++slot)
        r->m_apFunctions[slot] = &own(slot);
}
