// M06, the level module of the parade mission ("M06.ps2"): its level control (the three targets,
// the objectives, the teasing of the living assassins once the money is delivered, the failure
// when the politician dies and the exit), the armed walkie carriers with the radio channel they
// share, the secret service agent who holds his post, its other level classes (in their least
// form until their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M06 {

KVN_MISSION_MODULE(55);

// M06_M06_Levelcontrol.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rTarget2;            // one of the two assassins (teased)
    uint32_t m_rTarget3;            // the other assassin (teased)
    uint32_t m_rTarget1;            // the assassin leader
    uint32_t m_rPolitician;         // his death fails the mission
    uint32_t m_rBriefcaseListener;  // a second receiver of the briefcase pick-up
    uint32_t m_rExit;               // hidden until the three targets are dead
    uint32_t m_rGuardSuit;          // answered by F1
    uint32_t m_rGuardWeapon;        // answered by GetGuardSuit
    uint8_t m_bTarget3Dead;
    uint8_t m_bTarget2Dead;
    uint8_t m_bTarget1Dead;
    uint8_t m_bMoneyDelivered;
};
static_assert(offsetof(SLevelcontrolVars, m_rTarget2) == 4 && offsetof(SLevelcontrolVars, m_rGuardWeapon) == 32 &&
              offsetof(SLevelcontrolVars, m_bTarget3Dead) == 36 &&
              offsetof(SLevelcontrolVars, m_bMoneyDelivered) == 39 && sizeof(SLevelcontrolVars) == 40);

// The record of the level control's answers (alien calls): a flag or a ref.
struct SLcAnswer {
    uint32_t m_lResult;
};

// Its function table: the two virtual answers, then its roots.
enum : uint32_t { kLcSlotIsObjectiveTargetKilled, kLcSlotF1, kLcSlotRootRun, kLcSlotRootEnter, kLcSlots };

inline constexpr const char* kLcScriptPath = "m06.m06_levelcontrol";
inline constexpr const char* kPoliticianDied = "AllLevels/Interface/MissionFailed/m06_politiciandied";

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_TeaseTargets;
    _FUNCTIONCONTROLLER m_TeaseTargetsRun;
    _STATECONTROLLER m_MissionFailed;
    _FUNCTIONCONTROLLER m_MissionFailedRun;
    _FUNCTIONCONTROLLER m_IsObjectiveTargetKilled;
    _FUNCTIONCONTROLLER m_IsObjective3TargetKilled;
    _FUNCTIONCONTROLLER m_IsMoneyDelivered;
    _FUNCTIONCONTROLLER m_F1;
    _FUNCTIONCONTROLLER m_GetGuardSuit;
    _FUNCTIONCONTROLLER* m_apFunctions[kLcSlots];
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: MissionFailedState
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);

// M06_M06_Armedwalkie: an armed character with a walkie-talkie.
struct SArmedwalkieVars {
    SArmedVars m_Armed;
    uint32_t m_rWalkie;         // its walkie item
    uint32_t m_rWalkieList;     // list geom: the walkies that relay its lines
    uint32_t m_rHitEffectList;  // list geom: effects moved to a gunshot hit and activated
    uint32_t m_rRoomList;       // list geom: the rooms that bound its hearing and sight
    uint8_t m_bInsideRoom;
    uint8_t m_bFetchWalkie;
    uint8_t m_bLoopWalkieTalk;
    int16_t m_hTalkWalkieAnim;
};
static_assert(offsetof(SArmedwalkieVars, m_rWalkie) == 768 && offsetof(SArmedwalkieVars, m_rRoomList) == 780 &&
              offsetof(SArmedwalkieVars, m_bInsideRoom) == 784 && offsetof(SArmedwalkieVars, m_bLoopWalkieTalk) == 786 &&
              offsetof(SArmedwalkieVars, m_hTalkWalkieAnim) == 788 && sizeof(SArmedwalkieVars) == 792);

// The walkie channel every carrier of the level shares, and the guard outfit read from the level
// control; saved as 4 + 4 + 1 + 4 bytes in this order.
struct SArmedwalkieStatics {
    uint32_t savedGuardSuit;
    uint32_t savedGuardWeapon;
    uint8_t savedWalkieChannelBusy;
    uint32_t savedWalkieSpeaker;
};

// PlayWalkieSpeech (line, wait for its end) -> the character's current speech sound.
struct SPlayWalkieSpeechArgs {
    const char* m_pName;
    uint32_t m_lWaitForEnd;
    uint32_t m_hResult;
    // The function's own.
    uint8_t m_bTalking;  // its talk loop runs
    uint8_t m_bStopped;  // the loop was stopped on the way out
};
// The guards' outfit the level control answers (the suit, the weapon template), and the function
// of the level's classes that asks it.
struct SGuardOutfitArgs {
    uint32_t m_rSuit;
    uint32_t m_rWeapon;
    uint32_t m_rLevelControl;  // the function's own
};
extern _FUNCTIONCONTROLLER g_ReadGuardOutfit;
// IsPointInRoom (point) -> inside a room of the list.
struct SPointInRoomArgs {
    float m_afPoint[3];
    uint32_t m_lResult;
};

