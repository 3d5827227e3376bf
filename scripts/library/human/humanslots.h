// The names of the class's function-table slots and the base slots it replaces.
#pragma once

#include "scripts/library/human/human.h"

inline constexpr int kHmOverrides = 6;

// The function in a slot of the class's table, by name (null past it).
const char* HmSlotName(uint32_t slot);
// The i-th base slot the class replaces (19, 50, 58, 60, 62, 68).
uint32_t HmOverriddenSlot(int i);

float Alllevels_Human_CopyActorToReference(_ScriptState* ctx);
