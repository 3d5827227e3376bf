// Natives of the script class Ztk3Actor that read and write a game actor's tension, vision
// settings, needs, body memory, character type, species, suspected suit and the flags of its
// saved words, and ask it for flanking places and where to check its body from. A REF that
// does not name a game actor gives the row's stated result (0, 0.0; 1 for
// Ztk3Actor__Isbodyknownandunchanged, Ztk3Actor__Getcharactertype and
// Ztk3Actor__Isignoredisguise) and changes nothing. Flag arguments count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"

class ZTK3Actor;

// The game actor a REF names (the masked class test), null when it names none: every
// Ztk3Actor__ native acts only on what this gives.
ZTK3Actor* GetZTK3Actor(REF actor);

// The tension truncated to an integer.
float Ztk3Actor__Gettension(REF actor);
// The interest level's tension (2-5: 30, 60, 100, 100; others 0); the display registers one
// more source of the level.
void Ztk3Actor__Settension(REF actor, int level);
// Adds to the tension, at most 100; the display raises its own only for its highest level.
void Ztk3Actor__Increasetension(REF actor, int level, float amount);
// Lets the tension decay; the display takes one registration of the level away.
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
// (ignored word, actor, out position, out direction): writes both (three floats each) and
// answers 1 when a place beside the body was found.
int Ztk3Actor__Getbodycheckposdir(int, REF actor, void* position, void* direction);

void Ztk3Actor__Setcharactertype(REF actor, int type);
int Ztk3Actor__Getcharactertype(int, REF actor);
// Stores the species; any but human also clears "may be body-bagged".
void Ztk3Actor__Setactorspecies(REF actor, int species);
// A suit REF of 0 changes nothing; one that names no disguise records none.
void Ztk3Actor__Setsuspectedsuit(REF actor, REF suit);
void Ztk3Actor__Setblinking(REF actor, int on);
// The mood (its low byte) and its time, unless the actor's mood is above 15.
void Ztk3Actor__Setmood(REF actor, int mood, float time);
// The actor dies in its next frame.
void Ztk3Actor__Die(REF actor);

// Actor flags.
void Ztk3Actor__Setleavebloodtrail(REF actor, int on);
void Ztk3Actor__Lockubanim(REF actor, int on);
int Ztk3Actor__Isubanimlocked(REF actor);
void Ztk3Actor__Setneardeath(REF actor, int on);
void Ztk3Actor__Userigidbodyonpush(REF actor, int on);
void Ztk3Actor__Useubragdoll(REF actor, int on);
int Ztk3Actor__Isactorbeingkilled(int, REF actor);
int Ztk3Actor__Isbodybag(int, REF actor);
int Ztk3Actor__Maybebodybagged(int, REF actor);
void Ztk3Actor__Setmaybebodybagged(REF actor, int on);
void Ztk3Actor__Setignorehelprequests(REF actor, int on);
void Ztk3Actor__Setissearching(REF actor, int on);
int Ztk3Actor__Isteskervisible(REF actor);
void Ztk3Actor__Setignoredisguise(REF actor, int on);
int Ztk3Actor__Isignoredisguise(REF actor);
int Ztk3Actor__Isaccidentkilled(REF actor);

// Flags of the "loadSaveMask2" word.
void Ztk3Actor__Setisholdingshootableiteml(REF actor, int on);
void Ztk3Actor__Setisholdingshootableitemr(REF actor, int on);
void Ztk3Actor__Setwantbloodonhit(REF actor, int on);
void Ztk3Actor__Disableragdollanddieanim(REF actor);
void Ztk3Actor__Setdisableragdollforshots(REF actor, int on);
