// M03, the level module of the opera house ("M03.ps2"): its level control (the two targets, the
// objectives, the exit and the explosion alarms), the stage controller that runs the rehearsal
// with its deaf-maker, the physics object, its other level classes (in their least form until
// their behaviour is built) and its copy of the library.
#pragma once

#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M03 {

KVN_MISSION_MODULE(56);

// M03_M03_Levelcontrol. The mission patch reads the singer, the exit object, the exit cut
// sequence and the objective bits at these offsets.
struct SLevelcontrolVars {
    ::SLevelcontrolVars m_Base;
    uint32_t m_rSecondTarget;           // target number 2, objective 2
    uint32_t m_rSingerTarget;           // target number 1, objective 1
    uint32_t m_rExitObject;             // hidden at start, shown when both objectives are done
    uint32_t m_rAlarmBox;               // its characters hear the explosions
    uint32_t m_rChandelier;
    uint32_t m_rChandelierRemovedGeom;  // made inactive when the chandelier is blown up
    uint32_t m_rLightRig;
    uint32_t m_rExitCutSequence;
    uint32_t m_lObjectivesDone;         // bit 0 the second target, bit 1 the singer
};
static_assert(offsetof(SLevelcontrolVars, m_rSecondTarget) == 4 && offsetof(SLevelcontrolVars, m_rSingerTarget) == 8 &&
              offsetof(SLevelcontrolVars, m_rExitObject) == 12 &&
              offsetof(SLevelcontrolVars, m_rExitCutSequence) == 32 &&
              offsetof(SLevelcontrolVars, m_lObjectivesDone) == 36 && sizeof(SLevelcontrolVars) == 40);
inline constexpr uint32_t kLcSecondTargetDead = 1u << 0;
inline constexpr uint32_t kLcSingerDead = 1u << 1;

struct SLevelcontrolRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_Idle;
    _FUNCTIONCONTROLLER m_IdleRun;
    _STATECONTROLLER m_Chandelier;
    _FUNCTIONCONTROLLER m_ChandelierRun;
    _FUNCTIONCONTROLLER m_ChandelierEnter;
    _STATECONTROLLER m_LightRig;
    _FUNCTIONCONTROLLER m_LightRigRun;
    _FUNCTIONCONTROLLER m_RaiseExplosionAlarm;
    _STATECONTROLLER* m_apStates[1];  // virtual state 0: ChandelierExplosionState
    uint16_t m_aProperties[4];
    char m_szName[24];
};
extern SLevelcontrolRecords g_Levelcontrol;
void LevelcontrolUse(SLibraryRecords& lib);
// The patch rows' view of the level control's members.
inline constexpr SScriptPatchVars kLevelcontrolPatchVars = {
    0, 0, 0, offsetof(SLevelcontrolVars, m_rSingerTarget), offsetof(SLevelcontrolVars, m_rExitObject),
    offsetof(SLevelcontrolVars, m_rExitCutSequence), offsetof(SLevelcontrolVars, m_lObjectivesDone), 0, 0, 0};
// The class's own handling of every message (the patch keeps it and replaces two of its rows).
void LevelcontrolMessages(_ScriptState* ctx, unsigned short id, void* payload);

// RaiseExplosionAlarm (object).
struct SRaiseAlarmArgs {
    uint32_t m_rObject;
};

