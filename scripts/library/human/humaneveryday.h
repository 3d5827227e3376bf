// The human class's everyday handling of things and furniture: picking items up and putting them
// down by hand, eating and drinking, sitting down and sitting, lying down and sleeping, and the
// entry into near death. The records of its functions, the state variables of its states, and the
// descriptors of its waiting functions that are not slots: those sit in a record of their own at
// the end of the library's records (SHumanEverydayRecords), so the records before it keep their
// places in a module's data.
#pragma once

#include "scripts/library/human/human.h"

#include <cstdint>

// The records of the hand functions. The pick-ups take slot 90's record (SHmPickUpArgs).
struct SHmPlaceArgs {  // slots 97-101: the item (not used: the item in the hand is put down)
    uint32_t m_rItem;
    // The function's own.
    int32_t m_iKey;
    float m_afPosition[3];
};
struct SHmPlaceAtArgs {  // slots 102-107: with direction, item, target
    uint32_t m_lWithDirection;
    uint32_t m_rItem;
    uint32_t m_rTarget;
    int32_t m_iKey;  // the function's own
};
struct SHmPlaceAtPoseArgs {  // PlaceLeftHandItemAtPose
    uint32_t m_lWithDirection;
    uint32_t m_rItem;
    float m_afDirection[3];
    float m_afPosition[3];
    int32_t m_iKey;  // the function's own
};
struct SHmDrinkPickUpArgs {  // PickUpDrinkWithLeftHand
    uint32_t m_rItem;
    uint32_t m_lIsDrink;
    uint32_t m_lResult;
    int32_t m_iKey;  // the function's own
};
struct SHmDrinkPutDownArgs {  // slot 108 PutDownDrinkFromLeftHand
    uint32_t m_lWithDirection;
    uint32_t m_lIsDrink;
    uint32_t m_rItem;
    uint32_t m_rTarget;
    int32_t m_iKey;  // the function's own
};
struct SHmWalkToItemArgs {  // slot 109, WalkToAndPickUpItemWithLeftHand
    uint32_t m_rItem;
    uint32_t m_lResult;
    // The function's own.
    uint32_t m_rOwner;
    float m_fDistance;
};
// Slot 95 AttachItemToHand takes the hand action's record (right hand, item).
using SHmAttachToHandArgs = SBfHandActionArgs;

// The records of eating.
struct SHmEatArgs {  // slot 143 StartEatingBites
    int32_t m_iMaxBites;
    int32_t m_iPause;
    uint32_t m_rItem;
};
enum : uint32_t { kHmConsumeTakeInfection = 1u << 0, kHmConsumeClearAnimation = 1u << 1 };
struct SHmConsumeArgs {  // ConsumeItem
    uint32_t m_lOptions;
    int32_t m_iBiteCount;
    int32_t m_iPause;
    uint32_t m_rItem;
    // The function's own.
    int32_t m_iBites;
    int32_t m_iTaken;
    int32_t m_iLeft;
    int32_t m_iKey;
    int16_t m_nAnim;
};

// The records of the seats and the bed, in the order the usable objects fill them.
struct SHmSitDownArgs {  // slot 85 SitDown
    int32_t m_iDuration;
    int32_t m_iSide;
    uint32_t m_lDirect;
    uint32_t m_lResult;
};
struct SHmSitWithAnimsArgs {  // SitDownWithAnimations
    int32_t m_iDuration;
    int32_t m_iSearchValue;  // the seat the search is given
    int32_t m_iSide;
    uint32_t m_lDirect;
};
struct SHmSitAnimsArgs {  // SetSitAnimations
    int16_t m_nGetUp;
    int16_t m_nGetUpFast;
    int16_t m_nLeadIn;
    int16_t m_nFollowUp;
    int16_t m_nSitDown;
};
struct SHmLieDownArgs {  // slot 86 LieDown
    int32_t m_iDuration;
    uint32_t m_lOtherSide;
};

