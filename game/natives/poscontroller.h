// Natives of the script class Poscontroller: the M13 position controller (the "M13PosController"
// routine, by its event REF) and the actors it places on its circle. A controller REF that names
// no controller, or a geom REF that names nothing, changes nothing; the position is then (0, 0, 0).
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

void Poscontroller__Addactor(REF controller, REF geom);
void Poscontroller__Removeactor(REF controller, REF geom);
// The geom's place on the circle, pulled in front of a wall (the controller's own point for a
// geom it does not place).
ZVector3<float> Poscontroller__Getposition(REF controller, REF geom);
