// The natives of script class Ztk3Actor for speech: a sound resource spoken as the actor's line.
#pragma once

#include "engine/foundation/reftypes.h"

// The actor speaks the sound resource through its speech filter; the sound's ref, 0 when nothing
// plays (no actor, no sound module, the actor speaking already or too soon after its last line).
int Ztk3Actor__Playresourceasspeech(REF actor, int sound);
