// The skeleton records a boned prim gives through the prim control, and the animation model's
// skeleton read from them:
//   GetNrBones              the bone count
//   GetLocalPrimBonesQuats  per bone eight floats: bind rotation (x, y, z, w), bind position
//                           relative to the parent, one spare
//   GetBoneDefinitions      per bone a 64-byte definition: parent index (int32, -1 none) at
//                           offset 12, the spine half-width (float) at offset 20
//   GetBoneIdToIndexLookup  one byte per bone id (Animation::kBoneIdCount ids), 255 = none
#pragma once

#include <cstdint>

#include "engine/animphys/animmodel.h"

class ZPrimControlBase;

struct SPrimBoneDefinition {
    uint8_t m_abHead[12];
    int32_t m_iParent;
    uint8_t m_abMiddle[4];
    float m_fHalfWidth;
    uint8_t m_abTail[40];
};
static_assert(sizeof(SPrimBoneDefinition) == 64);

// How a skeleton's lookup numbers its bones: the game's way (ids from 1, pelvis 2, legs from 9,
// arms from 17) or the animation model's (Animation::EBoneID: root 0, legs from 6, arms from 14).
enum class EPrimBoneNumbering { Game, Animation, Neither };

// The numbering whose left leg (thigh under its pelvis, calf under its thigh) the skeleton's
// parent table holds; Neither when both or none do.
EPrimBoneNumbering PrimSkeletonNumbering(const uint8_t* lookup, const uint8_t* parents, int bones);

// Fills `skeleton` from the prim's records; `parents` (at least `maxBones` bytes) receives the
// parent table. A prim numbering its bones the game's way (PrimSkeletonNumbering) keeps that
// lookup for the quaternion streams, and the model's bone map, translated into the animation's
// ids, goes to `boneMap` (Animation::kBoneIdCount bytes); any other is used as it is, with one
// log line for a skeleton with a pelvis and a head that fits neither numbering. False when the prim has no bones, lacks
// a record or has more than maxBones.
bool PrimSkeletonGet(ZPrimControlBase& control, uint32_t prim, Animation::SSkeleton& skeleton, uint8_t* parents,
                     uint8_t* boneMap, int maxBones);

// The model's bone map (Animation::EBoneID) of a lookup by the game's bone ids: the pelvis is the
// root, the last spine bone the skeleton has its spine base and those before it the spine bones
// below, then neck and head, the legs from thigh to toe and the arms from clavicle to hand.
void PrimSkeletonStateMap(const uint8_t* lookup, uint8_t* boneMap);

// Once per rendered frame: the animation manager's state and key caches let go of blocks not used.
void RenderUpdateAnimationCache();
