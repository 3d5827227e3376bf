// Natives of the script class Ztk3Boid: the birds' and animals' behaviour switches, limits and
// moves. Every row first checks that the ref names a ZTK3Boid; for anything else it does nothing
// (the distance row answers -1, the facing row 0, 0, 0).
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

void Ztk3Boid__Die(REF boid);
float Ztk3Boid__Getdistancefrombonetoobject(REF boid, int bone, REF object);
ZVector3<float> Ztk3Boid__Getfacing(REF boid);
void Ztk3Boid__Disableboid(REF boid);
void Ztk3Boid__Shootintoground(REF boid);
void Ztk3Boid__Disableallbehaviors(REF boid);
void Ztk3Boid__Updatelocalspace(REF boid, int on);
void Ztk3Boid__Setminmaxspeed(REF boid, float minimum, float maximum);
void Ztk3Boid__Resetspeed(REF boid);
void Ztk3Boid__Setminmaxforce(REF boid, float minimum, float maximum);
void Ztk3Boid__Setvisionrangeandangle(REF boid, float range, float angle);
void Ztk3Boid__Applyconstantforce(REF boid, float x, float y, float z, int on);
void Ztk3Boid__Enablebanking(REF boid, int on);
void Ztk3Boid__Setforceconstraint(REF boid, float x, float y, float z);
void Ztk3Boid__Enableseparation(REF boid, float distance, int on);
void Ztk3Boid__Enablecohesion(REF boid, int on);
void Ztk3Boid__Enableallignment(REF boid, int on);
void Ztk3Boid__Enableflee(REF boid, REF source, float distance, int on);
void Ztk3Boid__Enablefall(REF boid, float x, float y, float z, int on);
void Ztk3Boid__Enablestayinbox(REF boid, REF box, int on);
void Ztk3Boid__Enablestayinspherepos(REF boid, ZVector3<float> centre, float radius, int on);
void Ztk3Boid__Enablestayinsphere(REF boid, REF centre, float radius, int on);
void Ztk3Boid__Enablefollowwaypoints(REF boid, REF list, float radius, int endMode, int on);
void Ztk3Boid__Enablewander2D(REF boid, float jitter, float radius, float sideOffset, float distance, int on);
void Ztk3Boid__Enableseekref(REF boid, REF target, int on);
void Ztk3Boid__Enableseekpos(REF boid, ZVector3<float> position, int on);
void Ztk3Boid__Enablefallbehavior(REF boid, float x, float y, float z, int on);
void Ztk3Boid__Setdragtarget(REF boid, REF body, int bone, ZVector3<float> offset);
void Ztk3Boid__Releasedragtarget(REF boid, int asRagdoll);
void Ztk3Boid__Setpos(REF boid, float x, float y, float z);
// The bird body's global bone scale (its bone modifier's); a scale that is not finite is ignored.
void Ztk3Boid__Setglobalbonescale(REF boid, float scale);
