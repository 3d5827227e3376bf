// Natives of the script class Zcar: cars and boats that drive a route, stop, seat characters and
// run the player over. Each binds the car call of the same name; a REF that is no vehicle (no car
// for Zcar__Tempstop, Zcar__Continue_ and Zcar__Setcarposdir), an actor REF that is no actor and a
// seat outside the car's seat list change nothing. The path points are then (0, 0, 0), the
// position object 0.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

void Zcar__Moveto(REF car, ZVector3<float> destination, int stop);
// Default speed 1200·m, turn speed 500·m, acceleration 500·m, deceleration 1200·m.
void Zcar__Setspeedmultiplier(REF car, float m);
void Zcar__Settargetspeedmultiplier(REF car, float speed, float acceleration);
ZVector3<float> Zcar__Getpathendpoint(REF car);
ZVector3<float> Zcar__Getpathstartpoint(REF car);
// A path REF that does not resolve keeps the route; with `jump` the car is put on the route's
// first point, facing along it.
void Zcar__Setpath(REF car, REF path, int jump);
REF Zcar__Getposobj(REF car, const char* name);
void Zcar__Attachactortoseat(REF car, REF actor, int seat);
// The actor is left standing at the car's origin, turned like the car.
void Zcar__Detachactorfromseat(REF car, REF actor, int seat);
// Brakes to a halt within `time` seconds (at once for 1/8192 s or less).
void Zcar__Stop(REF car, float time);
// A stop at once, whatever the float.
void Zcar__Tempstop(REF car, float ignored);
void Zcar__Continue_(REF car);
void Zcar__Hittesker(REF car);
void Zcar__Setcarposdir(REF car, ZVector3<float> position, ZVector3<float> direction);
