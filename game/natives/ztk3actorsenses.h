// Natives of the script class Ztk3Actor for what actors see and are seen by: items and actors
// entered into and taken out of the visibility service, decals removed, a seer's seeable types,
// blindness and vision, the loaded guns an actor sees, whether it sees an object or has it in
// front, and whether a REF names a game actor. Without a visibility service the service's steps
// do nothing. A REF that does not name a game actor gives 0 and changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"

// The item (a game item, container or weapon) enters the seeables or moves among them.
void Ztk3Actor__Makeitemvisible(REF actor, REF item);
void Ztk3Actor__Makeiteminvisible(REF actor, REF item);
// (ignored word, actor): 1 when the REF names a game actor.
int Ztk3Actor__Makeactorvisible(int, REF actor);
int Ztk3Actor__Makeactorinvisible(int, REF actor);
// (ignored word, decal id): the seeable of the id's low 8 bits goes.
void Ztk3Actor__Removedecal(int, int id);
// The seer's previous mask, 0 when the actor is no seer.
int Ztk3Actor__Setvisibletypes(REF actor, int mask);
int Ztk3Actor__Getvisibletypes(REF actor);
void Ztk3Actor__Setseerblind(REF actor, int blind);
// (ignored word, actor): the actor stops looking, or looks for every seeable type; 1.
int Ztk3Actor__Disablevision(int, REF actor);
int Ztk3Actor__Enablevision(int, REF actor);
// The weapons among the first ten seeables of type 1 the actor sees that can fire projectiles and
// hold two or more, except `excluded`, written into `refs` up to `capacity`; how many.
int Ztk3Actor__Getvisibleprojectileweapons(REF actor, REF* refs, int capacity, REF excluded);
// 1 when the actor sees the object now (0 for REF 0).
int Ztk3Actor__Isobjectvisible(REF actor, REF object);
// 1 when the object's root point lies in front of the actor (local z 0 or less).
int Ztk3Actor__Objectisinfront(REF actor, REF object);
// (ignored word, REF): 1 when the REF names a game actor.
int Ztk3Actor__Isactor(int, REF ref);
