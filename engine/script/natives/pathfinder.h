// Natives of the script class Pathfinder: questions to the scene's navigation runtime about
// walkable ground and walls. Without a navigation runtime every question answers as for a point
// off the ground: not inside, no wall, the full offset.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

int Pathfinder__Isvectinside(ZVector3<float> point);
int Pathfinder__Isposinside(float x, float y, float z);
// Search point `index` of `count` around the centre: the angle (2π/count + π)·index, pulled in
// to 0.9 of the distance to a wall crossed on the way out.
ZVector3<float> Pathfinder__Getsearchposaroundpos(ZVector3<float> centre, float radius, int count, int index);
// The same in a random direction (one FRand draw).
ZVector3<float> Pathfinder__Getposaroundpos(ZVector3<float> centre, float radius);
// Where the navigation runtime keeps a body with hands (an actor or the player); (0, 0, 0) for
// anything else.
ZVector3<float> Pathfinder__Getentitypos(REF body);
// The point where the straight walk from the body's root point toward the target meets the first
// wall (the walk starts at the body's navigation location), else the target; (0, 0, 0) when the
// REF names no body with hands.
ZVector3<float> Pathfinder__Getclosestwallpos(REF body, ZVector3<float> target);
// Puts the body's boid and its navigation node at the position at once.
void Pathfinder__Teleportboid(REF body, ZVector3<float> position);
// 1 when a wall (soft edges included) lies on the way from a to b.
int Pathfinder__Iswallbetweenpoints(ZVector3<float> a, ZVector3<float> b);
