// Blob shadows: every character drawn in a frame leaves its position here (per camera), and
// after the scene each view paints a soft dark disc under each one. Only while the setting
// character_shadows is on.
#pragma once

#include <cstdint>

struct SDrawListSDL;

constexpr uint32_t kBlobShadowsMax = 256;

// One body (named by its bone-matrix pointer) gets no blob shadow; null: none.
void BlobShadowSetIgnoredBones(const float* bones);
bool BlobShadowIsIgnoredBones(const float* bones);
// A character at `position` seen by `camera` in frame `frame`; a new frame number restarts the
// table, a second record of the same camera and position is not kept, a full table drops it.
void BlobShadowRecord(unsigned frame, const void* camera, const float* position);
// The discs of this camera's records: 16 triangles each, black with alpha 72 at the centre
// fading to 0 at a radius of 38, one unit above the position. A new frame number only resets
// the table.
void BlobShadowDraw(SDrawListSDL* list, unsigned frame, const void* camera, const float* worldToClip, float fogScale,
                    float fogOffset);
// The records of the current table (tests).
uint32_t BlobShadowCount();
