// Natives of the script class Zgeom: any scene object by REF (position and orientation, size,
// distances and angles, attached events, activity, visibility, its room). A REF that does not
// resolve gives the row's stated result and changes nothing, except Zgeom__Getposdir, which then
// writes the origin and the direction (0, 0, 1).
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

#include <cstdint>

ZVector3<float> Zgeom__Getsize(REF geom);
void Zgeom__Setposition(REF geom, float x, float y, float z);
ZVector3<float> Zgeom__Getposition(REF geom);
// The world point in place into the object's local space.
void Zgeom__Getlocalpoint(REF geom, float* point);
// The world position and the z row of the world matrix.
void Zgeom__Getposdir(REF geom, float* position, float* direction);
// Facing from the direction with the world up axis; actors are left alone.
void Zgeom__Setposdir(REF geom, ZVector3<float> position, ZVector3<float> direction);
// The nearest point of the box shrunk by the margin to the geom, and the direction to it.
int Zgeom__Getclosestposdirinbox(int ignored, REF box, REF geom, float margin, float* position, float* direction);
float Zgeom__Getdistancetoobject(REF geom, REF other);
float Zgeom__Getdistancetopos(REF geom, ZVector3<float> position);
int Zgeom__Hascontroller(REF geom, const char* name);
REF Zgeom__Getcontroller(REF geom, const char* name);
float Zgeom__Getangletoobject(REF geom, REF other);
float Zgeom__Getangletodir(REF geom, ZVector3<float> direction);
float Zgeom__Getangletogeomdir(REF geom, REF other);
// The copies read the source's transform before writing, so a self-copy changes nothing.
void Zgeom__Copyobjectposdir(REF geom, REF source);
void Zgeom__Copyobjectpos(REF geom, REF source);
void Zgeom__Copyobjectdir(REF geom, REF source);
// The local point (x, y, z) in world space; the point itself when the REF does not resolve.
ZVector3<float> Zgeom__Getobjectrelpos(REF geom, float x, float y, float z);
int Zgeom__Checkworldpointinside(REF geom, ZVector3<float> point);
int Zgeom__Isinview(REF geom);
void Zgeom__Printname(REF geom);
// Distance from the item's world position, taken into the object's local space, to the centre
// of the object's bounds.
float Zgeom__Getdistancetoitem(REF geom, REF item);
void Zgeom__Makeinactive(REF geom);
// A group with everything under it.
void Zgeom__Makeactive(REF geom);
void Zgeom__Hide(REF geom, bool hide);
REF Zgeom__Getcurrentroom(REF geom);
int Zgeom__Numberofexitsfromgeomscurrentroom(int ignored, REF geom);
