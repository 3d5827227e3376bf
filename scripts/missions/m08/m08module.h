// M08, the level module of the river-boat mission ("M08.ps2"): its level control (the target, the
// six gang members and the pictures parcel, the exit, the served item's placing, the microwave's
// sounds and the zombie triggers), the kitchen's food-cycle controller with the module functions
// the boat's eaters, cook and waiters run on it, the food elevator's man, the staff's waiter base,
// the boss's hall and VIP waiters, the boat boss, its other level classes (in their least form
// until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/library/civilian/civilian.h"
#include "scripts/library/guard/guard.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M08 {

KVN_MISSION_MODULE(55);

// M08_M08_Levelcontrol.
inline constexpr int kGangMembers = 6;
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rTarget;                       // target number 1, objective 1
    uint32_t m_arGangMembers[kGangMembers];   // objective 2; the sixth is target number 2
    uint32_t m_rExitAction;
    uint32_t m_lUnused9;
    uint32_t m_lUnused10;
    uint32_t m_rDeliveredItem;                // watched: pick-up and placing
    uint32_t m_lUnused12;
    uint32_t m_rDeliveryAction;               // shown while the watched item is carried
    uint32_t m_rHiddenItem1;                  // invisible to the characters
    uint32_t m_rHiddenItem2;
    uint32_t m_rMicrowavePosition;
    uint32_t m_rMicrowaveStartSound;
    uint32_t m_rMicrowaveStopSound;
    int32_t m_iGangMembersDead;               // 0-6
    uint32_t m_hMicrowaveSound;               // the sound last started, 0 for none
    uint8_t m_bZombieArmed;
    uint8_t m_bGangDead;
    uint8_t m_bTargetDead;
    uint8_t m_abGangMemberDead[kGangMembers];
    uint8_t m_bPicturesHeld;
};
static_assert(offsetof(SLevelcontrolVars, m_rTarget) == 4 && offsetof(SLevelcontrolVars, m_rMicrowaveStopSound) == 72 &&
              offsetof(SLevelcontrolVars, m_iGangMembersDead) == 76 && offsetof(SLevelcontrolVars, m_bZombieArmed) == 84 &&
              offsetof(SLevelcontrolVars, m_bPicturesHeld) == 93 && sizeof(SLevelcontrolVars) == 96);

inline constexpr const char* kGangObjectiveTexts[kGangMembers] = {
    "/M08/MissionObjectives/2/Objective1of6", "/M08/MissionObjectives/2/Objective2of6",
    "/M08/MissionObjectives/2/Objective3of6", "/M08/MissionObjectives/2/Objective4of6",
    "/M08/MissionObjectives/2/Objective5of6", "/M08/MissionObjectives/2/Objective6of6"};

// The level control's function table: RegisterBoatGangMemberDead, then its root's run and enter.
inline constexpr uint32_t kLcSlots = 3;
struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _FUNCTIONCONTROLLER m_RegisterBoatGangMemberDead;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _FUNCTIONCONTROLLER* m_apFunctions[kLcSlots];
    uint16_t m_aProperties[8];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// M08_Foodcyclecontroller: the kitchen loop's shared state.
enum : uint32_t { kFcSlot1Free = 1u << 0, kFcSlot2Free = 1u << 1 };
struct SFoodcycleVars {
    uint32_t m_rFoodStockList;  // list geom: food in stock
    uint32_t m_rPlateList;      // list geom: plates not in use
    uint32_t m_rSlot1Key;
    uint32_t m_rSlot2Key;
    uint32_t m_rSlot1Action;
    uint32_t m_rSlot2Action;
    uint32_t m_rItemTemplate;
    uint32_t m_rSlot1Plate;
    uint32_t m_rSlot2Plate;
    uint32_t m_rTrackedItem;    // the ready meal waiting on the counter
    uint32_t m_lSlotFlags;      // kFcSlot1Free, kFcSlot2Free
};
static_assert(offsetof(SFoodcycleVars, m_rSlot1Plate) == 28 && offsetof(SFoodcycleVars, m_lSlotFlags) == 40 &&
              sizeof(SFoodcycleVars) == 44);

