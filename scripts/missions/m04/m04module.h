// M04, the level module of the clinic mission ("M04.ps2"): its level control (it holds the rehab
// target who is with the therapist; the engine's level control keeps the level's state), the
// coffee corner (the machine's controller and the use point that sends its user to fetch, refill,
// drink and put back the cup), the plain civilian with its four switches, its other level classes
// (in their least form until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/library/useable/useable.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M04 {

KVN_MISSION_MODULE(46);

// M04_M04_Levelcontrol: the base's word, then the rehab target with the therapist now (a geom
// ref, 0 none). The rehab targets read and write it on this script through GetAlienScriptState.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rTherapyPatient;  // therapyPatient
};
static_assert(offsetof(SLevelcontrolVars, m_rTherapyPatient) == 4 && sizeof(SLevelcontrolVars) == 8);

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// M04_M04_Coffeemachinecontroller: the character using the machine (its script ref, 0 free).
struct SCoffeemachineVars {
    uint32_t m_rCurrentUser;  // currentUser
};
static_assert(sizeof(SCoffeemachineVars) == 4);

// ReserveForUser (user -> reserved) and ReleaseUserReservation (user), run on the controller.
struct SCoffeeUserArgs {
    uint32_t m_rUser;
    uint32_t m_lResult;
};

struct SCoffeemachineRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    _FUNCTIONCONTROLLER m_ReserveForUser;
    _FUNCTIONCONTROLLER m_ReleaseUserReservation;
    uint16_t m_aProperties[1];
    char m_szName[40];
};
extern SCoffeemachineRecords g_Coffeemachine;
void CoffeemachineUse(SLibraryRecords& lib);
// ReleaseUserReservation's work on the controller's members, for a step that cannot wait.
void CoffeeReleaseUser(_ScriptState* machine, uint32_t user);

// M04_Useable_Drinkcoffeeandrefill: its three properties, then its members.
struct SCoffeepointVars {
    uint32_t m_rCoffeeCup;     // coffeeCup (an item)
    uint32_t m_rCupPlace;      // cupPlace
    uint32_t m_rCoffeeMachine; // coffeeMachine: the waypoint and the controller's geom
    uint32_t m_lReservedFlags; // reservedFlags: bit 0 reserved
    const char* m_apCoffeeLines[3];  // coffeeLines, set at the root's enter
};
static_assert(offsetof(SCoffeepointVars, m_lReservedFlags) == 12 && offsetof(SCoffeepointVars, m_apCoffeeLines) == 16 &&
              sizeof(SCoffeepointVars) == 40);
inline constexpr uint32_t kCoffeeReserved = 1u << 0;
inline constexpr int kCoffeeLines = 3;
inline constexpr float kCoffeeQueueStopDistance = -150.0f;
inline constexpr float kCoffeeCupStopDistance = 40.0f;
// The three lines, kept in the module's data (the members point at them).
extern char g_aszCoffeeLines[kCoffeeLines][48];

struct SCoffeepointRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    _FUNCTIONCONTROLLER m_TryReserveUsePoint;
    _FUNCTIONCONTROLLER m_ReleaseUsePoint;
    _FUNCTIONCONTROLLER m_UseObject;
    _FUNCTIONCONTROLLER* m_apFunctions[kUseSlots];
    uint16_t m_aProperties[4];
    uint16_t m_aPointerMap[4];
    char m_szName[40];
};
extern SCoffeepointRecords g_Coffeepoint;
void CoffeepointUse(SLibraryRecords& lib);

// M04_M04_Civilian: the civilian's members, then its four switches as read (property 1 in bit 3,
// 2 in bit 1, 3 in bit 2, 4 in bit 0).
struct SCivilianVars {
    ::SCivilianVars m_Civilian;
    uint32_t m_lCivilianSwitches;  // civilianSwitches
};
static_assert(offsetof(SCivilianVars, m_lCivilianSwitches) == 752 && sizeof(SCivilianVars) == 760);
enum : uint32_t {
    kSwitchIgnoresSight = 1u << 0,
    kSwitchWarnsTrespassers = 1u << 1,
    kSwitchIsDeaf = 1u << 2,
    kSwitchIgnoresTrespassing = 1u << 3,
};
// The library flags the switches decide, as the root's enter leaves them: the converter's flag
// word and the civilian's flag byte (the other bits as they were).
void ApplyCivilianSwitches(uint32_t switches, uint32_t* perceptionFlags, uint8_t* civilianFlags);

struct SCivilianRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    uint16_t m_aProperties[12];
    char m_szName[24];
};
extern SCivilianRecords g_Civilian;
void CivilianUse(SLibraryRecords& lib);

// The other level classes, in their least form, in class-list order.
enum EM04LeastForm : int {
    kM04Talkandwalkguard,
    kM04Talkandwalknurse,
    kM04Agentsmith,
    kM04Therapist,
    kM04Talkingnurse,
    kM04Rehabtargetbase,
    kM04Bodyguardbase,
    kM04Waitforformation,
    kM04RehabtargetFat,
    kM04RehabtargetSmall,
    kM04RehabtargetTall,
    kM04Receptionguard,
    kM04Receptionnurse,
    kM04Metaldoorguard,
    kM04Wardenremovingagent,
    kM04Outsidedrinkingpatient,
    kM04Outsidebalconyguy,
    kM04Medicalwingpatient,
    kM04Wardenbase,
    kM04Basementcoffewarden,
    kM04LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM04LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

}  // namespace M04