inline constexpr uint32_t kAwSlotIsPointInRoom = kArSlots;  // 183
inline constexpr uint32_t kAwSlotRootRun = kArSlots + 1;
inline constexpr uint32_t kAwSlotRootEnter = kArSlots + 2;
inline constexpr uint32_t kAwSlots = kArSlots + 3;
using AwIsPointInRoom = KvSlot<kAwSlotIsPointInRoom, SPointInRoomArgs>;

inline constexpr const char* kTalkWalkieAnim = "/_Special/UB_Talk_Walkie";

struct SArmedwalkieRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_PickUpWalkie;
    _FUNCTIONCONTROLLER m_PickUpWalkieRun;
    _FUNCTIONCONTROLLER m_EnterIdle;
    _FUNCTIONCONTROLLER m_AdjustSound;
    _FUNCTIONCONTROLLER m_AdjustFinal;
    _FUNCTIONCONTROLLER m_IsPointInRoom;
    _FUNCTIONCONTROLLER m_PlayWalkieSpeech;
    _FUNCTIONCONTROLLER* m_apFunctions[kAwSlots];
    SArmedwalkieStatics m_Statics;
    SPcStaticRow m_aStaticRows[5];
    uint16_t m_aProperties[16];
    char m_szName[24];
};
extern SArmedwalkieRecords g_Armedwalkie;
void ArmedwalkieUse(SLibraryRecords& lib);
SArmedwalkieVars* AwVars(_ScriptState* ctx);
// ActivateObjectsAtPosition: each geom of the hit-effect list moved to the point and activated.
void ArmedwalkieActivateObjectsAtPosition(_ScriptState* ctx, float x, float y, float z);
// The sound and final level rules (the slots' bodies).
uint32_t ArmedwalkieSoundLevel(_ScriptState* ctx, uint32_t level, const PerceptionRecord& record);
uint32_t ArmedwalkieFinalLevel(_ScriptState* ctx, uint32_t level, const PerceptionRecord& record);

// M06_M06_Secretservice: a guard fixed at his post.
inline constexpr uint32_t kSsSlotRootRun = kGdSlots;  // 204
inline constexpr uint32_t kSsSlotRootEnter = kGdSlots + 1;
inline constexpr uint32_t kSsSlots = kGdSlots + 2;
inline constexpr const char* kDieOnSpotAnim = "/Die/Die_OnSpot";

struct SSecretserviceStatics {
    int16_t savedAnim_Die_Die_OnSpot;
};

struct SSecretserviceRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    _STATECONTROLLER m_Death;
    _FUNCTIONCONTROLLER m_DeathRun;
    _FUNCTIONCONTROLLER m_DeathEnter;
    _STATECONTROLLER m_FaceSuitcaseDirection;
    _FUNCTIONCONTROLLER m_FaceSuitcaseDirectionRun;
    _FUNCTIONCONTROLLER m_FaceSuitcaseDirectionEnter;
    _FUNCTIONCONTROLLER m_StayGeom;      // WalkToLocation, RunToLocation
    _FUNCTIONCONTROLLER m_StayPosition;  // WalkToPosition, RunToPosition
    _FUNCTIONCONTROLLER m_StartHuntingTarget;
    _FUNCTIONCONTROLLER* m_apFunctions[kSsSlots];
    _STATECONTROLLER* m_apPlaces[kGdPlaces];
    SSecretserviceStatics m_Statics;
    SPcStaticRow m_aStaticRows[2];
    uint16_t m_aProperties[16];
    char m_szName[24];
};
extern SSecretserviceRecords g_Secretservice;
void SecretserviceUse(SLibraryRecords& lib);

// The other level classes, in their least form, in class-list order.
enum EM06LeastForm : int {
    kM06Politician,
    kM06Raymond,
    kM06Bookshopclerk,
    kM06Bathing,
    kM06Waitertrash,
    kM06Policemanbookshop,
    kM06Angelina,
    kM06Chef,
    kM06Drunkmale,
    kM06Tvguy,
    kM06Policemanpartydoor,
    kM06Socializingtourist,
    kM06Pissqueue,
    kM06Puker,
    kM06Pianobackyardguy,
    kM06Kissingcoupleblues,
    kM06Policemansleeping,
    kM06Civilianusepoint,
    kM06Hotelroomgirldance,
    kM06Hotelroom2Boyfriend,
    kM06Hotelroom2Girlfriend,
    kM06Socializingtouristlistscript,
    kM06Policeman,
    kM06LeastForms
};
extern SMissionLeastForm g_aLeastForms[kM06LeastForms];
void LeastFormsUse(SLibraryRecords& lib);

// The saved statics of the least forms that have them (their first values from Initialize).
struct SCostumeguardStatics {
    uint32_t savedGuardSuit;
    uint32_t savedGuardWeapon;
};
struct SSocializingtouristStatics {
    uint32_t savedScripts[60];
    uint8_t savedTouristCount;
    uint8_t savedGroupCount;
    uint8_t savedPrimarySpotCount;
    uint8_t savedAlternateSpotCount;
    uint8_t savedPrimarySpotOwners[33];
    uint8_t savedAlternateSpotOwners[161];
    uint8_t savedPrimarySpotsExhausted[3];
    uint8_t savedAlternateSpotsExhausted[3];
    uint8_t savedSpotSelectionOrder[63];
    uint8_t savedHasActiveTourist;
    uint8_t savedActiveTouristIndex;
};
SCostumeguardStatics& CostumeguardStatics();
SSocializingtouristStatics& SocializingtouristStatics();

}  // namespace M06
