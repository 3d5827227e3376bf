// Natives of the script class Zlink: animations of boned, animated objects (actors, the player,
// animated props) by handle, segment, meta key and facing. A handle is the low 16 bits of the
// script's word, sign-extended; -1 names no animation. A REF that is no link object (or not of
// the row's narrower class) gives the row's stated result (0, or -1 for frame numbers) and
// changes nothing.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

#include <cstdint>

void Zlink__Stopallanims(REF object);
void Zlink__Stopubanims(REF object);
// The handle of the named animation; -1 when the object has none of that name.
int Zlink__Getanim(REF object, const char* name);
int Zlink__Checkanimrunning(REF object, int32_t id);
// The last frame's number; -1 for a handle without animation.
int Zlink__Getnumberofframes(REF object, int16_t handle);
// The started animation's id, 0 when none started.
uint32_t Zlink__Playanimsegment(REF object, int16_t handle, uint32_t flags, float start, float end, float speed);
// Whether the whole animation can play from where the object stands without collision.
int Zlink__Canplayanim(REF object, int16_t handle, uint32_t flags);
int Zlink__Canplayanimsegment(REF object, int16_t handle, float start, float end, float, float);
// Plays the segment aiming the root at the destination by `frame` (the last frame when below 0).
uint32_t Zlink__Playaniminterpolated(REF object, int16_t handle, ZVector3<float> position, ZVector3<float> direction,
                                     float frame, float start, float end, float speed, uint32_t flags);
int Zlink__Setactiveanimdest(REF object, ZVector3<float> position, ZVector3<float> direction, float frame);
// 1 with the destination written; 0 leaves both vectors as they were.
int Zlink__Getactiveanimdest(REF object, float* position, float* direction);
// Target 0, or one whose object is gone, releases the facing.
void Zlink__Lockfacing(REF object, REF target);
int Zlink__Getmetakeyframenr(REF object, int16_t handle, uint32_t meta);
// The frame of the n-th key (from 0) with the value; -1 when n is not below the key count.
int Zlink__Getmetakeynrframenr(REF object, int16_t handle, uint32_t meta, int n);
// Where the animation's root would end when played from the start object; 1 when written.
int Zlink__Getanimendpoint(REF object, int16_t handle, REF start, float* out);
int Zlink__Getmetakeyframenrfrommetastring(REF object, int16_t handle, const char* name);
// Actors only (not the player): the upper-body animation held with a weapon.
void Zlink__Setholdweaponubanim(REF actor, int16_t handle);
