// M09, the level module of the wedding party on the estate ("M09.ps2"): its level control (the two
// targets, the bride kept alive, the player's clothes, items and zones, the ceremony's seven
// speeches, the wedding by the player, the exits at the boats), the wedding bell that tells the
// guests, the guest base every other character of the level derives from, its module function
// M09_AbortWeddingCeremony, its other level classes (in their least form until their behaviour
// is built) and its copy of the library.
#pragma once

#include "scripts/library/civilian/armed.h"
#include "scripts/library/controllers/levelcontrol.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M09 {

KVN_MISSION_MODULE(50);

// ---------------------------------------------------------------------------------------------
// M09_M09_Levelcontrol.

// m_iFlags bits.
enum : uint16_t {
    kLcBrideArrived = 0x0001,
    kLcGroomArrived = 0x0002,
    kLcFirstTargetDead = 0x0004,
    kLcCutEnded = 0x0008,
    kLcHoldsCeremonyItem = 0x0010,
    kLcHoldsBoatKey = 0x0020,
    kLcInCeremonyZone = 0x0040,
    kLcInOtherZone = 0x0080,
    kLcSuitInSuitList = 0x0100,
    kLcOwnSuit = 0x0200,
    kLcWatchedSuit = 0x0400,
    kLcSuitInSecondList = 0x0800,
    kLcPriestArrived = 0x1000,
    kLcTimeoutPassed = 0x2000,
    kLcWeddingBegun = 0x4000,
    kLcSecondTargetDead = 0x8000,
};
// The ceremony action shows when, of these bits, exactly the first five are set.
inline constexpr uint16_t kLcActionBits =
    kLcBrideArrived | kLcGroomArrived | kLcHoldsCeremonyItem | kLcInCeremonyZone | kLcWatchedSuit | kLcWeddingBegun;
inline constexpr uint16_t kLcActionReady = kLcActionBits & ~kLcWeddingBegun;
inline constexpr int kLcSpeechSteps = 7;
inline constexpr float kLcTimeoutSeconds = 360.0f;
inline constexpr float kLcTimeoutCheck = 10.0f;
inline constexpr const char* kLcKissInfo = "/M09/Info/KissingCouple";
inline constexpr const char* kLcBrideDiedText = "M09/MissionFailed/BlackWiddowDied";

struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rExitAction1;
    uint32_t m_rExitAction2;
    uint32_t m_rSpareRef;
    uint32_t m_rFirstTarget;  // the groom
    uint32_t m_rSecondTarget;
    uint32_t m_rBride;
    uint32_t m_rPriest;
    uint32_t m_rCeremonyZone;
    uint32_t m_rCeremonyAction;
    uint32_t m_rWeddingBell;
    uint32_t m_rWatchedSuit;
    uint32_t m_rCeremonyItem;
    uint32_t m_rCeremonyEndGeom;
    uint32_t m_rBoatKey;
    uint32_t m_rTeskerSuit;
    uint32_t m_rWeddingCutSequence;
    uint32_t m_rSecondSuitList;
    uint32_t m_rSuitList;
    uint32_t m_rToiletWaypoint;
    uint16_t m_iFlags;
    uint8_t m_iCeremonyStep;
    int32_t m_iStartTime;             // whole seconds
    uint32_t m_rTesker;
    uint32_t m_pWeddingBellScript;    // the bell's script handle
};
#define KVN_M09_AT_(rec, field, at, width) \
    static_assert(offsetof(rec, field) == (at) && sizeof(rec::field) == (width))
KVN_M09_AT_(SLevelcontrolVars, m_rExitAction1, 4, 4);
KVN_M09_AT_(SLevelcontrolVars, m_rFirstTarget, 16, 4);
KVN_M09_AT_(SLevelcontrolVars, m_rBride, 24, 4);
KVN_M09_AT_(SLevelcontrolVars, m_rPriest, 28, 4);
KVN_M09_AT_(SLevelcontrolVars, m_rWeddingBell, 40, 4);
KVN_M09_AT_(SLevelcontrolVars, m_rToiletWaypoint, 76, 4);
KVN_M09_AT_(SLevelcontrolVars, m_iFlags, 80, 2);
KVN_M09_AT_(SLevelcontrolVars, m_iCeremonyStep, 82, 1);
KVN_M09_AT_(SLevelcontrolVars, m_iStartTime, 84, 4);
KVN_M09_AT_(SLevelcontrolVars, m_rTesker, 88, 4);
KVN_M09_AT_(SLevelcontrolVars, m_pWeddingBellScript, 92, 4);
static_assert(sizeof(SLevelcontrolVars) == 96);

