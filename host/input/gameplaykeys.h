// The keys the player's own bindings use (keyboard controls of the block TKControl) and the keys
// the user moved to other actions, by scancode. The gameplay keys live as long as the program;
// the remapped keys are rebuilt with each input system.
#pragma once

#include <cstdint>

constexpr int kInputScancodes = 512;

// Marks a scancode 0 to 511; others are refused.
void InputRegisterGameplayKey(int scancode);
// Scancodes 1 to 511 marked as gameplay keys and not remapped.
bool InputIsNativeGameplayKey(int scancode);
// Rebuilds the remapped keys from the settings: a key the user assigned to one of the actions 0
// to 23 that is not that action's default key or default alternate key.
void InputRebuildRemappedKeys();
// True for a remapped scancode (0 to 511).
bool InputIsRemappedKey(int scancode);
// The remapped keys, one byte per scancode (kInputScancodes), non-zero where remapped.
const uint8_t* InputRemappedKeys();