using HmSitDown = KvSlot<85, SHmSitDownArgs>;
using HmLieDown = KvSlot<86, SHmLieDownArgs>;
using HmDetachItemFromLeftHand = KvSlot<89, SHmItemArgs>;
using HmPickUpItemWithLeftHand = KvSlot<94, SHmPickUpArgs>;
using HmAttachItemToHand = KvSlot<95, SHmAttachToHandArgs>;
using HmPlaceLeftHandItem = KvSlot<101, SHmPlaceArgs>;
using HmPlaceRightHandItemAtObject = KvSlot<107, SHmPlaceAtArgs>;
using HmPutDownDrinkFromLeftHand = KvSlot<108, SHmDrinkPutDownArgs>;
using HmWalkToAndPickUpItemWithRightHand = KvSlot<109, SHmWalkToItemArgs>;
using HmStartEatingBites = KvSlot<143, SHmEatArgs>;
using HmDisableUpperBodyHoldAnimations = KvSlot<145, SHmAnyArgs>;
inline constexpr uint32_t kHmFirstPickUpSlot = 90;         // 90-93: left hand, by height class
inline constexpr uint32_t kHmFirstPlaceSlot = 97;          // 97-100: left hand, in front
inline constexpr uint32_t kHmFirstPlaceAtObjectSlot = 102;  // 102-105: left hand, at an object

// The four reach animations by height class: 0 the default, then those of 75, 100 and 120.
inline constexpr int kHmReachClasses = 4;
int HmPickHeightClass(float height);   // an item's or a target's height over the character
int HmPlaceHeightClass(float height);  // the probe's height in front of the character
// The mode of a hand's animation: the right hand plays the left hand's mirrored.
inline constexpr uint32_t HmHandMode(bool right)
{
    return right ? 0x8001u : 1u;
}

// The state variables of the sleep group, of the seated idle and of near death.
enum : uint8_t { kHmLyingFlat = 1u << 0, kHmOnRestSpot = 1u << 1 };
struct SHmSleepVars {
    uint8_t m_nLieStage;
};
struct SHmSittingIdleVars {  // the footsteps let pass since the first of them, and its time
    int8_t m_cDisturbCount;
    float m_fDisturbTime;
};
struct SHmNearDeathVars {
    float m_fDeathTime;
    int16_t m_nNearDeathIdleAnim;
    int16_t m_nNearDeathFallAnim;
};
static_assert(sizeof(SHmSleepVars) <= sizeof(SBasefuncStateVars) &&
              sizeof(SHmSittingIdleVars) <= sizeof(SBasefuncStateVars) &&
              sizeof(SHmNearDeathVars) <= sizeof(SBasefuncStateVars));
// The turn-taking of a dialogue (its flags: this one ran out of lines, a gesture played during
// the partner's line, the partner handed the turn over).
enum : uint32_t {
    kHmDialogueEnded = 1u << 0,
    kHmDialogueGesturePlayed = 1u << 1,
    kHmDialogueMyTurn = 1u << 2,
};
struct SHmDialogueVars {
    uint32_t m_lFlags;
    int32_t m_iLineNumber;
    int32_t m_iSavedMinInterestLevel;
};
static_assert(sizeof(SHmDialogueVars) <= sizeof(SBasefuncStateVars));
SHmDialogueVars* HmDialogueVars(_ScriptState* ctx);
SHmSleepVars* HmSleepVars(_ScriptState* ctx);
SHmNearDeathVars* HmNearDeathVars(_ScriptState* ctx);

// The stand-up time: whole game seconds kept in 16 bits, -1 for never. The count wraps after
// 32,767 s; a time is past when it lies less than half the count behind now, so a sitter or
// sleeper told to get up just before the wrap still gets up. A time that would land on -1 is
// kept one second later.
int16_t HmStandUpTimeAfter(float now, int32_t duration);
// How now is set against a stand-up time: the interrupted-state check counts whole seconds, the
// sleeper any fraction of a second past it.
enum class EHmStandUpReading { kWholeSeconds, kFraction };
bool HmStandUpTimePassed(int16_t standUpTime, float now, EHmStandUpReading reading);

