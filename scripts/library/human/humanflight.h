// The human class's flight from a threat: the flee block its states share, and the three group
// functions of the flight (the call for help on the run, the choice to fight back, the hiding
// where one stands) that the states call by name, not through the class's table. Their
// descriptors sit in a record of their own at the end of the library's records
// (SHumanFlightRecords), so the records before it keep their places in a module's data.
#pragma once

#include "scripts/library/human/human.h"

#include <cstdint>

// fleeFlags bits.
enum : uint32_t {
    kHmHidingInPlace = 1u << 0,
    kHmHelpAccepted = 1u << 1,
    kHmCrouching = 1u << 2,
    kHmWeaponInSight = 1u << 3,
};
inline constexpr int kHmVisibleWeapons = 3;

// The block the flight and its child states share.
struct SHmFleeVars {
    uint32_t m_lFleeFlags;
    int32_t m_iVisibleWeaponCount;
    float m_fNextHelpCallTime;
    uint32_t m_arVisibleWeapons[kHmVisibleWeapons];
    uint32_t m_rApproachedActor;
    uint32_t m_rRescuer;
    float m_fHideUntilTime;
};
static_assert(sizeof(SHmFleeVars) <= sizeof(SBasefuncStateVars));
SHmFleeVars* HmFleeVars(_ScriptState* ctx);
// ShoutForHelpState's own block.
struct SHmShoutVars {
    uint32_t m_lShoutFlags;
    float m_fNextShoutTime;
};
static_assert(sizeof(SHmShoutVars) <= sizeof(SBasefuncStateVars));

// The hooks of the flight in the class's table (empty in the class itself).
using HmOnFleeStarted = KvSlot<150, SHmAnyArgs>;
using HmOnFleeEnded = KvSlot<151, SHmAnyArgs>;
using HmHolsterWeaponBeforeHiding = KvSlot<152, SHmAnyArgs>;
using HmHolsterWeaponBeforeMovingToHide = KvSlot<153, SHmAnyArgs>;

struct SHmFightBackArgs {  // state26_F166
    uint32_t m_rWeapon;  // 0: the character's own weapon
    uint32_t m_lResult;
};
struct SHmHideUntilArgs {  // state26_F167, and MoveToHidingPosition with the watch off
    float m_fHideUntil;
    // Non-zero: hiding without fighting back (MoveToHidingPosition), while a fight goes on out
    // of the camera's view.
    uint32_t m_lWithoutFightingBack;
    // The function's own.
    uint32_t m_lSurrender;
    float m_afPosition[3];
};

struct SHmEquipArgs {  // EquipWeaponFromItem
    uint32_t m_rItem;
    uint32_t m_lAttached;  // the function's own
};

struct SHumanFlightRecords {
    _FUNCTIONCONTROLLER m_F165;
    _FUNCTIONCONTROLLER m_F166;
    _FUNCTIONCONTROLLER m_F167;
    _FUNCTIONCONTROLLER m_EquipWeaponFromItem;
    _FUNCTIONCONTROLLER m_ShoutForHelp;
};
// Fills a module's descriptors and points the class's code at them (LibraryUse, after HumanUse).
void HumanFlightUse(SHumanFlightRecords* records);
SHumanFlightRecords* HumanFlightInUse();

// Fills the flee block's weapons in view and draws chosenWeapon among them; false (and
// chosenWeapon kept) when none is in view.
bool Alllevels_Human_ChooseRandomProjectileWeapon(_ScriptState* ctx);
float Alllevels_Human_state26_F165(_ScriptState* ctx);
float Alllevels_Human_state26_F166(_ScriptState* ctx);
// Hiding where one stands until the time given; with m_lWithoutFightingBack it is
// MoveToHidingPosition: the same position, off-mesh run and pose, but only the hiding animation
// until the time is up or the camera finds the character.
float Alllevels_Human_state26_F167(_ScriptState* ctx);
float Alllevels_Human_EquipWeaponFromItem(_ScriptState* ctx);
float Alllevels_Human_ShoutForHelp(_ScriptState* ctx);
// The perception the character holds, passed on to another (level 3 for shots, impacts and a
// known player seen; a reason of 0 becomes 14, in the stored perception too).
void Alllevels_Human_ForwardPerceptionToTarget(_ScriptState* ctx, uint32_t receiver);
// Whether an unanswered call for help passes the perception on: the player seen at level 4 or
// more, for another reason than 4 or 6, less than 30 s ago.
bool HmForwardsUnansweredHelp(_ScriptState* ctx);
// True when the way to the position leads toward the player standing as a direct threat (the
// caller then hides where it stands).
bool Alllevels_Human_CheckPerceptionDirection(_ScriptState* ctx, const float* target);
// The crouch hit a hiding character plays for the hit zone, and the zone it counts as.
const char* HmHidingHitAnimation(uint32_t zone, float draw);

float Alllevels_Human_FleeFromThreatState_enter(_ScriptState* ctx);
float Alllevels_Human_FleeFromThreatState_run(_ScriptState* ctx);
float Alllevels_Human_FleeFromThreatState_destroy(_ScriptState* ctx);
float Alllevels_Human_RunToHidingCoverState_enter(_ScriptState* ctx);
float Alllevels_Human_RunToHidingCoverState_run(_ScriptState* ctx);
float Alllevels_Human_FleeCoverStates_destroy(_ScriptState* ctx);  // RunToHidingCover, HideFromThreat
float Alllevels_Human_HideFromThreatState_enter(_ScriptState* ctx);
struct SHmHideRunLocals {  // HideFromThreatState's run
    float m_afEscape[3];
    float m_afPosition[3];
    uint32_t m_rCandidate;
};
float Alllevels_Human_HideFromThreatState_run(_ScriptState* ctx);
float Alllevels_Human_GrabWeaponState_run(_ScriptState* ctx);
float Alllevels_Human_TimedPerceptionCheckState_run(_ScriptState* ctx);
float Alllevels_Human_RunToHelperState_run(_ScriptState* ctx);
float Alllevels_Human_HelpRequestAcceptedState_enter(_ScriptState* ctx);
float Alllevels_Human_HelpRequestAcceptedState_run(_ScriptState* ctx);
float Alllevels_Human_ShoutForHelpState_enter(_ScriptState* ctx);
float Alllevels_Human_ShoutForHelpState_run(_ScriptState* ctx);
void Alllevels_Human_FleeFromThreatState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_HideFromThreatState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_RunToHidingCoverState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_GrabWeaponState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_TimedPerceptionCheckState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_RunToHelperState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ShoutForHelpState_messages(_ScriptState* ctx, unsigned short id, void* payload);
