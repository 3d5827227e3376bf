// The messages of a person at rest and at the lights: seated or asleep it takes damage itself (a
// head hit kills), getting up or waking any damage kills, footsteps near a sitter are let pass
// for a while, and the light states end once the switch shows what they wanted.
#pragma once

#include "scripts/library/human/human.h"

// Damage while seated or asleep: knocked out of the seat, a head hit of anything but the
// anaesthetic raised to 1000 in the payload, taken by the actor; dead below 0, else a damage
// perception of the attacker.
void Alllevels_Human_TakeDamageAtRest(_ScriptState* ctx, void* payload);
// Damage while getting up or waking: death, and a close-combat kill for the close-combat kinds.
void Alllevels_Human_DieGettingUp(_ScriptState* ctx, const void* payload);

void Alllevels_Human_SitState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_SittingIdleState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ReactToBrokenLightState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ToggleLightOnEnterRoomState_messages(_ScriptState* ctx, unsigned short id, void* payload);
void Alllevels_Human_ReactToLightSwitchChangedState_messages(_ScriptState* ctx, unsigned short id, void* payload);
