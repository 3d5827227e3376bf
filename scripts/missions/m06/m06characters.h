// The M06 characters of the money delivery: the assassin leader who waits for the money and
// reports it, the delivery guy who brings it and his friend who chats with him, and the costume
// guards (the base, the door, the hotel and the office guard).
#pragma once

#include "scripts/library/civilian/civilian.h"
#include "scripts/library/guard/guard.h"
#include "scripts/missions/m06/m06module.h"

#include <cstddef>
#include <cstdint>

namespace M06 {

// The hit effects of a list moved to a point and activated, each in list order; a gunshot's
// (damage kind 1, hit class 1 to 4) shows them at its hit position.
void ActivateListAtPosition(_ScriptState* ctx, uint32_t list, const float* at);
void ShowHitEffects(_ScriptState* ctx, uint32_t list, const void* payload);
// Whether a room of the list holds the point (tried in list order; none for an empty list).
bool PointInRoomList(uint32_t list, const float* point);

// --- M06_M06_Assassinleader -----------------------------------------------------------------------

struct SAssassinleaderVars {
    SArmedwalkieVars m_Walkie;
    uint32_t m_rMeetingPoint;
    uint32_t m_rWaitPoint;
    uint32_t m_rMoneyNotify1;  // told when a delivery reaches him before the level control knows
    uint32_t m_rDeliverySuit;
    uint32_t m_rOfficeGuard;
    uint32_t m_rMoneyNotify2;  // told after his report
    uint32_t m_rMoneyNotify3;
    uint8_t m_bAwaitingDelivery;
    uint8_t m_bPlayerNear;
    uint8_t m_bBriefcaseTaken;
};
static_assert(offsetof(SAssassinleaderVars, m_rMeetingPoint) == sizeof(SArmedwalkieVars) &&
              offsetof(SAssassinleaderVars, m_bAwaitingDelivery) == sizeof(SArmedwalkieVars) + 28);

// ReceiveMoneyState's own, in the state variables: the delivery known on entry, the report begun.
struct SReceiveMoneyVars {
    uint8_t m_bDeliveredOnEntry;
    uint8_t m_bReportStarted;
};

enum EAssassinleaderState : int {
    kAlBriefDeliveryGuy,
    kAlCheckDeliverySuit,
    kAlCheckTargetKilled,
    kAlPanicWalk,
    kAlPanicFirstLine,
    kAlPanicSecondLine,
    kAlPanicThirdLine,
    kAlPanicFourthLine,
    kAlWaitForDelivery,
    kAlReceiveMoney,
    kAlStates
};
inline constexpr uint32_t kAlPlaceCheckDeliverySuit = kArPlaces;
inline constexpr uint32_t kAlPlaceReceiveMoney = kArPlaces + 1;
inline constexpr uint32_t kAlPlaces = kArPlaces + 2;
inline constexpr uint32_t kAlSlotRootRun = kAwSlots;
inline constexpr uint32_t kAlSlotRootEnter = kAwSlots + 1;
inline constexpr uint32_t kAlSlots = kAwSlots + 2;
inline constexpr float kPanicLineGap = 3.0f;
inline constexpr float kWaitSitSeconds = 10.0f;

inline constexpr const char* kLeaderBriefsLine =
    "/M06/Oneliners/LeaderBriefsDeliveryGuyOnLocation/M06_LBDGOL_01AssassinLeader";
inline constexpr const char* kLeaderReportLine =
    "/M06/Oneliners/AssassinLeaderTalksToBigLeader/M06_ALTTBL_01AssassinLeader";
inline constexpr const char* kLeaderPanicLines[4] = {
    "/M06/Oneliners/AssassinLeaderBeginsToPanic/M06_ALBTP_01AssassinLeader",
    "/M06/Oneliners/AssassinLeaderBeginsToPanic/M06_ALBTP_02AssassinLeader",
    "/M06/Oneliners/AssassinLeaderBeginsToPanic/M06_ALBTP_03AssassinLeader",
    "/M06/Oneliners/AssassinLeaderBeginsToPanic/M06_ALBTP_04AssassinLeader"};

struct SAssassinleaderRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _FUNCTIONCONTROLLER m_HandleDeath;
    SBfState m_aStates[kAlStates];
    _FUNCTIONCONTROLLER* m_apFunctions[kAlSlots];
    _STATECONTROLLER* m_apPlaces[kAlPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[32];
};
extern SAssassinleaderRecords g_Assassinleader;
_STATECONTROLLER* AssassinleaderState(EAssassinleaderState state);
const char* AssassinleaderStateName(int state);
SAssassinleaderVars* AlVars(_ScriptState* ctx);
void AssassinleaderUse(SLibraryRecords& lib);

// --- M06_M06_Deliveryguy and M06_M06_Deliveryguyfriend ---------------------------------------------

struct SDeliveryguyVars {
    SCivilianVars m_Civilian;
    uint32_t m_rDeliveryList[3];  // the three routes
    uint32_t m_rSuitcase;
    uint32_t m_rDropPoint;
    uint32_t m_rAfterDeliveryList;
    uint32_t m_rLeader;
    uint32_t m_rMoneyNotify;
    uint32_t m_rEntryPoint;
    uint32_t m_rHitEffectList;
    uint8_t m_bDelivered;
};
static_assert(offsetof(SDeliveryguyVars, m_rDeliveryList) == sizeof(SCivilianVars) &&
              offsetof(SDeliveryguyVars, m_bDelivered) == sizeof(SCivilianVars) + 40);

enum EDeliveryguyState : int {
    kDgWalkDeliveryRoute,
    kDgPutDownSuitcase,  // WalkDeliveryRouteState's child
    kDgPickUpSuitcase,
    kDgSurrender,
    kDgRunToDropPoint,
    kDgLeaveThroughExit,
    kDgStates
};
inline constexpr uint32_t kDgPlaceWalkDeliveryRoute = kCvPlaces;
inline constexpr uint32_t kDgPlacePickUpSuitcase = kCvPlaces + 1;
inline constexpr uint32_t kDgPlaces = kCvPlaces + 2;
inline constexpr uint32_t kDgSlotPickUpSuitcase = kCvSlots;
inline constexpr uint32_t kDgSlotRootRun = kCvSlots + 1;
inline constexpr uint32_t kDgSlotRootEnter = kCvSlots + 2;
inline constexpr uint32_t kDgSlots = kCvSlots + 3;
// The arrived answer of a run to a waypoint, and the pause before a run that did not arrive is
// tried again.
inline constexpr uint32_t kRunArrived = 2;
inline constexpr float kDropPointRetrySeconds = 1.0f;
inline constexpr const char* kSuitcaseDeliveredInfo = "/M06/Info/SuitcaseDelivered";
inline constexpr float kDeliveryCameraSeconds = 3.0f;
inline constexpr int32_t kDeliveryCameraType = 11;

struct SDeliveryguyRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _FUNCTIONCONTROLLER m_PickUpSuitcase;
    _FUNCTIONCONTROLLER m_RecoverFromUnconsciousness;
    _FUNCTIONCONTROLLER m_HandleDeath;
    SBfState m_aStates[kDgStates];
    _FUNCTIONCONTROLLER* m_apFunctions[kDgSlots];
    _STATECONTROLLER* m_apPlaces[kDgPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[32];
};
extern SDeliveryguyRecords g_Deliveryguy;
_STATECONTROLLER* DeliveryguyState(EDeliveryguyState state);
const char* DeliveryguyStateName(int state);
SDeliveryguyVars* DgVars(_ScriptState* ctx);
// The route for a draw r in [0, 1): 0 below 0.33, 1 below 0.66, else 2.
int DeliveryRouteFor(float r);

struct SDeliveryguyfriendVars {
    SCivilianVars m_Civilian;
    uint32_t m_rPostWaypoint;
    uint32_t m_rDeliveryGuy;
};
enum EDeliveryguyfriendState : int { kDfWalkToPost, kDfChatWithDeliveryGuy, kDfStates };
inline constexpr uint32_t kDfPlaceWalkToPost = kCvPlaces;
inline constexpr uint32_t kDfPlaces = kCvPlaces + 1;
inline constexpr uint32_t kDfSlotRootRun = kCvSlots;
inline constexpr uint32_t kDfSlots = kCvSlots + 2;
inline constexpr const char* kFriendChatPrefix = "/M06/Dialogue/DeliveryGuyChatsWithGuard/M06_DGCWG_";

struct SDeliveryguyfriendRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kDfStates];
    _FUNCTIONCONTROLLER* m_apFunctions[kDfSlots];
    _STATECONTROLLER* m_apPlaces[kDfPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[32];
};
extern SDeliveryguyfriendRecords g_Deliveryguyfriend;
void DeliveryUse(SLibraryRecords& lib);