inline constexpr const char* kBurgerTemplate = "Food_Burger_01";

// The functions other instances run on the controller's instance (by alien call): their records.
struct SFcKeyArgs {  // a slot key -> a flag or a ref
    uint32_t m_rKey;
    uint32_t m_lResult;
};
struct SFcReturnArgs {  // an item and where it is reset
    uint32_t m_rItem;
    float m_afPosition[3];
};
struct SFcItemArgs {
    uint32_t m_rItem;
};
struct SFcResultArgs {
    uint32_t m_lResult;
};

struct SFoodcycleRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    // The module functions.
    _FUNCTIONCONTROLLER m_ReturnFoodItemToStock;
    _FUNCTIONCONTROLLER m_GetBurgerInElevatorSlot;
    _FUNCTIONCONTROLLER m_GetElevatorContainer;
    _FUNCTIONCONTROLLER m_SetTrackedItem;
    _FUNCTIONCONTROLLER m_TakeItemFromElevator;
    _FUNCTIONCONTROLLER m_EnableElevatorPickup;
    // The class's function and the cook's function run on it.
    _FUNCTIONCONTROLLER m_EnablePickupForKey;
    _FUNCTIONCONTROLLER m_PreparePlate;
    uint16_t m_aProperties[2];
    char m_szName[28];
};
extern SFoodcycleRecords g_Foodcycle;
void FoodcycleUse(SLibraryRecords& lib);

// The controller's functions that never wait, on its instance (null: nothing).
void FoodcycleHideTrays(_ScriptState* controller);
void FoodcycleShowEmptyTrays(_ScriptState* controller);

// M08_Basewaiter: the staff's civilian base (two scene switches; the disguise always counts).
struct SBasewaiterVars {
    SCivilianVars m_Civilian;
    uint8_t m_bCivilianPerception;  // the perception converter's civilian flag
    uint8_t m_bWarnsTrespassers;    // the civilian's trespass-warner flag
};
static_assert(offsetof(SBasewaiterVars, m_bCivilianPerception) == 752 && sizeof(SBasewaiterVars) == 760);
struct SBasewaiterRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SBasewaiterRecords g_Basewaiter;

// M08_Foodelevatorguy: keeps the food elevator's action switched on.
struct SElevatorguyVars {
    SCivilianVars m_Civilian;
    uint32_t m_rWaitWaypoint;
    uint32_t m_rElevatorWaypoint;
    uint32_t m_rElevatorAction;
};
static_assert(offsetof(SElevatorguyVars, m_rWaitWaypoint) == 752 && sizeof(SElevatorguyVars) == 768);
struct SElevatorguyRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_WalkToElevator;
    _FUNCTIONCONTROLLER m_WalkToElevatorRun;
    _FUNCTIONCONTROLLER m_WalkToElevatorEnter;
    _STATECONTROLLER m_TriggerElevatorAction;
    _FUNCTIONCONTROLLER m_TriggerElevatorActionRun;
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SElevatorguyRecords g_Elevatorguy;
void ElevatorguyUse(SLibraryRecords& lib);

// M08_Bosshallwaiter ("m08.bosshallwaiter"): stays for the boss's spanking when he tells her.
struct SHallwaiterVars {
    SCivilianVars m_Civilian;
    uint32_t m_rBoss;
    int16_t m_iGetSpankedAnim;  // "/_Special/Get_Spanked"
};
static_assert(offsetof(SHallwaiterVars, m_rBoss) == 752 && sizeof(SHallwaiterVars) == 760);
struct SHallwaiterRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_StandIdle;
    _FUNCTIONCONTROLLER m_StandIdleRun;
    _FUNCTIONCONTROLLER m_StandIdleEnter;
    _STATECONTROLLER m_WaitToBeSpanked;
    _FUNCTIONCONTROLLER m_WaitToBeSpankedRun;
    _FUNCTIONCONTROLLER m_WaitToBeSpankedEnter;
    _FUNCTIONCONTROLLER m_WaitToBeSpankedDestroy;
    _FUNCTIONCONTROLLER m_PlayGetSpankedAnimation;  // the boss runs it on her instance
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SHallwaiterRecords g_Hallwaiter;

