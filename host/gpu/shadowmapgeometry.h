// The geometry of a character shadow map: the light's frame around the caster sphere (the
// matrix from root space to the light's tile), the inverse of the camera matrix, and the
// screen rectangles the shadow volume can cover. Matrices are 16 floats, a point p mapping to
// q[i] = sum over j of p[j] x m[4 j + i] (the layout the programs read as column-major).
#pragma once

#include <cstdint>

constexpr uint32_t kShadowScissorsMax = 8;

// The light frame: right, up and the direction from the light L to the caster centre, and the
// matrix taking a root-space point p to (right.(p - L) / T, up.(p - L) / T, dir.(p - L) / 2,
// dir.(p - L)) with T = J / sqrt(K^2 - J^2), so that the caster sphere (radius J, K from the
// light) fills the tile. False when K < 1.1 J (the light is within the caster's reach).
struct SShadowLightFrameSDL {
    float m_afRight[3];
    float m_afUp[3];
    float m_afDir[3];
    float m_fDistance;   // K
    float m_fSpread;     // T
    float m_afRootToLight[16];
};
bool ShadowLightFrame(const float light[3], const float centre[3], float radius, SShadowLightFrameSDL* out);

// The inverse of a 4 x 4 matrix in double precision (Gauss-Jordan with partial pivoting); false
// when a pivot falls below 1e-30.
bool ShadowInvert(const float* matrix, float* inverse);
// A point (x, y, z, w) times a matrix, in double precision.
void RootToClip(const float* matrix, const double point[4], double out[4]);

// Bounding union of pixel rectangles (x, y, width, height); the first one is copied.
void UniteRect(int32_t* rect, bool* set, const int32_t* add);

// The screen rectangles of the shadow volume: the four-sided cone from the light through the
// caster sphere, between `nearDistance` and `farDistance` (0: unbounded), carried by the camera
// matrix onto a picture of width x height pixels and clipped to `viewport` (pixels, x, y,
// width, height). Fills the bounding rectangle and up to 8 band rectangles; false when none.
bool ShadowScreenRect(const SShadowLightFrameSDL& frame, const float light[3], float nearDistance, float farDistance,
                      const float* worldToClip, uint32_t width, uint32_t height, const int32_t viewport[4],
                      int32_t bounds[4], int32_t bands[kShadowScissorsMax][4], uint32_t* bandCount);
