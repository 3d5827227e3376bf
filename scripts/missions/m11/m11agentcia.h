// What the CIA agent's three files share: his instance, his states, his records' entries by name,
// his walks and the functions one part calls in another (the restroom visits and the suitcase,
// the meetings and the seat, the projector alert).
#pragma once

#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/armed.h"
#include "scripts/library/human/human.h"

namespace M11 {

inline SAgentciaVars* AcVars(_ScriptState* ctx)
{
    return reinterpret_cast<SAgentciaVars*>(ctx->m_pInstanceVars);
}
inline uint16_t& AcFlags(_ScriptState* ctx)
{
    return AcVars(ctx)->m_nAgentFlags;
}
inline _STATECONTROLLER* Ac(EAgentciaState state)
{
    return &g_Agentcia.m_aStates[state].m_State;
}
inline void AcSetResume(_ScriptState* ctx, EAgentciaState state)
{
    PcVars(ctx)->m_pIdleState = Ac(state);
}
uint32_t AcPlayer();
// A message to one of his partners, with his own geom as sender.
void AcTell(_ScriptState* ctx, uint32_t to, unsigned short id, const void* payload = nullptr);
// The projector alert starts (alertRaised set when `raise`).
void AcStartAlert(_ScriptState* ctx, bool raise);

// A waypoint walk with no follow-up (facing on arrival when `face`).
#define KVN_AC_WALK(waypoint, face)                                                                  \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), static_cast<uint32_t>(face), nullptr, 0, 0};            \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
// PlayAnimationSegmentAndWait, mode 1.
#define KVN_AC_PLAY(anim)                                                                            \
    BF_ARGS(SBfAnimArgs) = {1, (anim), 0};                                                           \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
// A range of an animation, mode 1, speed 1.
#define KVN_AC_RANGE(anim, first, last)                                                              \
    BF_ARGS(SBfAnimRangeArgs) = {1, (anim), static_cast<float>(first), static_cast<float>(last), 1.0f, 0}; \
    KVN_CALL(*BfSlot<BfPlayAnimationRangeAndWait>(ctx))
// The upper-body animation, its flag clear.
#define KVN_AC_UB(anim)                                                                              \
    BF_ARGS(SBfUbArgs) = {(anim), 0};                                                                \
    KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx))
#define KVN_AC_LOOK_LEFT_RIGHT() KVN_AC_UB(HumanInUse()->m_Statics.savedAnim_UpperBody_LookLeftRight)

inline void AcStandRelaxed(_ScriptState* ctx)
{
    Alllevels_Basefunc_StartAnimationSegment(ctx, 5, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed);
}

// The handlers of the state groups (the VIP room's, the seated wait's, the walk to the projector
// spot's, the alert's) and the class's projector rules.
void AcVipMessages(_ScriptState* ctx, unsigned short id, void* payload);
void AcSeatedWaitMessages(_ScriptState* ctx, unsigned short id, void* payload);
void AcAlertMessages(_ScriptState* ctx, unsigned short id, void* payload);
// The class-level projector and room messages; false when the message is not one of them.
bool AcProjectorClassMessage(_ScriptState* ctx, unsigned short id, void* payload);
// The projector-room report of a sighting of the player; true when it took the message.
bool AcProjectorRoomSighting(_ScriptState* ctx, uint32_t seen);

// The runs and functions of the meetings and of the projector, filled into his records.
float AcTalkToFemaleGuestEnter(_ScriptState* ctx);
float AcTalkToFemaleGuestRun(_ScriptState* ctx);
float AcTalkToFemaleGuestDestroy(_ScriptState* ctx);
float AcSpeakToFemaleGuest(_ScriptState* ctx);
float AcWalkToElevatorEnter(_ScriptState* ctx);
float AcWalkToElevatorRun(_ScriptState* ctx);
float AcWalkToElevatorDestroy(_ScriptState* ctx);
void AcWalkToElevatorMessages(_ScriptState* ctx, unsigned short id, void* payload);
float AcSignalArrangerAtElevatorEnter(_ScriptState* ctx);
float AcSignalArrangerAtElevatorRun(_ScriptState* ctx);
float AcWalkToProjectorSpotEnter(_ScriptState* ctx);
float AcWalkToProjectorSpotRun(_ScriptState* ctx);
float AcWaitForProjectorEnter(_ScriptState* ctx);
float AcStartRelaxedStandRun(_ScriptState* ctx);
float AcFirstArrangerDialogueEnter(_ScriptState* ctx);
float AcSecondArrangerDialogueEnter(_ScriptState* ctx);
float AcFirstArrangerDialogueRun(_ScriptState* ctx);
float AcSecondArrangerDialogueRun(_ScriptState* ctx);
float AcExchangeWeaponEnter(_ScriptState* ctx);
float AcExchangeWeaponRun(_ScriptState* ctx);
float AcExchangeWeaponDestroy(_ScriptState* ctx);
float AcSignalArrangerAndWaitEnter(_ScriptState* ctx);
float AcSignalArrangerAndWaitRun(_ScriptState* ctx);
float AcIgnoreReservationsEnter(_ScriptState* ctx);
float AcSitDownRun(_ScriptState* ctx);
float AcSeatedWaitForArrangerRun(_ScriptState* ctx);
float AcPlaySeatedAnimation(_ScriptState* ctx);
float AcOnStandUp(_ScriptState* ctx);
// The cuddle's three messages at class level; false for any other.
bool AcCuddleMessage(_ScriptState* ctx, unsigned short id);

float AcProjectorAlertEnter(_ScriptState* ctx);
float AcProjectorAlertRun(_ScriptState* ctx);
float AcProjectorAlertDestroy(_ScriptState* ctx);
float AcIsTeskerSuitAccepted(_ScriptState* ctx);
float AcIsWearingListedSuit(_ScriptState* ctx);
float AcSendTeskerPerceptionToListedScripts(_ScriptState* ctx);
float AcSendCommandToListedScripts(_ScriptState* ctx);

}  // namespace M11