// --- the costume guards ---------------------------------------------------------------------------

struct SCostumeguardVars {
    SGuardVars m_Guard;
    uint32_t m_rHitEffectList;
    uint32_t m_rRoomList;
    uint8_t m_bInRoom;
};
static_assert(offsetof(SCostumeguardVars, m_rHitEffectList) == sizeof(SGuardVars));
struct SCostumeguarddoorVars {
    SCostumeguardVars m_Costume;
    uint32_t m_rRejectedSuit;
    int32_t m_iRefusalCount;
    float m_fLastRejectTime;
};
struct SCostumeguardhotelVars {
    SCostumeguardVars m_Costume;
    uint32_t m_rGuardPost;
};
struct SCostumeguardofficeVars {
    SCostumeguardVars m_Costume;
    uint32_t m_rDeliveryGuy;
    uint32_t m_rPostWaypoint;
    uint32_t m_rDeliveryGuySuit;
    uint32_t m_rWatchedItem;
    uint8_t m_bSuitcasePlaced;
    uint8_t m_bDisguiseInside;
    uint32_t m_rAddressee;
};

// The base's slots after the guard's: IsPointInRoom, then the root run and enter every costume
// guard class fills with its own.
inline constexpr uint32_t kCgSlotIsPointInRoom = kGdSlots;
inline constexpr uint32_t kCgSlotRootRun = kGdSlots + 1;
inline constexpr uint32_t kCgSlotRootEnter = kGdSlots + 2;
inline constexpr uint32_t kCgSlots = kGdSlots + 3;
using CsIsPointInRoom = KvSlot<kCgSlotIsPointInRoom, SPointInRoomArgs>;
// The office guard's own virtual state, after the guard's places.
inline constexpr uint32_t kCgPlaceTellDeliveryGuy = kGdPlaces;
inline constexpr uint32_t kCgPlaces = kGdPlaces + 1;
// The game time of a door rejection's lock-out.
inline constexpr float kDoorRejectSeconds = 30.0f;
inline constexpr float kOfficePointStandSeconds = 10.0f;
inline constexpr float kOfficeReactStandSeconds = 3.0f;

