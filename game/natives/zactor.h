// Natives of the script class Zactor: the engine's generic characters (ZActor, so every game
// character): life state, paths and move sets, look-at, ground probing, boid steering, moving
// groups, hand targets, variants and a few drawing and visibility settings. A REF that does not
// pass the row's class test gives the row's stated result (0, 0.0, REF 0; 1 for a path request
// and for Zactor__Islookatenabled; -1 for the transition count and the variant) and changes
// nothing. Flags are the low 8 bits of the script's word (ScriptFlag).
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

void Zactor__Setscriptpaused(REF actor, int paused);
void Zactor__Setmoveset(REF actor, int set, int entry);
void Zactor__Stopmovementatdistance(REF actor, float distance);
void Zactor__Setmovespeedmultiplier(REF actor, float value);
// The first word is not read.
float Zactor__Getactorspeed(int ignored, REF actor);
void Zactor__Dontstop(REF actor, int on);
// The path request's answer (0 not taken this frame, 2 taken); on 2 the speed multiplier and
// move set are set, entry 2 becoming 1 when less than 65 of the way is left.
int Zactor__Movetoposq(REF actor, ZVector3<float> position, float speed, int set, int entry);
// The same towards a geom (a random point of a box primitive), to arrive facing along it.
int Zactor__Movetolocationq(REF actor, REF location, float speed, int set, int entry);
void Zactor__Stoppath(REF actor);
void Zactor__Setstopdistance(REF actor, float distance);
void Zactor__Setpathnotify(REF actor, float distance);
void Zactor__Setupdateposition(REF actor, int on);
void Zactor__Lockmovement(REF actor);
void Zactor__Unlockmovement(REF actor);
void Zactor__Clearreservation(REF actor);
void Zactor__Ignorereservations(REF actor);
void Zactor__Usereservations(REF actor);
int Zactor__Isragdollactive(int ignored, REF actor);
// Any body that can die answers, the player included.
int Zactor__Isdead(REF actor);
int Zactor__Isunconscious(REF actor);
int Zactor__Isawake(REF actor);
int Zactor__Getactorstate(REF actor);
void Zactor__Setawake(REF actor);
void Zactor__Setunconscious(REF actor);
void Zactor__Setsleeping(REF actor);
void Zactor__Setdead(REF actor);
void Zactor__Lookat(REF actor, REF target);
REF Zactor__Getlookat(REF actor);
void Zactor__Enablelookat(REF actor, int on);
// 1 (enabled) for a REF that is no actor.
int Zactor__Islookatenabled(REF actor);
void Zactor__Setactorposdir(REF actor, ZVector3<float> position, ZVector3<float> direction);
void Zactor__Copytoref(REF actor, REF target);
void Zactor__Setvisfov(REF actor, float degrees);
int Zactor__Isonstairs(REF actor);
void Zactor__Setshootintoground(REF actor, int on);
void Zactor__Setshootintogroundinfullbody(REF actor, int on);
float Zactor__Getboidspeed(REF actor);
void Zactor__Inactivateboid(REF actor);
// The actor's group goes under the moving group at the location's local place, its ground
// probe off; taken out again it stays where it is in the world, its ground probe on.
void Zactor__Placeactorinmovinggroup(REF actor, REF group, REF location);
void Zactor__Removeactorfrommovinggroup(REF actor, REF group);
int Zactor__Getnumoftransitions(REF actor, int set);
void Zactor__Setnumoftransitions(REF actor, int set, int count);
void Zactor__Setfootwearmaterial(REF actor, int material);
void Zactor__Setmovepoolweight(REF actor, float weight);
// Any body with hands: hand 0 the left, any other the right, reaching for the target's
// position over `time` seconds.
void Zactor__Sethandtarget(REF body, int hand, REF target, float time);
// Any link object.
int Zactor__Getvariant(REF object);
void Zactor__Setvariant(REF object, int variant);
void Zactor__Addtoforcedrawoffscreenlist(REF object);
void Zactor__Removefromforcedrawoffscreenlist(REF object);
// Turns about the vertical axis by the angle in degrees, in place.
void Zactor__Turnactor(REF actor, float degrees);
// Game characters only.
void Zactor__Setcanopendoors(REF actor, int on);