// m09_ceremonyspeech's payload: the step (its receivers read the first byte).
struct SCeremonySpeechMsg {
    int32_t m_iStep;
};
static_assert(sizeof(SCeremonySpeechMsg) == 4);

// The table's four entries, in order, and their records.
struct SLcSuitArgs {  // 0 IsSuitMatching, 1 IsSuitInSecondList
    uint32_t m_rSuit;
    uint32_t m_lResult;
};
using LcIsSuitMatching = KvSlot<0, SLcSuitArgs>;
using LcIsSuitInSecondList = KvSlot<1, SLcSuitArgs>;
using LcStartCeremonyWhenReady = KvSlot<2, KvNoLocals>;
using LcShowBothActionsWhenReady = KvSlot<3, KvNoLocals>;
inline constexpr uint32_t kLcSlots = 4;

// Virtual-state slots.
enum : uint32_t { kLcPlaceWeddingCeremony = 0, kLcPlaceBlackWidowKilled = 1, kLcPlaces = 2 };

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_WaitForWeddingTimeout;
    _FUNCTIONCONTROLLER m_WaitForWeddingTimeoutRun;
    _STATECONTROLLER m_WeddingCeremony;
    _FUNCTIONCONTROLLER m_WeddingCeremonyRun;
    _FUNCTIONCONTROLLER m_WeddingCeremonyEnter;
    _STATECONTROLLER m_WeddingByTesker;
    _FUNCTIONCONTROLLER m_WeddingByTeskerRun;
    _STATECONTROLLER m_BlackWidowKilled;
    _FUNCTIONCONTROLLER m_BlackWidowKilledRun;
    _FUNCTIONCONTROLLER m_aSlots[kLcSlots];
    _FUNCTIONCONTROLLER* m_apFunctions[kLcSlots];
    _FUNCTIONCONTROLLER m_EndWedding;          // runs in the bell's script
    _FUNCTIONCONTROLLER m_AbortWeddingViaBell;  // runs in the controller's script
    _STATECONTROLLER* m_apPlaces[kLcPlaces];
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);
SLevelcontrolVars* LcVars(_ScriptState* ctx);
// The level controller's instance found from any script of the module: the level-control geom's
// script of class "m09.m09_levelcontrol"; null when there is none.
SLevelcontrolVars* FindLevelControl(uint32_t* script = nullptr);
// The controller's checks, for its handlers and tests.
bool LcCeremonyActionShown(uint16_t flags);
bool LcCeremonyReady(uint16_t flags);

// ---------------------------------------------------------------------------------------------
// M09_M09_Weddingbellscript.

struct SWeddingbellVars {
    uint32_t m_rGuestList;
    uint32_t m_lRung;  // bit 0
};
KVN_M09_AT_(SWeddingbellVars, m_rGuestList, 0, 4);
KVN_M09_AT_(SWeddingbellVars, m_lRung, 4, 4);
static_assert(sizeof(SWeddingbellVars) == 8);
inline constexpr float kWbRingDelay = 10.0f;
inline constexpr float kWbFireworks = 30.0f;
inline constexpr float kWbEndWedding = 10.0f;