inline constexpr const char* kBirdTerroristLine = "/M06/Oneliners/GuardRejectsTKAsBirdTerrorist/M06_GRTKABT_01Guard";
inline constexpr const char* kLeaderGuardRejectLines[2] = {"/M06/Oneliners/LeaderGuardRejectsTK/M06_LGRTK_01Guard",
                                                           "/M06/Oneliners/LeaderGuardRejectsTK/M06_LGRTK_02Guard"};
inline constexpr const char* kAcceptsWithSuitcaseLine =
    "/M06/Oneliners/GuardAcceptsTKWithSuitcase/M06_GATKWS_01Guard";
inline constexpr const char* kEntersAsDeliveryGuyLine = "/M06/Oneliners/TKEntersAsDeliveryGuy/M06_TKEADG_01Guard";
inline constexpr const char* kSuitcaseDeliveredLines[2] = {
    "/M06/Oneliners/GuardWhenSuitcaseIsDelivered/M06_GWSID_01Guard",
    "/M06/Oneliners/GuardWhenSuitcaseIsDelivered/M06_GWSID_02Guard"};

enum ECostumeguardState : int {
    kCgDoorTurnToFaceTesker,
    kCgHotelWalkToGuardPost,
    kCgOfficeRevealTesker,
    kCgOfficeReactToSuitcaseDelivered,
    kCgOfficeTellDeliveryGuy,
    kCgStates
};

// One costume guard class's records.
struct SCostumeguardClass {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _FUNCTIONCONTROLLER* m_apFunctions[kCgSlots];
    _STATECONTROLLER* m_apPlaces[kCgPlaces];
    uint16_t m_aProperties[kMissionPropertyRoom];
};
struct SCostumeguardRecords {
    SCostumeguardClass m_Base;
    SCostumeguardClass m_Door;
    SCostumeguardClass m_Hotel;
    SCostumeguardClass m_Office;
    _FUNCTIONCONTROLLER m_IsPointInRoom;
    _FUNCTIONCONTROLLER m_AdjustFinal;
    _FUNCTIONCONTROLLER m_SpeakTrespassWarning;
    _FUNCTIONCONTROLLER m_ShouldDenyAccess;
    _FUNCTIONCONTROLLER m_AfterFriskTurn;
    SBfState m_aStates[kCgStates];
    SCostumeguardStatics m_Statics;
    SPcStaticRow m_aStaticRows[3];
    char m_aszNames[4][32];
};
extern SCostumeguardRecords g_Costumeguards;
_STATECONTROLLER* CostumeguardState(ECostumeguardState state);
const char* CostumeguardStateName(int state);
SCostumeguardVars* CsVars(_ScriptState* ctx);
// The final level rule: 0 for the player seen in the guards' suit with the guards' weapon.
uint32_t CostumeguardFinalLevel(uint32_t level, const PerceptionRecord& record);
void CostumeguardsUse(SLibraryRecords& lib);

}  // namespace M06
