// The civilian's state list: each state's parent, which of enter, run and destroy it has, whose
// message handler it carries (its own, another state's, or none: the class handlers).
#pragma once

#include "scripts/library/civilian/civilian.h"

enum : uint8_t { kCvEnter = 1, kCvRun = 2, kCvDestroy = 4, kCvGroup = 8 };

struct SCvStateRow {
    ECivilianState m_eState;
    int m_iParent;      // -1: the root
    uint8_t m_nHas;     // kCvEnter | kCvRun | kCvDestroy
    int m_iMessagesAs;  // the state whose handler it carries (itself: own); -1: the class handlers
    const char* m_pName;
};

const SCvStateRow* CvStateRows();  // kCvStates rows, in the list's order

// Fills the states of a module's records from the list (CivilianUse).
void CvFillStates(SCivilianRecords* records);

// The runs, enters and destroys of the states (civilianframe.cpp, civilianreact.cpp,
// civilianinvestigate.cpp).
float Alllevels_Civilian_IdleState_run(_ScriptState* ctx);
float Alllevels_Civilian_WalkToSuitcasePlaceState_run(_ScriptState* ctx);
float Alllevels_Civilian_LookAtTargetState_run(_ScriptState* ctx);
float Alllevels_Civilian_GoIdle_run(_ScriptState* ctx);  // a state without a run of its own
float Alllevels_Civilian_PerceptionReactionState_run(_ScriptState* ctx);
float Alllevels_Civilian_SoundResponseState_run(_ScriptState* ctx);
float Alllevels_Civilian_WalkToPuzzlingSourceState_enter(_ScriptState* ctx);
float Alllevels_Civilian_WalkToPuzzlingSourceState_run(_ScriptState* ctx);
float Alllevels_Civilian_WalkToPuzzlingSourceState_destroy(_ScriptState* ctx);
float Alllevels_Civilian_WarnTeskerState_enter(_ScriptState* ctx);
float Alllevels_Civilian_WarnTeskerState_run(_ScriptState* ctx);
float Alllevels_Civilian_ReactToFootstepsState_run(_ScriptState* ctx);
float Alllevels_Civilian_InvestigateFootstepsState_enter(_ScriptState* ctx);
float Alllevels_Civilian_InvestigateFootstepsState_run(_ScriptState* ctx);
float Alllevels_Civilian_InvestigateFootstepsState_destroy(_ScriptState* ctx);
float Alllevels_Civilian_KeyholeReactionState_run(_ScriptState* ctx);
float Alllevels_Civilian_RunToDisturbanceState_run(_ScriptState* ctx);
float Alllevels_Civilian_RunToPositionThenFollowUpState_run(_ScriptState* ctx);
float Alllevels_Civilian_FollowBloodTrailState_enter(_ScriptState* ctx);
float Alllevels_Civilian_FollowBloodTrailState_run(_ScriptState* ctx);
float Alllevels_Civilian_FollowBloodTrailState_destroy(_ScriptState* ctx);

float Alllevels_Civilian_TurnToFaceDisturbanceState_run(_ScriptState* ctx);
float Alllevels_Civilian_ThreatReactionState_run(_ScriptState* ctx);
float Alllevels_Civilian_ProtectDoorState_run(_ScriptState* ctx);
float Alllevels_Civilian_ProtectDoorState_destroy(_ScriptState* ctx);
float Alllevels_Civilian_CallForHelpState_enter(_ScriptState* ctx);
float Alllevels_Civilian_CallForHelpState_run(_ScriptState* ctx);
float Alllevels_Civilian_CallForHelpState_destroy(_ScriptState* ctx);
float Alllevels_Civilian_WarnAboutLockpickingState_enter(_ScriptState* ctx);
float Alllevels_Civilian_WarnAboutLockpickingState_run(_ScriptState* ctx);
float Alllevels_Civilian_WarnAboutLockpickingState_destroy(_ScriptState* ctx);

void Alllevels_Civilian_ProtectDoorState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Civilian_CallForHelpState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Civilian_WarnAboutLockpickingState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Civilian_SoundResponseState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Civilian_InvestigateFootstepsState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// The trail choice of ReactToPerceivedEvent: follow (counted) or hide (the trail marked handled).
void Alllevels_Civilian_ChooseBloodTrail(_ScriptState* ctx, const PerceptionRecord& record, bool* follow);