struct SWeddingbellRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_WeddingBellActive;
    _FUNCTIONCONTROLLER m_WeddingBellActiveRun;
    _STATECONTROLLER m_Fireworks;
    _FUNCTIONCONTROLLER m_FireworksRun;
    _STATECONTROLLER m_EndWedding;
    _FUNCTIONCONTROLLER m_EndWeddingRun;
    uint16_t m_aProperties[2];
    char m_szName[32];
};
extern SWeddingbellRecords g_Weddingbell;
void WeddingbellUse(SLibraryRecords& lib);
SWeddingbellVars* WbVars(_ScriptState* ctx);
// Changes the bell whose instance `ctx` holds (its own state, or another script's alien call
// running with its instance) to `target`, as a handler's change: queued and the bell woken for it.
void WbChangeState(_ScriptState* ctx, _STATECONTROLLER* target);

// M09_AbortWeddingCeremony: runs in the wedding bell's script (its record stands in the section
// as "__kvn_M09_M09_AbortWeddingCeremony").
extern _FUNCTIONCONTROLLER __kvn_M09_M09_AbortWeddingCeremony;

// ---------------------------------------------------------------------------------------------
// M09_M09_Civilian.

// m_lGuestFlags bits.
enum : uint32_t {
    kGuAcceptsDrinks = 1u << 0,
    kGuWentToWeddingSpot = 1u << 1,
};

struct SGuestVars {
    SArmedVars m_Armed;
    uint32_t m_rWeddingSpot;
    uint32_t m_rCheerTarget;
    uint32_t m_rUseObject;
    uint32_t m_lGuestFlags;  // m_bAcceptsDrinks, m_bWentToWeddingSpot
    uint8_t m_iWarnStep;
    int8_t m_iChatCouple;
    int8_t m_iChatLine;
    uint8_t m_iHearCount;
    float m_fLastHearTime;
    float m_fDrinkAcceptChance;
    uint32_t m_rWaitFor;
    uint32_t m_rDrink;
    uint32_t m_rWaiter;
    uint64_t m_hStopLookAt;
};
KVN_M09_AT_(SGuestVars, m_rWeddingSpot, 768, 4);
KVN_M09_AT_(SGuestVars, m_rCheerTarget, 772, 4);
KVN_M09_AT_(SGuestVars, m_rUseObject, 776, 4);
KVN_M09_AT_(SGuestVars, m_lGuestFlags, 780, 4);
KVN_M09_AT_(SGuestVars, m_iWarnStep, 784, 1);
KVN_M09_AT_(SGuestVars, m_iChatCouple, 785, 1);
KVN_M09_AT_(SGuestVars, m_iChatLine, 786, 1);
KVN_M09_AT_(SGuestVars, m_iHearCount, 787, 1);
KVN_M09_AT_(SGuestVars, m_fLastHearTime, 788, 4);
KVN_M09_AT_(SGuestVars, m_fDrinkAcceptChance, 792, 4);
KVN_M09_AT_(SGuestVars, m_rWaitFor, 796, 4);
KVN_M09_AT_(SGuestVars, m_rDrink, 800, 4);
KVN_M09_AT_(SGuestVars, m_rWaiter, 804, 4);
KVN_M09_AT_(SGuestVars, m_hStopLookAt, 808, 8);
static_assert(sizeof(SGuestVars) == 816);

// The class statics, in their saved order.
struct SGuestStatics {
    int16_t savedAnim_AI_Point_Direction;
    int16_t savedAnim__Special_Clap;
    int16_t savedAnim_Eat_Drink_UB_Drink_Drink;
    uint32_t savedFirstTarget;
    uint32_t savedBlackWidow;
    uint8_t savedWalkingToToilet;
    uint32_t savedLevelControl;
    float savedStatic7;  // the last warning any guest gave
    float savedStatic8;  // the last priest greeting any guest gave
    PerceptionRecord savedTeskerPerception;
};
KVN_M09_AT_(SGuestStatics, savedFirstTarget, 8, 4);
KVN_M09_AT_(SGuestStatics, savedWalkingToToilet, 16, 1);
KVN_M09_AT_(SGuestStatics, savedLevelControl, 20, 4);
KVN_M09_AT_(SGuestStatics, savedStatic8, 28, 4);
KVN_M09_AT_(SGuestStatics, savedTeskerPerception, 32, 40);
static_assert(sizeof(SGuestStatics) == 72);

