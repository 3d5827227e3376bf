// Natives of the script class Bloodtrail: the blood-trail points of the game data's trail
// control. A REF that names no registered point answers 0 (its trail number -1) and changes
// nothing.
#pragma once

#include "engine/foundation/reftypes.h"

int Bloodtrail__Isbloodtrail(REF geom);
// The next placed point of the point's trail, or 0.
REF Bloodtrail__Getnexttrailpoint(REF geom);
int Bloodtrail__Gettrailnumber(REF geom);
void Bloodtrail__Deactivatetrail(REF geom);
