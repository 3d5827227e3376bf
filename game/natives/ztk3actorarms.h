// Natives of the script class Ztk3Actor for a game actor's own weapon, hitpoints, blood pools,
// hold animations, the script's upper-body animation, pushes and the rigid body; each forwards to
// the actor. A REF that does not name a game actor gives 0 (0.0) and changes nothing. Flag
// arguments count by their low byte.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

#include <cstdint>

// A template other than the actor's own replaces it, and the weapon is made anew from it.
void Ztk3Actor__Setweapontemplate(REF actor, REF weaponTemplate);
REF Ztk3Actor__Getweapontemplate(REF actor);
void Ztk3Actor__Setweapon(REF actor, REF weapon);
void Ztk3Actor__Resetweapon(REF actor);
REF Ztk3Actor__Getweapon(REF actor);
int Ztk3Actor__Isweapondrawn(REF actor);
int Ztk3Actor__Currentweaponcanbeholstered(REF actor);
// 1 at once while the right hand's put-away runs; another link action is stopped first.
int Ztk3Actor__Holsterweapon(REF actor);
// Raises the weapon and aims it at the target's bone 4 within the time (seconds); a target of 0
// lowers it at once.
void Ztk3Actor__Aimweaponatgeom(REF actor, REF target, float time);
// Fires the own weapon held in the right hand (nothing during a cut sequence); the first flag
// aims at the hands' aim target.
void Ztk3Actor__Fireweapon(REF actor, int useAimTarget, float spreadPercent, int fireFlag);
int Ztk3Actor__Reloadweapon(REF actor, int force);
void Ztk3Actor__Enableubholdanims(REF actor);
void Ztk3Actor__Disableubholdanims(REF actor);
int Ztk3Actor__Enableubholdanim(REF actor);
// The script's upper-body animation by its variation handle: 1 when the handle gives one, else 0
// (and nothing changes).
int Ztk3Actor__Setscriptubanim(REF actor, int16_t variation);
// Sends the thrower (a knife) at the target.
void Ztk3Actor__Throwknifeatref(REF actor, REF thrower, REF target);
// 0 for a target of 0; else whether the actor's shot would reach the target, what else it meets
// written through the REF word and the point.
int Ztk3Actor__Isaimingattarget(REF actor, REF target, float spreadPercent, REF& hit, void* point);
// A blood spurt of the plain kind at a bone (none for bone 0), the point as its direction.
void Ztk3Actor__Activatebloodspurt(REF actor, int bone, void* point);
// A bite with the animation of the variation (none: the bite does not start), brought to the
// position and facing along the direction, hitting at the frame for the damage.
void Ztk3Actor__Bite(REF actor, int16_t variation, ZVector3<float> position, ZVector3<float> direction, float frame,
                     float damage);
// Punches with the right hand or the left at even odds (a fresh draw each call).
void Ztk3Actor__Punch(REF actor);
void Ztk3Actor__Stungunattack(REF actor);

void Ztk3Actor__Initializehitpoints(REF actor, int hitpoints);
void Ztk3Actor__Sethitpoints(REF actor, float hitpoints);
float Ztk3Actor__Gethitpoints(REF actor);
// Answers the hitpoints left.
float Ztk3Actor__Takedamage(REF actor, float amount);
void Ztk3Actor__Dropbloodstain(REF actor);
void Ztk3Actor__Wantbloodstain(REF actor, int on);
int Ztk3Actor__Triggerweaponpush(REF actor, REF weaponTemplate);
// Falls as its group's rigid body, away from the player.
void Ztk3Actor__Activaterigidbody(REF actor);