// The state block: the armed civilian's, and UseObjectState's walk-first flag.
struct SGuUseObjectVars {
    uint32_t m_lWalkFirst;
};
union UGuStateVars {
    UArStateVars m_Armed;
    SGuUseObjectVars m_UseObject;
};
static_assert(sizeof(UGuStateVars) == sizeof(UArStateVars));

// The table: the armed civilian's, slot 11 replaced, three slots appended.
struct SGuLookAtArgs {
    uint32_t m_rTarget;
};
using GuAdjustFinalPerceptionLevel = KvSlot<11, SPcFinalLevelArgs>;
using GuPlayGestureAnimations = KvSlot<183, KvNoLocals>;
using GuPlayStandAnimation = KvSlot<184, KvNoLocals>;
using GuLookAtTargetUnlessFighting = KvSlot<185, SGuLookAtArgs>;
inline constexpr uint32_t kGuFirstOwnSlot = 183;
inline constexpr uint32_t kGuSlots = 186;

// Virtual-state slots past the armed civilian's.
enum : uint32_t {
    kGuPlaceWeddingGuest = 26,
    kGuPlaceDrink = 27,
    kGuPlaceDeclineDrink = 28,
    kGuPlaceWarnTesker = 29,
    kGuPlaceCoupleChat = 30,
    kGuPlaceWalkToToilet = 31,
    kGuPlaces = 32,
};

#define KVN_M09_CIVILIAN_STATES(X)                                                                                  \
    X(AcceptDrinkState) X(DeclineDrinkState) X(DrinkState) X(WaitForWaiterState) X(HandOverEmptyGlassState)      \
    X(CoupleChatState) X(WalkToToiletState) X(LookAtTeskerState) X(WarnTeskerState) X(WatchCheerState)           \
    X(UseObjectState) X(WeddingGuestState) X(WaitAtWeddingSpotState) X(ClapState)                                 \
    X(ReturnGlassAndWalkToSpotState) X(WatchShootingTargetState)
enum EGuestState : int {
#define KVN_M09_GU_ENUM_(n) kGu_##n,
    KVN_M09_CIVILIAN_STATES(KVN_M09_GU_ENUM_)
#undef KVN_M09_GU_ENUM_
        kGuStates
};
static_assert(kGuStates == 16);  // with the root, the class's 17 states

struct SGuestRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[kGuStates];
    _FUNCTIONCONTROLLER m_aSlots[kGuSlots - kGuFirstOwnSlot + 1];  // 183-185, then 11
    _FUNCTIONCONTROLLER* m_apFunctions[kGuSlots];
    _STATECONTROLLER* m_apPlaces[kGuPlaces];
    _FUNCTIONCONTROLLER m_WarnTesker;
    SGuestStatics m_Statics;
    SPcStaticRow m_aStaticRows[11];
    uint16_t m_aProperties[16];
    uint16_t m_aPointerMap[22 + 3];  // the human's entries, then the pending stop's fork handle
    char m_szName[24];
};
extern SGuestRecords g_Civilian;
void CivilianUse(SLibraryRecords& lib);
SGuestVars* GuVars(_ScriptState* ctx);
_STATECONTROLLER* GuState(EGuestState state);
const char* GuStateName(int state);
SGuestStatics& CivilianStatics();

