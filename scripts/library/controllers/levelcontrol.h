// Alllevels_Levelcontrol, the base class of every level controller: the two mission-ending
// functions and the light-switch fan-out (levelctrl_lightswitchchanged picks which listed
// characters go and react, and tells them). A mission's controller derives from it; its own
// states and class handler come first, this class's handler takes what they pass on.
#pragma once

#include "engine/script/scriptkit.h"

#include <cstddef>
#include <cstdint>

struct SLevelcontrolVars {
    int32_t m_iLightDebugLine;  // lightDebugLine: -1 none
};
static_assert(sizeof(SLevelcontrolVars) == 4);

inline constexpr int kLcLightCharacters = 8;
inline constexpr uint32_t kLcDebugLineColour = 0xFFFF00;
inline constexpr uint32_t kLcIgnoresLightSwitches = 1u << 8;  // of the character's behaviourFlags
enum : uint32_t { kLcModeFirst = 0, kLcModeEvery = 1, kLcModeBroken = 2 };

// levelctrl_lightswitchchanged (2135): eight characters, the switch of each, the mode.
struct SLcLightSwitchMsg {
    uint32_t m_arCharacters[kLcLightCharacters];
    uint32_t m_arSwitches[kLcLightCharacters];
    uint32_t m_lMode;
};
static_assert(sizeof(SLcLightSwitchMsg) == 68);

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    uint16_t m_aProperties[1];
    char m_szName[24];
};

void LevelcontrolUse(SLevelcontrolRecords* records);
SLevelcontrolRecords* LevelcontrolInUse();
SLevelcontrolVars* LevelcontrolVars(_ScriptState* ctx);

float Alllevels_Levelcontrol_root_run(_ScriptState* ctx);
float Alllevels_Levelcontrol_IdleState_run(_ScriptState* ctx);
void Alllevels_Levelcontrol_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload);
// The mission-ending functions (they never wait: plain calls from a derived controller).
void Alllevels_Levelcontrol_MissionCompleted(_ScriptState* ctx);
void Alllevels_Levelcontrol_MissionFailed(_ScriptState* ctx, const char* reason);

#define KVN_LEVELCONTROL_DESC_(fn) {&fn, KvFrameSize<KvNoLocals>() < kKvMinCallee ? kKvMinCallee : KvFrameSize<KvNoLocals>(), 0, 0, nullptr}

#define KVN_LEVELCONTROL_RECORDS_INIT(name)                                                                     \
    {{name.m_szName, sizeof(SLevelcontrolVars), 0, &name.m_Root, nullptr, nullptr,                               \
      &Alllevels_Levelcontrol_ProcessMessage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,              \
      name.m_aProperties},                                                                                      \
     {&name.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                          \
     KVN_LEVELCONTROL_DESC_(Alllevels_Levelcontrol_root_run),                                                   \
     {&name.m_IdleRun, nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &name.m_Root, nullptr},                     \
     KVN_LEVELCONTROL_DESC_(Alllevels_Levelcontrol_IdleState_run),                                              \
     {6},                                                                                                       \
     "Alllevels_Levelcontrol"}
