// Natives of the script class Ztk3Actor for an actor's body: the script upper-body animation and
// the one played over the walk, link actions, the body position, lying on the back, camera-bone
// animations, animations checked against the navigation mesh, placement, the position lock,
// look-at, the ground in front, a point on another actor's path, repairs, and the angle between
// two geoms. Variations are the low 16 bits of the script's word; one that gives no animation
// makes the animation rows answer 0. A REF that does not name a game actor gives the row's
// failure value (0, 0.0; 4 for Ztk3Actor__Getbodyposition) and writes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

#include <cstdint>

// Unlocks the upper-body animation and clears the script's (the kept header stays).
void Ztk3Actor__Resetscriptubanim(REF actor);
// The upper-body animation of the variation played over the walk, mirrored by the flag: its new
// id, 0 when it is no upper-body animation; the loop bit cleared (set for the loop) whenever the
// variation gives an animation.
int Ztk3Actor__Playscriptubanim(REF actor, int16_t variation, int mirrored);
int Ztk3Actor__Playscriptubanimloop(REF actor, int16_t variation, int mirrored);
// The id of the played animation stopped, 0 when none played.
int Ztk3Actor__Stopscriptubanimplay(REF actor);
int Ztk3Actor__Hasrunningubanim(REF actor);
int Ztk3Actor__Islinkactionrunning(REF actor);
int Ztk3Actor__Getbodyposition(REF actor);
void Ztk3Actor__Setbodyposition(REF actor, int position);
void Ztk3Actor__Setbodypositionunknown(REF actor);
void Ztk3Actor__Setbodypositionnormal(REF actor);
// 1 when the pelvis bone's matrix has element 7 above 0.
int Ztk3Actor__Isonback(REF actor);
// The animation's id played with the camera bone, 0 when it did not start.
int Ztk3Actor__Playanimwithcamerabone(REF actor, int16_t variation);
// Whether the whole animation's ground movement is a free way on the navigation mesh; bit 15 of
// the flags word mirrors it.
int Ztk3Actor__Canplayanimpf(REF actor, int16_t variation, int flags);
// (any geom, position, direction): its group placed at the position, facing the direction.
void Ztk3Actor__Setposdiractor(REF geom, const float* position, const float* direction);
float Ztk3Actor__Calculatestopdistancetoavoidobstacle(REF actor);
void Ztk3Actor__Setinterruptable(REF actor, int on);
void Ztk3Actor__Positionlock(REF actor);
void Ztk3Actor__Positionunlock(REF actor);
int Ztk3Actor__Isanimubanim(REF actor, int16_t variation);
// (ignored word, geom A, geom B): the angle from A to B, 0.0 unless both resolve.
float Ztk3Actor__Getangletoactor2(int, REF from, REF to);
void Ztk3Actor__Idlelookat(REF actor, REF target);
void Ztk3Actor__Terminatecurrentlnkaction(REF actor);
void Ztk3Actor__Repairutilbox(REF actor, REF box);
// The point `distance` along the path of the actor `other` names (behind it when negative), or
// along its facing, into `out`.
void Ztk3Actor__Getposonpath(REF actor, REF other, float distance, float* out);
// The ground `distance` in front of the actor, searched from `height` above its root down to 10
// below it: the hit's height above the root and its point, else 0.0 and the point in front at
// root height.
float Ztk3Actor__Chkcolibeforeactor(REF actor, float distance, float height, float* out);
