// The human out of its own control: knocked out and waiting to be revived, lying as a ragdoll,
// held by the player as a shield, and the zombie that staggers after the player, punches and
// rises again when beaten down. Their words over the thread's state block, and the states'
// functions.
#pragma once

#include "scripts/library/human/human.h"

#include <cstdint>

// UnconsciousState: a revive asked for (set by the message, cleared on entering), the reviver.
enum : uint32_t { kHmReviveRequested = 1u << 0 };
struct SHmUnconsciousVars {
    uint32_t m_lUnconsciousFlags;
    uint32_t m_rReviver;  // the geom named by the revive
};
// RagdollWaitState: the upper-body hold animations were switched off on entering.
enum : uint8_t { kHmHoldAnimationsDisabled = 1u << 0 };
struct SHmRagdollVars {
    uint8_t m_nRagdollFlags;
};
// The zombie states.
inline constexpr int32_t kHmZombieFullHealth = 50;
struct SHmZombieVars {
    int32_t m_iZombieHealth;
    uint32_t m_hStateAnimation;  // the animation the stand or the follow started
};
static_assert(sizeof(SHmUnconsciousVars) <= sizeof(SBasefuncStateVars) &&
              sizeof(SHmRagdollVars) <= sizeof(SBasefuncStateVars) &&
              sizeof(SHmZombieVars) <= sizeof(SBasefuncStateVars));
struct SHmUnconsciousRunLocals {
    float m_fMoanCounter;
    uint32_t m_rGuardScript;
};
struct SHmRagdollRunLocals {
    int32_t m_iSeconds;
};

SHmUnconsciousVars* HmUnconsciousVars(_ScriptState* ctx);
SHmRagdollVars* HmRagdollVars(_ScriptState* ctx);
SHmZombieVars* HmZombieVars(_ScriptState* ctx);

float Alllevels_Human_UnconsciousState_enter(_ScriptState* ctx);
float Alllevels_Human_UnconsciousState_run(_ScriptState* ctx);
float Alllevels_Human_UnconsciousState_destroy(_ScriptState* ctx);
void Alllevels_Human_UnconsciousState_messages(_ScriptState* ctx, unsigned short id, void* payload);
float Alllevels_Human_RagdollWaitState_enter(_ScriptState* ctx);
float Alllevels_Human_RagdollWaitState_run(_ScriptState* ctx);
float Alllevels_Human_RagdollWaitState_destroy(_ScriptState* ctx);
float Alllevels_Human_HeldAsHumanShieldState_enter(_ScriptState* ctx);
float Alllevels_Human_HeldAsHumanShieldState_run(_ScriptState* ctx);
float Alllevels_Human_ZombieState_enter(_ScriptState* ctx);
float Alllevels_Human_ZombieState_run(_ScriptState* ctx);
float Alllevels_Human_DrunkStandState_enter(_ScriptState* ctx);
float Alllevels_Human_DrunkStandState_run(_ScriptState* ctx);
float Alllevels_Human_FollowTeskerCarryingBoxState_enter(_ScriptState* ctx);
float Alllevels_Human_FollowTeskerCarryingBoxState_run(_ScriptState* ctx);
float Alllevels_Human_PunchTargetState_run(_ScriptState* ctx);
float Alllevels_Human_ZombieRiseState_enter(_ScriptState* ctx);
float Alllevels_Human_ZombieRiseState_run(_ScriptState* ctx);

// Their messages (humanoutofcontrolmessages.cpp): the knocked-out, the dying, the ragdoll and
// the shield drop what they do not list; the zombie states pass the rest on.
void Alllevels_Human_NearDeathState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ZombieState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ZombieRiseState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_DrunkStandState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_RagdollWaitState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_HeldAsHumanShieldState_messages(_ScriptState* ctx, unsigned short id, void* payload);

// Takes the types of the set out of what the actor sees (old AND (255 - types)).
void Alllevels_Human_HideVisibleTypes(_ScriptState* ctx, uint8_t types);
// Called by name: back to the state the instance was in before the present one (the
// previous-state word); nothing without one.
float Alllevels_Human_ReturnToPreviousState(_ScriptState* ctx);
