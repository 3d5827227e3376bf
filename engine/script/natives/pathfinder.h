// Natives of the script class Pathfinder: questions to the scene's navigation runtime about
// walkable ground and walls. Without a navigation runtime every question answers as for a point
// off the ground: not inside, no wall, the full offset.
#pragma once

#include "engine/foundation/zmathtypes.h"

int Pathfinder__Isvectinside(ZVector3<float> point);
int Pathfinder__Isposinside(float x, float y, float z);
// Search point `index` of `count` around the centre: the angle (2π/count + π)·index, pulled in
// to 0.9 of the distance to a wall crossed on the way out.
ZVector3<float> Pathfinder__Getsearchposaroundpos(ZVector3<float> centre, float radius, int count, int index);
// The same in a random direction (one FRand draw).
ZVector3<float> Pathfinder__Getposaroundpos(ZVector3<float> centre, float radius);
// 1 when a wall (soft edges included) lies on the way from a to b.
int Pathfinder__Iswallbetweenpoints(ZVector3<float> a, ZVector3<float> b);