// The human class's everyday functions that are not slots, one module's descriptors.
struct SHumanEverydayRecords {
    _FUNCTIONCONTROLLER m_aPickUpRight[kHmReachClasses];  // PickUpItemRightHand...Animation
    _FUNCTIONCONTROLLER m_aPlaceRight[kHmReachClasses];   // PlaceRightHandItem...Animation
    _FUNCTIONCONTROLLER m_aPlaceRightAtObject[kHmReachClasses - 1];  // the 120 one is slot 106
    _FUNCTIONCONTROLLER m_PickUpItemWithRightHand;
    _FUNCTIONCONTROLLER m_WalkToAndPickUpItemWithLeftHand;
    _FUNCTIONCONTROLLER m_PickUpDrinkWithLeftHand;
    _FUNCTIONCONTROLLER m_PlaceRightHandItem;
    _FUNCTIONCONTROLLER m_PlaceLeftHandItemAtObject;
    _FUNCTIONCONTROLLER m_PlaceLeftHandItemAtPose;
    _FUNCTIONCONTROLLER m_DetachItemFromRightHand;
    _FUNCTIONCONTROLLER m_ConsumeItem;
    _FUNCTIONCONTROLLER m_SitDownWithAnimations;
    _FUNCTIONCONTROLLER m_SetSitAnimations;
};
// Fills a module's descriptors and points the class's code at them (LibraryUse, after HumanUse).
void HumanEverydayUse(SHumanEverydayRecords* records);
SHumanEverydayRecords* HumanEverydayInUse();

// Slots and functions (humanhanditems.cpp).
void HmFillHandSlots(SHumanRecords* records);
float Alllevels_Human_PickUpItemWithLeftHand(_ScriptState* ctx);
float Alllevels_Human_PickUpItemWithRightHand(_ScriptState* ctx);
float Alllevels_Human_WalkToAndPickUpItemWithLeftHand(_ScriptState* ctx);
float Alllevels_Human_WalkToAndPickUpItemWithRightHand(_ScriptState* ctx);
float Alllevels_Human_PickUpDrinkWithLeftHand(_ScriptState* ctx);
float Alllevels_Human_PutDownDrinkFromLeftHand(_ScriptState* ctx);
float Alllevels_Human_PlaceLeftHandItem(_ScriptState* ctx);
float Alllevels_Human_PlaceRightHandItem(_ScriptState* ctx);
float Alllevels_Human_PlaceLeftHandItemAtObject(_ScriptState* ctx);
float Alllevels_Human_PlaceRightHandItemAtObject(_ScriptState* ctx);
float Alllevels_Human_PlaceLeftHandItemAtPose(_ScriptState* ctx);
// The animation id of the pick-up for the item's height; nothing is played.
int16_t Alllevels_Human_ChoosePickUpAnimationByDistance(_ScriptState* ctx, uint32_t item);
ScriptFunction HmPickUpMember(int heightClass, bool right);
ScriptFunction HmPlaceMember(int heightClass, bool right);
ScriptFunction HmPlaceAtObjectMember(int heightClass, bool right);

