// Natives of the script class Ztk3Actor for the frisk of the player by a guard: whether the guard
// finds a weapon on the player, and the player's weapons handed over. The level control answers
// first when it has its own rule.
#pragma once

#include "engine/foundation/reftypes.h"

// Whether a weapon of this game item kind is left alone by a frisk (bombs, their remote, the fibre
// wire and the syringes, and "NoType").
bool FriskIgnoresItemType(int type);

// 1 when the guard's frisk finds a detectable weapon on the player that neither the player's
// disguise nor the guard's frisk point lets pass, or one in the suitcase he carries.
int Ztk3Actor__Isweaponfoundattesker(REF guard);
// The found weapons go to the guard's inventory; the REF of the player's suitcase when he has to
// put it down, else 0 (the player plays the hand-over).
REF Ztk3Actor__Transferteskerweaponstoactor(REF guard);