// M03_M03_Stagecontroller.
inline constexpr int kPerformers = 6;
inline constexpr int kNoiseRooms = 20;
struct SStagecontrollerVars {
    uint32_t m_rSinger;  // performer 1
    uint32_t m_rMauserActor;  // performer 2
    uint32_t m_rChoreographer;  // performer 3
    uint32_t m_rPerformerFour;
    uint32_t m_rPerformerFive;
    uint32_t m_rPerformerSix;
    uint32_t m_rSecretary;
    uint32_t m_rStageBox;
    uint32_t m_rMauserActorSuit;
    uint32_t m_rPerformerFiveSuit;
    uint32_t m_rPerformerSixSuit;
    uint32_t m_rDeafController;
    uint32_t m_rNoiseRooms;
    float m_fSpareValue;  // read and never used
    uint32_t m_rActivationList;
    uint8_t m_cStageFlags;
    uint8_t m_aRequired[kPerformers];
    uint8_t m_aArrived[kPerformers];
    int8_t m_cArrivalCount;
    int8_t m_cArrivalTarget;
    int8_t m_cPerformanceNumber;
    int32_t m_aiStoredNoiseLevels[kNoiseRooms];
    uint32_t m_rMusicSound;
    uint32_t m_arPerformers[kPerformers];
};
static_assert(offsetof(SStagecontrollerVars, m_rActivationList) == 56 &&
              offsetof(SStagecontrollerVars, m_cStageFlags) == 60 && offsetof(SStagecontrollerVars, m_aArrived) == 67 &&
              offsetof(SStagecontrollerVars, m_cPerformanceNumber) == 75 &&
              offsetof(SStagecontrollerVars, m_aiStoredNoiseLevels) == 76 &&
              offsetof(SStagecontrollerVars, m_rMusicSound) == 156 && sizeof(SStagecontrollerVars) == 184);
// stageFlags.
enum : uint8_t {
    kScBreakDue = 1u << 0,
    kScPlayerOnStage = 1u << 1,
    kScMusicStarted = 1u << 2,
    kScSingerDead = 1u << 3,
    kScFirstMusic = 1u << 4,
    kScPerformanceRunning = 1u << 5,
};
// The singer's function-table slot the controller runs on her own instance when it stops the
// first performance's music.
inline constexpr int kSingerStopSpeechSlot = 181;
inline constexpr const char* kSingerGetsShotInfo = "/M03/Info/SingerGetsShot";

struct SStagecontrollerRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_WaitForChoreographerNeutral;
    _FUNCTIONCONTROLLER m_WaitForChoreographerNeutralRun;
    _FUNCTIONCONTROLLER m_WaitForChoreographerNeutralEnter;
    _STATECONTROLLER m_ActorsLeaveStage;
    _FUNCTIONCONTROLLER m_ActorsLeaveStageRun;
    _STATECONTROLLER m_Rehearsal;
    _FUNCTIONCONTROLLER m_RehearsalRun;
    _FUNCTIONCONTROLLER m_RehearsalEnter;
    _FUNCTIONCONTROLLER m_RehearsalDestroy;
    _STATECONTROLLER m_WaitForRehearsalOver;
    _FUNCTIONCONTROLLER m_WaitForRehearsalOverRun;
    _STATECONTROLLER m_CallActorsToStage;
    _FUNCTIONCONTROLLER m_CallActorsToStageRun;
    _STATECONTROLLER m_CallActorsToStageAgain;
    _FUNCTIONCONTROLLER m_CallActorsToStageAgainRun;
    _STATECONTROLLER m_Performance;
    _FUNCTIONCONTROLLER m_PerformanceRun;
    _FUNCTIONCONTROLLER m_PerformanceEnter;
    _FUNCTIONCONTROLLER m_PerformanceDestroy;
    _STATECONTROLLER m_ChoreographerCallsActors;
    _FUNCTIONCONTROLLER m_ChoreographerCallsActorsRun;
    _FUNCTIONCONTROLLER m_StartOperaMusic;
    _FUNCTIONCONTROLLER m_StopOperaMusic;
    uint16_t m_aProperties[4];
    char m_szName[32];
};
extern SStagecontrollerRecords g_Stagecontroller;
void StagecontrollerUse(SLibraryRecords& lib);
// The cue's position in the music: 171.3 s in the first performance, 38.5 s in the repeat.
float ChooseCueTime(int performanceNumber);

// M03_M03_Stagecontrollerdeaf.
struct SStagecontrollerdeafVars {
    uint32_t m_rDeafList;
};
struct SStagecontrollerdeafRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    uint16_t m_aProperties[2];
    char m_szName[32];
};
extern SStagecontrollerdeafRecords g_Stagecontrollerdeaf;
void StagecontrollerdeafUse(SLibraryRecords& lib);

