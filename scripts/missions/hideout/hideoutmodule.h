// HIDEOUT, the level module of the player's base between missions ("Hideout.ps2"): its three
// level classes (the level control that brings the displayed weapons in line with what the
// player owns and ends the scene when he leaves, the canary on its perch, and the rats that can be
// sent to a happy place) and its copy of the library.
#pragma once

#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace Hideout {

KVN_MISSION_MODULE(14);

// Hideout_Hideout_Levelcontrol.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rItemsA;  // first item list
    uint32_t m_rItemsB;  // second item list
};
static_assert(offsetof(SLevelcontrolVars, m_rItemsA) == 4 && sizeof(SLevelcontrolVars) == 12);

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);
// Every item of the list the player owns has its upgrades applied (the count read again before
// each item).
void CheckCustomWeaponStates(_ScriptState* ctx, uint32_t list);

// Hideout_Hideout_Canary.
struct SCanaryVars {
    SBirdVars m_Base;
    uint32_t m_rPerch;
    int16_t m_nAnimEating, m_nAnimStandRelax, m_nAnimWhistleLong, m_nAnimWhistleShort;
};
static_assert(offsetof(SCanaryVars, m_rPerch) == 128 && offsetof(SCanaryVars, m_nAnimWhistleShort) == 138 &&
              sizeof(SCanaryVars) == 144);

struct SCanaryRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_IdleOnPerch;
    _FUNCTIONCONTROLLER m_IdleOnPerchRun;
    _FUNCTIONCONTROLLER m_IdleOnPerchEnter;
    uint16_t m_aProperties[16];
    char m_szName[32];
};
extern SCanaryRecords g_Canary;
void CanaryUse(SLibraryRecords& lib);

// Hideout_Hideout_Happyrat.
struct SHappyratVars {
    SRatVars m_Base;
    uint32_t m_rHappyPlace;
    uint8_t m_bSent;
    uint8_t m_bCounted;
};
static_assert(offsetof(SHappyratVars, m_rHappyPlace) == 480 && offsetof(SHappyratVars, m_bCounted) == 485 &&
              sizeof(SHappyratVars) == 488);

// The rats' shared statics, saved as 1 + 4 + 4 bytes in this order.
struct SHappyratStatics {
    uint8_t savedTimerStarted;
    float savedStartTime;
    int32_t savedRatsCounted;
};

struct SHappyratRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_RunToHappyPlace;
    _FUNCTIONCONTROLLER m_RunToHappyPlaceRun;
    SHappyratStatics m_Statics;
    struct {
        uint32_t m_lWord;
        uint32_t m_lPad;
        void* m_pData;
    } m_aStaticRows[4];
    uint16_t m_aProperties[16];
    char m_szName[32];
};
extern SHappyratRecords g_Happyrat;
void HappyratUse(SLibraryRecords& lib);
void ShowHappyRatSubtitle(_ScriptState* ctx);

// The on-screen line of the fourth and every later counted rat.
inline constexpr const char* kHappyRatsText = "You sent all the\nrats to a happy\nplace in";

}  // namespace Hideout
