// M01, the level module of the wine-estate mission ("M01.ps2"): its level control (the two
// targets, the three objectives, the hidden exit shown once both targets are dead, the outro at
// the plane), its module function KeepNearTarget, its other level classes (in their least form
// until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/library/civilian/armed.h"
#include "scripts/library/guard/guard.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M01 {

KVN_MISSION_MODULE(52);

// M01_M01_Levelcontrol: missionFlags bits.
enum : uint32_t {
    kM1TargetOneDead = 1u << 0,
    kM1TargetTwoDead = 1u << 1,
    kM1SonSniffing = 1u << 2,  // flipped by every m01_donsonsniffscoke
    kM1ExitShown = 1u << 3,
};

struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_lMissionFlags;
    uint32_t m_rTargetOne;
    uint32_t m_rTargetTwo;
    uint32_t m_rMovieStarAgent;
    uint32_t m_rExitActionList;
    uint32_t m_rOutroCutSequence;
};
static_assert(offsetof(SLevelcontrolVars, m_lMissionFlags) == 4 && offsetof(SLevelcontrolVars, m_rOutroCutSequence) == 24 &&
              sizeof(SLevelcontrolVars) == 28);

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;  // state1
    _FUNCTIONCONTROLLER m_IdleRun;
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// KeepNearTarget, the module's own function: the watch of an escort's WalkToWaypoint
// (SBfWaypointArgs' follow-up). It runs with the members of a guard shaped like the escort
// guard: the escorted target (agent), the waypoint walked to (currentSpot) and the greeting
// animation. No class of the module passes it.
struct SEscortguardVars {
    SGuardVars m_Guard;
    uint32_t m_rIdleUseWaypoint;
    uint32_t m_rAgent;
    uint32_t m_rWaitSpot;
    uint32_t m_rSecondSpot;
    int16_t m_nAnimGreeting;
    uint8_t m_bSpare;
    uint8_t m_nWatchDepth;  // KeepNearTarget's walks nested under it
    uint32_t m_rCurrentSpot;
};
static_assert(offsetof(SEscortguardVars, m_rIdleUseWaypoint) == 848 && sizeof(SEscortguardVars) == 872);
extern _FUNCTIONCONTROLLER g_KeepNearTarget;
// A watch that walks again under itself nests its walks no deeper than this; the innermost
// walk at the bound runs without the watch, so a partner held far away cannot use up the heap.
inline constexpr uint8_t kM1WatchDepth = 4;

// One character class's records with `n` states of its own (filled at attach, m01characters.h).
inline constexpr size_t kM1PropertyRoom = 24;
template <int n>
struct SM1CharacterRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[n];
    uint16_t m_aProperties[kM1PropertyRoom];
    char m_szName[32];
};

// M01_M01_Donchilean, the estate's owner and cellist (target one).
enum : uint32_t { kM1HoldsBow = 1u << 0, kM1HoldsCello = 1u << 1 };
struct SDonchileanVars {
    SArmedVars m_Armed;
    uint32_t m_rPathWaypointList;
    uint32_t m_rCello;
    uint32_t m_rBow;
    uint32_t m_rCelloPlace;
    uint32_t m_rBowPlace;
    uint32_t m_rTableWaypoint;
    uint32_t m_rUnused;  // the seventh property, read and not used
    uint32_t m_rCelloMusic;
    uint32_t m_lInstrumentFlags;
    int16_t m_nAnimCelloStart;
    int16_t m_nAnimCelloStop;
    int16_t m_nAnimCelloPlay;
    uint32_t m_rPathFollower;
};
static_assert(offsetof(SDonchileanVars, m_rPathWaypointList) == 768 && sizeof(SDonchileanVars) == 816);
enum EM1DonchileanState : int {
    kM1Dc_FollowPathState,
    kM1Dc_ResumePathState,
    kM1Dc_SitAtTableState,
    kM1Dc_SeatedState,
    kM1DcStates
};
// The cello's place: it counts as there within this distance.
inline constexpr float kM1CelloAtPlace = 30.0f;
inline constexpr float kM1PerformanceSeconds = 104.0f;
// DropBowAndStopSound, the class's own entry after the armed civilian's.
using M1DropBowAndStopSound = KvSlot<183, KvNoLocals>;
inline constexpr uint32_t kM1DcSlots = 184;
_STATECONTROLLER* DonchileanState(EM1DonchileanState state);
using SDonchileanRecords = SM1CharacterRecords<kM1DcStates>;
extern SDonchileanRecords g_Donchilean;
// His function table: the armed civilian's with his four overrides and his own entry.
struct SDonchileanTable {
    _FUNCTIONCONTROLLER* m_apFunctions[kM1DcSlots];
    _FUNCTIONCONTROLLER m_aOwn[5];  // HandleDeath, PlaySeatedAnimation, DisableUpperBodyHoldAnimations, OnStandUp, 183
    _FUNCTIONCONTROLLER m_DropCello;
};
extern SDonchileanTable g_DonchileanTable;
void DonchileanUse(SLibraryRecords& lib);

