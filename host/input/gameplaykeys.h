// The keys the player's own bindings use (keyboard controls of the block TKControl), by
// scancode. The table lives as long as the program.
#pragma once

// Marks a scancode 0 to 511; others are refused.
void InputRegisterGameplayKey(int scancode);
// Scancodes 1 to 511 marked as gameplay keys (no key is remapped by the user yet).
bool InputIsNativeGameplayKey(int scancode);
