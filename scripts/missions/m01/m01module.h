// M01, the level module of the wine-estate mission ("M01.ps2"): its level control (the two
// targets, the three objectives, the hidden exit shown once both targets are dead, the outro at
// the plane), its module function KeepNearTarget, its other level classes (in their least form
// until their behaviour is built) and its copy of the library.
#pragma once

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

// The other level classes, in their least form, in class-list order.
enum EM01LeastForm : int {
    kM01Donchilean,
    kM01Donchileanson,
    kM01Moviestar,
    kM01Moviestaragent,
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