// M08_Bosswaiter: the boss's VIP waiter, undressing, showering, reporting and watching him.
struct SVipwaiterVars {
    SBasewaiterVars m_Waiter;
    uint32_t m_rShowerWaypoint;
    uint32_t m_rChangeWaypoint;
    uint32_t m_rBoss;
    uint32_t m_rSaluteWaypoint;
    uint32_t m_rWalkList;  // list geom: walked for good once her clothes are gone
    uint32_t m_rGiggleWaypoint;
    uint8_t m_bMayScream;
    uint8_t m_bTeskerInside;
    uint8_t m_bUndressed;
    uint8_t m_bBossAnswered;
    uint8_t m_bWaitTimedOut;
    float m_fWaitDeadline;
    uint32_t m_rClothes;  // the cloth bundle undressing left
    int16_t m_iShowerAnim, m_iSaluteAnim, m_iChangeClothesAnim, m_iScreamStartAnim, m_iScreamAnim, m_iGiggle1Anim,
        m_iGiggle2Anim;
};
static_assert(offsetof(SVipwaiterVars, m_rShowerWaypoint) == 760 && offsetof(SVipwaiterVars, m_bMayScream) == 784 &&
              offsetof(SVipwaiterVars, m_fWaitDeadline) == 792 && offsetof(SVipwaiterVars, m_iGiggle2Anim) == 812);
inline constexpr float kVipWaitSeconds = 5.0f;
inline constexpr float kVipWaitStep = 0.1f;
// Her states below state1, in their list's order.
enum EVipwaiterState : int { kVwDressUp, kVwWalkObjectList, kVwNotReady, kVwScream, kVwUndress, kVwShower, kVwGiggle, kVwStates };
struct SVipwaiterState {
    _STATECONTROLLER m_State;
    _FUNCTIONCONTROLLER m_Run;
    _FUNCTIONCONTROLLER m_Enter;
};
struct SVipwaiterRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SVipwaiterState m_State1;
    SVipwaiterState m_aStates[kVwStates];
    _FUNCTIONCONTROLLER m_OnFleeStarted;
    _FUNCTIONCONTROLLER* m_apFunctions[kCvSlots];  // the civilian's, OnFleeStarted her own
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[24];
};
extern SVipwaiterRecords g_Vipwaiter;
void VipwaiterUse(SLibraryRecords& lib);  // after the waiter base's
// The waiter base, the hall waiter and the VIP waiter.
void WaitersUse(SLibraryRecords& lib);

// M08_Boatboss: the boat gang's boss.
struct SBoatbossVars {
    SGuardVars m_Guard;
    uint32_t m_rVipWaiter;
    uint32_t m_rHallWaiter;  // "m08.bosshallwaiter"
    uint32_t m_rCallZone;
    uint32_t m_rStayZone;
    uint32_t m_rSpankSpot;
    uint32_t m_alUnused6[2];
    uint32_t m_iAcceptedSuit1;
    uint32_t m_iAcceptedSuit2;
    uint32_t m_rDoor;
    uint32_t m_rDoorWaypoint;
    uint32_t m_rDoorItem;
    uint32_t m_rServedItem;
    uint32_t m_rServedFood;
    uint32_t m_rGrowlWaypoint;
    uint32_t m_rWaitWaypoint;
    uint32_t m_rToiletWaypoint;
    uint32_t m_rSearchWaypoint;
    uint32_t m_rFacePoint;
    uint32_t m_alUnused20[2];
    uint8_t m_bSuitAccepted;
    uint8_t m_bServedItemPlaced;
    uint8_t m_bGrowlDone;
    uint8_t m_bInCallZone;
    uint8_t m_bSeated;
    uint8_t m_bInStayZone;
    int32_t m_iFollowCalls;
    float m_fLastCallTime;
    int16_t m_iAnimLickFinger, m_iAnimRubHands, m_iAnimSpankWaiter;
    int32_t m_iWaitPasses;  // WaitForTeskerToComeState's pass counter
};
static_assert(offsetof(SBoatbossVars, m_rVipWaiter) == 848 && offsetof(SBoatbossVars, m_alUnused20) == 924 &&
              offsetof(SBoatbossVars, m_bSuitAccepted) == 932);
