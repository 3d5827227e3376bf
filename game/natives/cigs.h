// Natives of the script class Cigs: taking a cigarette set from a pool and giving it back.
// Both check that the ref names a cigarette pool; for anything else Getcig answers 0 and leaves
// the emitter as it was. A pool that is used up answers 0 with the emitter 0.
#pragma once

#include "engine/foundation/reftypes.h"

REF Cigs__Getcig(REF cigs, REF& emitter);
void Cigs__Freecig(REF cigs, REF item);
