// Natives of the script class Engine: the system generator, game time, the scene's named values
// and its locale resources.
#pragma once

#include "engine/foundation/reftypes.h"

// The system generator's FRand: [0, 1) in steps of 1/32768; 0 without a system object.
float Engine__Random();
// FRand() × (high − low) + low in float, truncated toward zero.
int Engine__Randomrange(int low, int high);
// Game time in seconds (the system frame time × 1/1024).
float Engine__Gettime();
// The 32-bit integer stored under the name in the scene store, 0 when absent or not an integer;
// a REF word (the value's 32 bits), so the thunk's width check always passes.
REF Engine__Getsceneval(const char* name);
void Engine__Setsceneval(const char* name, int value);
// 1 when the scene's locale resources hold the key path.
int Engine__Localeexists(const char* key);
// Always 1; the vector is not looked at.
int Engine__Isvalidvector(void* vector);
