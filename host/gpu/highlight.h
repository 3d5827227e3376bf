// Silhouette highlights ("instinct highlights"): mods mark scene objects with a coloured
// outline and glow, optionally seen through walls, while the rest of the picture is dimmed with
// a vignette. The drawing routines record every mesh of a highlighted object; after the post
// filter the view records one pass that draws those meshes into a mask and composes outlines,
// fills and dimming onto the picture.
#pragma once

#include "host/gpu/drawlist.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

class ZBaseGeom;

constexpr uint32_t kHighlightMax = 64;
constexpr uint32_t kHighlightMeshMax = 256;
constexpr uint16_t kHighlightOccluder = 0xffff;

// Style, set by the mods every game frame.
void HighlightClear();
void HighlightAdd(const ZBaseGeom* object, uint32_t colour, bool throughWalls, bool outlineOnly, bool fill);
void HighlightSetOccluder(const ZBaseGeom* object);
void HighlightSetDim(float dim, float vignette);
void HighlightSetSaturation(float value);
float HighlightSaturation();
void HighlightSetFill(float value);
void HighlightSetPulse(float value);
uint32_t HighlightCount();
// The main camera's view direction (clip-w row) and screen-right direction (clip-x row) from
// its root-to-clip matrix; false without a main camera.
bool HighlightCameraAxes(float forward[3], float right[3]);
// A root-space point through the main camera: x and y 0-1 across the view (y down), depth the
// clip w; false without a main camera or when w <= 1.
bool HighlightProject(const float point[3], float* x, float* y, float* depth);

// Recording by the drawing routines. Matrices are column-major 4 x 4; null buffers mean the
// draw list's own (32-bit indices), a mesh's own index buffer has 16-bit indices.
void HighlightRecordMesh(SDrawListSDL* list, const ZBaseGeom* object, const float objectToClip[16],
                         uint32_t firstIndex, uint32_t indexCount, int32_t vertexOffset, const float rootToClip[16],
                         SDL_GPUBuffer* vertexBuffer, SDL_GPUBuffer* indexBuffer, bool extended);
void HighlightSuspendRecording(bool suspend);
// The meshes recorded in the list's current frame.
uint32_t HighlightRecordedMeshes(const SDrawListSDL* list);

// After the post filter of a view (viewport: left, top, right, bottom in logical units).
void HighlightFlush(SDrawListSDL* list, const float rootToClip[16], const unsigned viewport[4]);
// Releases the GPU objects and clears the module's GPU state.
void HighlightClose(SDL_GPUDevice* device);
// Whether the GPU objects exist.
bool HighlightOpened();