// Eating, drinking and the hands (humaneating.cpp).
float Alllevels_Human_StartEatingBites(_ScriptState* ctx);
float Alllevels_Human_ConsumeItem(_ScriptState* ctx);
void Alllevels_Human_InterruptConsumeObjectThread(_ScriptState* ctx);
float Alllevels_Human_DetachItemFromLeftHand(_ScriptState* ctx);
float Alllevels_Human_DetachItemFromRightHand(_ScriptState* ctx);
float Alllevels_Human_AttachItemToHand(_ScriptState* ctx);
float Alllevels_Human_PickUpItemWithDistanceAnimation(_ScriptState* ctx);
float Alllevels_Human_ConsumeItemState_run(_ScriptState* ctx);
float Alllevels_Human_DropLeftHandItemState_run(_ScriptState* ctx);
float Alllevels_Human_DropRightHandItemState_run(_ScriptState* ctx);
void Alllevels_Human_ConsumeItemState_messages(_ScriptState* ctx, unsigned short id, void* payload);
// The drop states ignore every message.
void Alllevels_Human_DropLeftHandItemState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_DropRightHandItemState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// Sitting (humansitting.cpp).
float Alllevels_Human_SitDown(_ScriptState* ctx);
float Alllevels_Human_SitDownWithAnimations(_ScriptState* ctx);
float Alllevels_Human_SetSitAnimations(_ScriptState* ctx);
void Alllevels_Human_MirrorSitAnimationsForBodyPosition(_ScriptState* ctx);
// The bar's sit-down, idle and get-up animations (those present) in place of the defaults the
// character still holds.
void HmUseBarAnimations(_ScriptState* ctx);
// A custom (or bar) get-up is used for the fast get-up too.
void HmCopyFastGetUp(_ScriptState* ctx);
float Alllevels_Human_DisableUpperBodyHoldAnimations(_ScriptState* ctx);
float Alllevels_Human_OnStandUp(_ScriptState* ctx);
float Alllevels_Human_SitState_enter(_ScriptState* ctx);
float Alllevels_Human_SitState_destroy(_ScriptState* ctx);
float Alllevels_Human_SitDownState_enter(_ScriptState* ctx);
float Alllevels_Human_SitDownState_destroy(_ScriptState* ctx);
float Alllevels_Human_SittingIdleState_enter(_ScriptState* ctx);
float Alllevels_Human_SittingIdleState_run(_ScriptState* ctx);
float Alllevels_Human_SittingIdleState_destroy(_ScriptState* ctx);
void Alllevels_Human_SitDownState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_StandUpState_messages(_ScriptState* ctx, unsigned short id, void* payload);
// A state a seated or lying character goes to at once, without getting up first: the virtual
// dead and ragdoll-wait states and the base functions' damage reaction.
bool HmCutsRestShort(const _ScriptState* ctx, const _STATECONTROLLER* next);
// For a sitting or lying state's exit: true when the change under way must go through `getUp`
// first (the state asked for then waits in stateAfterStandUp); a change to `getUp` itself or
// to `alsoPasses` forgets stateAfterStandUp, one that cuts the rest short leaves it.
bool HmRedirectsThroughGetUp(_ScriptState* ctx, _STATECONTROLLER* getUp, _STATECONTROLLER* alsoPasses);
// The slot of the instance's current table (null past it).
_FUNCTIONCONTROLLER* HmTableSlot(const _ScriptState* ctx, uint32_t slot);

// Lying down, sleeping, waking up and near death (humansleep.cpp).
float Alllevels_Human_LieDown(_ScriptState* ctx);
float Alllevels_Human_SleepState_enter(_ScriptState* ctx);
float Alllevels_Human_SleepState_destroy(_ScriptState* ctx);
float Alllevels_Human_LieDownState_enter(_ScriptState* ctx);
float Alllevels_Human_LieDownState_run(_ScriptState* ctx);
float Alllevels_Human_LieDownState_destroy(_ScriptState* ctx);
float Alllevels_Human_SleepingState_enter(_ScriptState* ctx);
float Alllevels_Human_SleepingState_run(_ScriptState* ctx);
float Alllevels_Human_SleepingState_destroy(_ScriptState* ctx);
float Alllevels_Human_WakeUpState_enter(_ScriptState* ctx);
float Alllevels_Human_WakeUpState_run(_ScriptState* ctx);
float Alllevels_Human_WakeUpState_destroy(_ScriptState* ctx);
float Alllevels_Human_NearDeathState_enter(_ScriptState* ctx);
float Alllevels_Human_NearDeathState_run(_ScriptState* ctx);
float Alllevels_Human_PlayIdleSpeech(_ScriptState* ctx);
float Alllevels_Human_DialogueReadyState_enter(_ScriptState* ctx);
float Alllevels_Human_DialogueReadyState_run(_ScriptState* ctx);
void Alllevels_Human_DialogueReadyState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Human_DialogueState_enter(_ScriptState* ctx);
float Alllevels_Human_DialogueState_run(_ScriptState* ctx);
float Alllevels_Human_DialogueState_destroy(_ScriptState* ctx);
void Alllevels_Human_DialogueState_messages(_ScriptState* ctx, unsigned short id, void* payload);
// The class's own reactions to damage (the base's slots 58, 60, 62 and 68).
int16_t HmSedatedAnimation(uint8_t bodyPosition);
float Alllevels_Human_ReactToDamageStatus(_ScriptState* ctx);
float Alllevels_Human_EnterNearDeathState(_ScriptState* ctx);
float Alllevels_Human_PlayHitReaction(_ScriptState* ctx);
float Alllevels_Human_StartHurtReaction(_ScriptState* ctx);
void Alllevels_Human_SleepingState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_WakeUpState_messages(_ScriptState* ctx, unsigned short id, void* payload);