// The guests' perception filter over a noise (kinds 19 and 25, heard; 21, a bullet's impact),
// written once for the guest and guard bases: what it decides from the facts, moving the hear
// count, the last hear time and the last warning time it is given.
enum : uint32_t {
    kGuNoisePassOn = 1u << 0,      // down the chain
    kGuNoiseWarn = 1u << 1,        // to the warning state
    kGuNoiseLookTesker = 1u << 2,  // to the look-at-player state
    kGuNoiseLookSource = 1u << 3,  // a look at the source unless fighting
    kGuNoiseResetWarn = 1u << 4,   // the warn step back to 0
    kGuNoiseSaveRecord = 1u << 5,  // the record is kept as the last player perception
};
struct SGuNoiseFacts {
    uint32_t m_lKind;
    float m_fDistance;
    bool m_bFromTesker;
    float m_fTeskerHeight;  // second coordinate of the player's position
    bool m_bSelfOutside, m_bTeskerOutside, m_bOtherZone;
    bool m_bSourceOutside;       // the record's source (kind 21)
    bool m_bSavedSourceOutside;  // the last player perception's source (kind 21)
    uint32_t m_lLevel;           // the level the guest reacts to
    float m_fNow;
    float m_fSavedTeskerTime;  // the last player perception's time
};
struct SGuNoiseWindows {
    float m_fHearWindow;   // 5 s
    float m_fWarnSpacing;  // 3 s
    float m_fNear;         // 200
    float m_fHearRange;    // 1500 (kinds 19, 25)
    float m_fImpactRange;  // 500 (kind 21)
    float m_fHighTesker;   // 1000
    uint32_t m_lLookCount; // 3 hears
    uint32_t m_lWarnLevel; // at this level or lower a warning
    uint32_t m_lLookLevel; // at this level or lower a look
    float m_fImpactWindow; // 5 s: an impact this long after the last player perception resets the warn step
};
inline constexpr SGuNoiseWindows kGuNoiseWindows = {5.0f, 3.0f, 200.0f, 1500.0f, 500.0f, 1000.0f, 3, 2, 1, 5.0f};
struct SGuNoiseState {
    uint8_t* m_pHearCount;
    float* m_pLastHearTime;
    float* m_pLastWarning;  // shared by all guests
};
uint32_t GuNoiseDecision(const SGuNoiseFacts& f, const SGuNoiseWindows& w, const SGuNoiseState& s);
// The final level's bit rules (slot 11): the two words, the current and the proposed level, the
// perception's kind and distance; `greet` tells whether the priest greeting runs first.
uint32_t GuFinalLevel(uint32_t first, uint32_t second, uint32_t current, uint32_t proposed, uint32_t kind,
                      float distance, bool* greet);

inline constexpr float kGuGreetSpacing = 20.0f;
inline constexpr float kGuDrinkAcceptChance = 0.7f;

// m09_chatcouple's payload: the line in the first word's low byte, the couple in the second's.
struct SChatCoupleMsg {
    int32_t m_iLine;
    int32_t m_iCouple;
};
static_assert(sizeof(SChatCoupleMsg) == 8);
// m09_drinkoffer's payload.
struct SDrinkOfferMsg {
    uint32_t m_rWaiter;
    uint32_t m_rDrink;
};
static_assert(sizeof(SDrinkOfferMsg) == 8);

// ---------------------------------------------------------------------------------------------
// The other level classes, in their least form, in class-list order (the guard base, the dog, the
// use points and two guests are built: m09characters.h).
enum EM09LeastForm : int {
    kM09Guardwatchdoor,
    kM09Guardhangar,
    kM09Guardstairs,
    kM09Guardteahouse,
    kM09Guardweddingbell,
    kM09Guardfusebox,
    kM09Guardfuseboxtellable,
    kM09Crapganggroom,
    kM09Priestredneck,
    kM09Blackwiddow,
    kM09Weddinggangboss,
    kM09Piershooter,
    kM09Postweddingshooter,
    kM09Drinkwaiter,
    kM09Squaredancer,
    kM09Barfighter,
    kM09Loungingguest,
    kM09Kissingcouple,
    kM09Giftcouple,
    kM09LeastForms
};
static_assert(kM09LeastForms == 19);
extern SMissionLeastForm g_aLeastForms[kM09LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The groom's and the bride's members the bell reads, after their properties (the guest's 816
// bytes, then eight and seven refs).
struct SCrapganggroomVars {
    SGuestVars m_Civilian;
    uint32_t m_arProperties[8];
    uint8_t m_bDeathPublic;
};
KVN_M09_AT_(SCrapganggroomVars, m_bDeathPublic, 848, 1);
struct SBlackwiddowVars {
    SGuestVars m_Civilian;
    uint32_t m_arProperties[7];
    uint8_t m_bBodyFound;
};
KVN_M09_AT_(SBlackwiddowVars, m_bBodyFound, 844, 1);
#undef KVN_M09_AT_

}  // namespace M09
