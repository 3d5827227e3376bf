// Natives of the script class Zusepoint: locking, re-weighing and moving a use point. A REF that
// names no use point changes nothing and answers 0.
#pragma once

#include "engine/foundation/reftypes.h"

void Zusepoint__Lock(REF point);
void Zusepoint__Unlock(REF point);
void Zusepoint__Changeprobability(REF point, float probability);
// A random spot of the point's area, at the area's height.
void Zusepoint__Relocate(REF point);
int Zusepoint__Islocked(REF point);
