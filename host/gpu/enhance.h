// The optional picture enhancements: screen-space ambient occlusion and FXAA, recorded by the
// view as draw-list passes around the post filter, and the brightness curve drawn at the end of
// every GPU frame. The GPU objects are made on the first frame that needs them; settings at
// their neutral values make none and record nothing.
#pragma once

#include "host/gpu/drawlist.h"

#include <cstdint>

// Ambient occlusion (setting ambient_occlusion >= 1, a sampleable depth target): the picture
// inside the viewport (left, top, right, bottom, logical units) darkened where the geometry
// closes in. cameraToClip is the camera's projection into clip space (column-major); no pass
// when it cannot be inverted.
void EnhanceBeforePostFilter(SDrawListSDL* list, const float cameraToClip[16], float fogScale, float fogOffset,
                             const unsigned viewport[4]);
// FXAA over the viewport (setting anti_aliasing "fxaa").
void EnhanceAfterPostFilter(SDrawListSDL* list, const unsigned viewport[4]);
// The brightness curve over the whole picture (setting brightness other than 100), drawn into
// the frame's command buffer.
void EnhanceFinishFrame(SGpuSDL* gpu);
// Releases the GPU objects and forgets every state, the failed-open mark too.
void EnhanceClose(SDL_GPUDevice* device);
// Whether the GPU objects exist.
bool EnhanceOpened();

// The inverse of a 4 x 4 matrix by Gauss-Jordan elimination with partial pivoting; false (out
// untouched) when a pivot falls below 1e-12 in magnitude.
bool EnhanceInvert4(const float in[16], float out[16]);
