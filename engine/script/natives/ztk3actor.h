// Natives of the script class Ztk3Actor that read and write a game actor's tension, vision
// settings, needs and body memory, and ask it for flanking places. A REF that does not name a
// game actor gives the row's stated result (0, 0.0; 1 for Ztk3Actor__Isbodyknownandunchanged)
// and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

// The tension truncated to an integer.
float Ztk3Actor__Gettension(REF actor);
// The interest level's tension (2-5: 30, 60, 100, 100; others 0), shown by the display.
void Ztk3Actor__Settension(REF actor, int level);
// Adds to the tension, at most 100, shown by the display.
void Ztk3Actor__Increasetension(REF actor, int level, float amount);
// Lets the tension decay, shown by the display.
void Ztk3Actor__Releasetension(REF actor, int level);
void Ztk3Actor__Setvisionrangesandfovs(REF actor, float range, float fov, float alertRange, float alertFov);
// Applies the pair only; the stored settings keep their values.
void Ztk3Actor__Setvisionrangeandfov(REF actor, float range, float fov);
int Ztk3Actor__Getmaxneed(REF actor, float threshold);
void Ztk3Actor__Setneed(REF actor, int need, float value);
void Ztk3Actor__Setneedtime(REF actor, int need, float seconds);
float Ztk3Actor__Getneed(REF actor, int need);
int Ztk3Actor__Isbodyknownandunchanged(REF actor, REF body);
void Ztk3Actor__Registerdeadbody(REF actor, REF body);
// Writes the place (three floats) and answers 1 when one 200 or more from the target was found.
int Ztk3Actor__Getflankingpos(REF actor, REF target, int direction, void* position);
