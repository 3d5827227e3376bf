// Natives of the script class Ztk3Actor for sitting and lying: finding a seat or a bed with the
// point to walk to and the facing there, sitting or lying down on it, moving the chair sat on,
// getting up, and the light switch nearest in the actor's room. A REF that does not
// name a game actor gives 0 and writes nothing. Flag arguments count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"

#include <cstdint>

// 1 when a seat was found: the approach point and facing written (three floats each), and the
// bar-chair flag (0 or 1) into the word `barChair` points to; else 0 and nothing written.
int Ztk3Actor__Findsitdowngeom(REF actor, float* position, float* facing, void* barChair, int side, REF furniture);
// Sitting down with the animation of the variation: the started animation's id word, 0 when it
// does not start.
int Ztk3Actor__Sitdown(REF actor, int16_t variation, int blend);
// Sitting down at once on the animation's first frame: 0.
int Ztk3Actor__Sitdowninstant(REF actor, int16_t variation, int blend);
// 1 when a free bed was found: the point beside it and the facing written; else 0.
int Ztk3Actor__Findliedowngeom(REF actor, float* position, float* facing, int fromLeft);
// Lying down on the bed found: the started animation's id word, 0 when it does not start.
int Ztk3Actor__Liedown(REF actor, int blend);
// Pulling the chair sat on out (push 0) or in (push 1) with the animation of the variation when
// it is a moveable chair in the other state: 1 when the action started, else 0.
int Ztk3Actor__Movechairifapplicable(REF actor, int16_t variation, int push);
// Moving the chair sat on with the animation of the variation, whatever its state.
void Ztk3Actor__Movechair(REF actor, int16_t variation, int push);
// Getting up: the seat or bed is given back.
void Ztk3Actor__Situp(REF actor);
// The light switch of the actor's room nearest to the actor, 0 when none.
REF Ztk3Actor__Findlightswitch(REF actor);