inline constexpr float kBossCallGap = 25.0f;
inline constexpr int32_t kBossFollowCalls = 4;
inline constexpr float kBossDoorItemReach = 110.0f;
enum EBoatbossState : int {
    kBbGrowlIdle,
    kBbCallTeskerToBoss,
    kBbApproachTesker,
    kBbWaitForTeskerToCome,
    kBbFollowTesker,
    kBbCloseDoor,
    kBbTellWaiterToStay,
    kBbRunAndCloseDoor,
    kBbSpankWaiter,
    kBbCallVipWaiter,
    kBbStates
};
struct SBoatbossState {
    _STATECONTROLLER m_State;
    _FUNCTIONCONTROLLER m_Run;
    _FUNCTIONCONTROLLER m_Enter;
    _FUNCTIONCONTROLLER m_Destroy;
};
inline constexpr uint32_t kBbPlaces = kGdPlaces + 4;  // the guard's, then his four
struct SBoatbossRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBoatbossState m_aStates[kBbStates];
    _FUNCTIONCONTROLLER m_aOverrides[4];  // InitializeFollowPath, DisableUpperBodyHoldAnimations, OnStandUp,
                                          // SpeakTrespassWarning
    _FUNCTIONCONTROLLER m_CancelWaiterSpank;
    _FUNCTIONCONTROLLER m_SendWaiterSpankCanceled;  // run on the hall waiter's instance
    _FUNCTIONCONTROLLER* m_apFunctions[kGdSlots];
    _STATECONTROLLER* m_apPlaces[kBbPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[16];
};
extern SBoatbossRecords g_Boatboss;
void BoatbossUse(SLibraryRecords& lib);

// The other level classes, in their least form, in class-list order.
enum EM08LeastForm : int {
    kM08Keyguard,
    kM08Captain,
    kM08Waitforcheckinside,
    kM08Kissingguard,
    kM08Kissingguest,
    kM08Pokerguy,
    kM08Engineguy,
    kM08Eatingtourist,
    kM08Buffetwaitergator,
    kM08Champagnetourist,
    kM08Drunktourist,
    kM08Shovelguy,
    kM08Chef,
    kM08Cakechef,
    kM08Socializingtourist,
    kM08Socializingtouriststartup,
    kM08Vipwaiteratdoor,
    kM08Pokerplayer,
    kM08Pianoplayer,
    kM08Buffetwaiter,
    kM08Gangmember,
    kM08UseableRandomtalk,
    kM08UseableDrunkatdoor,
    kM08Socializingtouristlistscript,
    kM08Gangmemberfrisk,
    kM08LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM08LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The saved statics of the least forms that have them (their first values from Initialize).
inline constexpr int kSocialTourists = 50;
inline constexpr int kSocialSpots = 70;
inline constexpr int32_t kNoTourist = 49;
struct SSocializingtouristStatics {
    int32_t savedRegisteredTourists;
    int32_t savedRegisteredSpots;
    uint32_t savedTouristScripts[kSocialTourists];
    int32_t savedSpotOwners[kSocialSpots];
    uint8_t savedSocialAnimationActive;
    int32_t savedSocialAnimationTourist;
};
struct SPokerplayerStatics {
    int32_t savedChatLineIndex;
};
struct SDrunkatdoorStatics {
    uint16_t savedAnim_Special_TryDoor;
};
SSocializingtouristStatics& SocializingtouristStatics();
SPokerplayerStatics& PokerplayerStatics();
SDrunkatdoorStatics& DrunkatdoorStatics();

}  // namespace M08
