// Camera-facing quads (sprite types 1 and 5) and raw four-corner quads (type 6), projected to
// the console's GS screen on the CPU: six vertices (two triangles) per element, with the depth
// limits and the extent limit of the console's sprite routine.
#pragma once

#include "host/gpu/drawuniforms.h"
#include "host/gpu/spritearrays.h"

#include <cstdint>

// Depth limits of quads: w above the near limit and at most the far limit.
constexpr float kSpriteNearW = 4.99997f;
constexpr float kSpriteFarW = 1000000.0f;
// The largest width or height of a projected quad (GS units).
constexpr float kSpriteMaxExtent = 8192.0f;

// A projected quad: the columns of its two corners, their rows and the depth of all six vertices.
struct SSpriteQuadSDL {
    float m_fXMinus, m_fXPlus;
    float m_fYPlus, m_fYMinus;
    float m_fDepth;
};

// Projects the quad centred on `position` with half extents (hw, hh) along the camera's right
// and up axes: null, or the reason it is not drawn.
const char* SpriteQuadProject(const float matrix[16], const float right[3], const float up[3], const float position[3],
                              float halfWidth, float halfHeight, SSpriteQuadSDL* out);
// A quad that spans the console's whole width reaches the window's edges on a wide picture.
void SpriteQuadWiden(SSpriteQuadSDL* quad);
// The six vertices of a quad with its texture range (u at x-, at x+; v at y+, at y-).
void SpriteQuadVertices(const SSpriteQuadSDL& quad, float uMinus, float uPlus, float vPlus, float vMinus,
                        const uint8_t colour[4], SDrawVertexSDL out[6]);

// The six vertices of a raw quad (vertices 0, 1, 2 and 1, 3, 2 of its Z order); null, or the
// reason it is not drawn. `colour` replaces the element's colours when given.
const char* SpriteRawProject(const float matrix[16], const SSpriteRawElement& element, const uint8_t* colour,
                             SDrawVertexSDL out[6]);
