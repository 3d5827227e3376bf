// Natives of the script class Ztk3Actor for pushes and ragdolls: whether the actor is being
// pushed, the ragdolls the pool still has, the ragdoll switched on now or at the next frame, and
// a hit on it. A REF that does not name a game actor gives 0 and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

int Ztk3Actor__Actorbeingpushed(REF actor);
// The free ragdolls of the pool.
int Ztk3Actor__Getnumberofavailableragdolls(REF actor);
void Ztk3Actor__Activateragdollnextframe(REF actor);
// 1 when the ragdoll took over the body.
int Ztk3Actor__Activateragdoll(REF actor);
// The ragdoll is hit at the point (three floats) along the direction with the force.
void Ztk3Actor__Hitragdoll(REF actor, const float* point, const float* direction, float force);