// M03_M03_Physics.
struct SPhysicsVars {
    uint32_t m_rReleaseAnchor;
    uint32_t m_rReleasedObject;
    uint32_t m_rLaunchedObject;
};
struct SPhysicsRecords {
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _STATECONTROLLER m_State1;
    _FUNCTIONCONTROLLER m_State1Run;
    uint16_t m_aProperties[2];
    char m_szName[24];
};
extern SPhysicsRecords g_Physics;
void PhysicsUse(SLibraryRecords& lib);
// The z angle of a draw from 5 to 14: -n below 10, n from 10 on.
float PhysicsAngle(int32_t n);

// The other level classes, in their least form, in class-list order.
enum EM03LeastForm : int {
    kM03Baseworker,
    kM03Bodyguardclosetosecretary,
    kM03Bodyguardsleeping,
    kM03Carpenter,
    kM03Carpenter2,
    kM03Carpentershootingrats,
    kM03Choreographer,
    kM03Choreographerassistant,
    kM03Easterfightrats,
    kM03Easterpokerrats,
    kM03Easterwaitressrats,
    kM03Easterrat,
    kM03Cratemover,
    kM03Guardlighttech,
    kM03Guardstagedoor,
    kM03Lobbyphototourists,
    kM03Operaactorstage,
    kM03Operastaff,
    kM03Operatourguide,
    kM03Operatourist,
    kM03Operaworkerchanderler,
    kM03Operaworkerlighttech,
    kM03Painter,
    kM03Screamingciviliangirl,
    kM03Secretary,
    kM03Wardrobeguard,
    kM03LeastForms
};
// Their records (each in its own file) and their table in that order.
extern SMissionLeastForm g_Baseworker;
extern SMissionLeastForm g_Bodyguardclosetosecretary;
extern SMissionLeastForm g_Bodyguardsleeping;
extern SMissionLeastForm g_Carpenter;
extern SMissionLeastForm g_Carpenter2;
extern SMissionLeastForm g_Carpentershootingrats;
extern SMissionLeastForm g_Choreographer;
extern SMissionLeastForm g_Choreographerassistant;
extern SMissionLeastForm g_Easterfightrats;
extern SMissionLeastForm g_Easterpokerrats;
extern SMissionLeastForm g_Easterwaitressrats;
extern SMissionLeastForm g_Easterrat;
extern SMissionLeastForm g_Cratemover;
extern SMissionLeastForm g_Guardlighttech;
extern SMissionLeastForm g_Guardstagedoor;
extern SMissionLeastForm g_Lobbyphototourists;
extern SMissionLeastForm g_Operaactorstage;
extern SMissionLeastForm g_Operastaff;
extern SMissionLeastForm g_Operatourguide;
extern SMissionLeastForm g_Operatourist;
extern SMissionLeastForm g_Operaworkerchanderler;
extern SMissionLeastForm g_Operaworkerlighttech;
extern SMissionLeastForm g_Painter;
extern SMissionLeastForm g_Screamingciviliangirl;
extern SMissionLeastForm g_Secretary;
extern SMissionLeastForm g_Wardrobeguard;
extern SMissionLeastForm* const g_apLeastForms[kM03LeastForms];
void LeastFormsUse(SLibraryRecords& lib);
// The least forms' property codes.
inline constexpr uint16_t kM03Ref = MissionProp(kMpRef);
inline constexpr uint16_t kM03Flag = MissionProp(kMpFlag);
inline constexpr uint16_t kM03Int = MissionProp(kMpInt);

// The saved statics of the least forms that have them.
struct SBodyguardclosetosecretaryStatics {
    uint8_t savedSecretaryDead;
    int8_t savedTrespassWarningCount;
};
struct SOperastaffStatics {
    int8_t savedStatic0;
    uint8_t savedChatterActive;
};
struct SOperatouristStatics {
    float savedStatic0;
    uint8_t savedStatic1;
    uint32_t savedFarthestPointFromTesker;
};
struct SScreamingciviliangirlStatics {
    uint32_t savedGirls[3];  // left as stored by Initialize
    int8_t savedStatic1;
    uint8_t savedRunGirlsPending;
};
SBodyguardclosetosecretaryStatics& BodyguardclosetosecretaryStatics();
SOperastaffStatics& OperastaffStatics();
SOperatouristStatics& OperatouristStatics();
SScreamingciviliangirlStatics& ScreamingciviliangirlStatics();

}  // namespace M03