// M01_M01_Donchileanson, the owner's son (target two).
enum : uint32_t { kM1SonMeetingPending = 1u << 1 };
struct SDonchileansonVars {
    SArmedVars m_Armed;
    uint32_t m_rMovieStarAgent;
    uint32_t m_rAgentWaypoint;
    uint32_t m_rMeetingSpot;
    uint32_t m_rCokeSpot;
    uint32_t m_rLoopWaypoint;
    uint32_t m_rLabWaypointA;
    uint32_t m_rLabWaypointB;
    uint32_t m_rChatWaypoint;
    uint32_t m_rLevelControl;
    uint32_t m_rLookAroundWaypoint;
    uint32_t m_rShoelaceWaypoint;
    uint32_t m_lSonFlags;
    uint32_t m_rCurrentWaypoint;
    int16_t m_nAnimMeetAgent, m_nAnimOpenEntrance, m_nAnimDoDrugs, m_nAnimSedated, m_nAnimGreeting,
        m_nAnimLookLeftRight, m_nAnimTieShoelaces;
    uint8_t m_nWatchDepth;  // WaitForAgentToCatchUp's walks nested under it
};
static_assert(offsetof(SDonchileansonVars, m_rMovieStarAgent) == 768 && sizeof(SDonchileansonVars) == 840);
enum EM1DonchileansonState : int {
    kM1Ds_StartSniffCokeState,
    kM1Ds_SniffCokeState,
    kM1Ds_LookLeftRightState,
    kM1Ds_WalkToAgentState,
    kM1Ds_WalkToWaypointState,
    kM1Ds_state5,
    kM1Ds_ApproachMeetingSpotState,
    kM1Ds_WaitForAgentState,
    kM1Ds_MeetAgentAnimationState,
    kM1Ds_StandBeforeChatState,
    kM1Ds_WatchTeskerState,
    kM1Ds_AgentChatDialogueState,
    kM1Ds_WalkAheadOfAgentState,
    kM1Ds_ShowOperationDialogueState,
    kM1DsStates
};
_STATECONTROLLER* DonchileansonState(EM1DonchileansonState state);
using SDonchileansonRecords = SM1CharacterRecords<kM1DsStates>;
extern SDonchileansonRecords g_Donchileanson;
void DonchileansonUse(SLibraryRecords& lib);

// M01_M01_Moviestar.
enum : uint32_t { kM1StarAgentLeaving = 1u << 0 };
struct SMoviestarVars {
    SCivilianVars m_Civilian;
    uint32_t m_rPathWaypointList;
    uint32_t m_rFilmCrewBoss;
    uint32_t m_rWaitWaypoint;
    uint32_t m_lStarFlags;
};
static_assert(offsetof(SMoviestarVars, m_rPathWaypointList) == 752 && sizeof(SMoviestarVars) == 768);
enum EM1MoviestarState : int { kM1St_WalkAndWaitState, kM1St_AgentLeavingState, kM1St_FollowPathState, kM1StStates };
_STATECONTROLLER* MoviestarState(EM1MoviestarState state);
using SMoviestarRecords = SM1CharacterRecords<kM1StStates>;
extern SMoviestarRecords g_Moviestar;
void MoviestarUse(SLibraryRecords& lib);

