// M00, the level module of the campaign's tutorial mission ("M00.ps2"): its level control (the
// mission's target, the four-part briefing, the two objectives, the blast and blackout scenery,
// the physics push, the crate tip and the exit), its module function SitDownOnChair, its other
// level classes (in their least form until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M00 {

KVN_MISSION_MODULE(47);

// M00_M00_Levelcontrol.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rTarget;         // mission target (target number 1, objective 1)
    uint32_t m_rSecondTarget;   // the second objective's character
    uint32_t m_rGateGuard;
    uint32_t m_rPhysicsObject;
    uint32_t m_rBlastList;      // list geom: made inactive on the blast
    uint32_t m_rBlastRemoved;
    uint32_t m_rBlastShown;
    uint32_t m_rBlackoutList;   // list geom: told of the utility box
    uint8_t m_bBriefingStarted;
};
static_assert(offsetof(SLevelcontrolVars, m_rTarget) == 4 && offsetof(SLevelcontrolVars, m_rBlackoutList) == 32 &&
              offsetof(SLevelcontrolVars, m_bBriefingStarted) == 36 && sizeof(SLevelcontrolVars) == 40);

// MissionBriefingState's variables.
struct SBriefingVars {
    uint8_t m_bPartPlaying;
    int32_t m_iPart;
    uint32_t m_hSound;
};
static_assert(offsetof(SBriefingVars, m_iPart) == 4 && sizeof(SBriefingVars) == 12);

inline constexpr int kBriefingParts = 4;
inline constexpr const char* kBriefingLines[kBriefingParts] = {
    "/M00/MissionBriefing/M00_MB_01D", "/M00/MissionBriefing/M00_MB_02D", "/M00/MissionBriefing/M00_MB_03D",
    "/M00/MissionBriefing/M00_MB_04D"};

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_Briefing;
    _FUNCTIONCONTROLLER m_BriefingRun;
    _FUNCTIONCONTROLLER m_BriefingEnter;
    _FUNCTIONCONTROLLER m_BriefingDestroy;
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: MissionBriefingState
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// SitDownOnChair (chair, seconds to stay seated, 0 for no limit) -> found a place. A module
// function: it runs with the calling character's members (a human or a class derived from it).
struct SSitDownOnChairArgs {
    uint32_t m_rChair;
    int32_t m_iSeconds;
    uint32_t m_lResult;
};
extern _FUNCTIONCONTROLLER g_SitDownOnChair;

// The other level classes, in their least form, in class-list order.
enum EM00LeastForm : int {
    kM00Basebird,
    kM00Peckingbird,
    kM00Entrancebird,
    kM00Entrancebirdsgroundbox,
    kM00Gangstabase,
    kM00Talkinggangstac,
    kM00Talkinggangstab,
    kM00Friskguard,
    kM00Torturegangster,
    kM00Lawyer,
    kM00Testergangster01,
    kM00Sittinggangster,
    kM00Playinggangster,
    kM00Tensiongangster,
    kM00Pissinggangster,
    kM00Gateguard,
    kM00Sniper,
    kM00Chemist,
    kM00Druggirl,
    kM00Druglabgangster,
    kM00Swingking,
    kM00Secretary,
    kM00Flirtingguard,
    kM00Outsidepatrol,
    kM00Guardinelevator,
    kM00Scoop,
    kM00Scoopsvictim,
    kM00Scoopsguards,
    kM00Scoopsbiatch,
    kM00LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM00LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The saved statics of the least forms that have them (their first values from Initialize).
struct SGangstabaseStatics {
    uint8_t savedUrinationSpeechPlayed;
};
struct STestergangsterStatics {
    uint8_t savedStatic1;
    int32_t savedDrugTestingLineIndex;
};
struct SPlayinggangsterStatics {
    uint8_t savedTeskerNotYetSeen;
    int32_t savedImpatienceLineIndex;
};
SGangstabaseStatics& GangstabaseStatics();
STestergangsterStatics& TestergangsterStatics();
SPlayinggangsterStatics& PlayinggangsterStatics();

}  // namespace M00