// M01_M01_Moviestaragent.
enum : uint32_t {
    kM1AgentAtLab = 1u << 0,
    kM1AgentSonDead = 1u << 1,
    kM1AgentGreeted = 1u << 3,
    kM1AgentWaitEnded = 1u << 5,
};
struct SMoviestaragentVars {
    SArmedVars m_Armed;
    uint32_t m_rMovieStar;
    uint32_t m_rDonSon;
    uint32_t m_rMeetingSpot;
    uint32_t m_rDrugSpot;
    uint32_t m_rWaitSpot;
    uint32_t m_lAgentFlags;
    int16_t m_nAnimMeetSon, m_nAnimDoDrugs, m_nAnimSedated, m_nAnimLookWatch;
};
static_assert(offsetof(SMoviestaragentVars, m_rMovieStar) == 768 && sizeof(SMoviestaragentVars) == 800);
enum EM1MoviestaragentState : int {
    kM1Ag_state1,
    kM1Ag_StartWalkToWaitSpotState,
    kM1Ag_WalkToWaitSpotState,
    kM1Ag_AdviseMovieStarDialogueState,
    kM1Ag_ExcuseSelfState,
    kM1Ag_WalkToMeetingPointState,
    kM1Ag_WaitForDonSonState,
    kM1Ag_MeetSonAnimationState,
    kM1Ag_MeetDonChileanSonDialogueState,
    kM1Ag_state2,
    kM1Ag_FollowMovieStarState,
    kM1Ag_DoDrugsState,
    kM1AgStates
};
_STATECONTROLLER* MoviestaragentState(EM1MoviestaragentState state);
using SMoviestaragentRecords = SM1CharacterRecords<kM1AgStates>;
extern SMoviestaragentRecords g_Moviestaragent;
void MoviestaragentUse(SLibraryRecords& lib);

// The state-local values (at the start of the instance's state block).
struct SM1DeadlineVars {
    float m_fTime;  // the son's callDeadline, the agent's lookWatchTime
};

// The other level classes, in their least form, in class-list order.
enum EM01LeastForm : int {
    kM01Escortguard,
    kM01Sittingguard,
    kM01Yardpatrolguard,
    kM01Boxmover,
    kM01Cameracrew,
    kM01Cameracrewboss,
    kM01Cellarworker,
    kM01Cellartourguide,
    kM01Cellartourist,
    kM01Cellartourcontroller,
    kM01Cellaraffaircouple,
    kM01Touristgotoparty,
    kM01Touristdrunk,
    kM01UseableTouristoneliner,
    kM01UseableGetautograph,
    kM01UseableTastewine,
    kM01Guardhousetvguard,
    kM01Phototourists,
    kM01Receptiontourist,
    kM01UseableMoviestar,
    kM01Guardnotwatchingcoke,
    kM01LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM01LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The saved statics of the least forms that have them (animation handles, 0 until first looked up).
struct STastewineStatics {
    int16_t savedAnim_Special_TasteWine;
    int16_t savedAnim_Special_TasteWine_PickUp;
    int16_t savedAnim_Special_TasteWine_PutDown;
};
struct SGetautographStatics {
    int16_t savedAnim_Special_WriteAutograph;
    int16_t savedAnim_Special_Ask_Autograph;
    int16_t savedAnim_Special_Pull_Paper;
    int16_t savedAnim_Special_Put_Paper;
    int16_t savedAnim_Movement_Ambient_Stand_Relaxed;
};
STastewineStatics& TastewineStatics();
SGetautographStatics& GetautographStatics();

}  // namespace M01
