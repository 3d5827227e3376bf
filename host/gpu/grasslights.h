// The lights of a grass field: up to three point lights in the field's own space that brighten
// its decoded points by distance.
#pragma once

#include <cstdint>

struct SGrassVertexSDL;

constexpr uint32_t kGrassLightsMax = 3;

struct SGrassLightSDL {
    float m_afPosition[3];     // in the field's space
    float m_fStart;            // full strength up to this distance
    float m_fInverseLength;    // 1 / the length of the falloff
    float m_afColour[3];       // 1.0 = full channel
};

// Adds each light's colour, weighted 1 - clamp((distance - start) * inverse length, 0, 1), to the
// points' colours (128 = 1.0), each channel limited to 128.
void GrassLightBlock(const SGrassLightSDL* lights, uint32_t count, SGrassVertexSDL* points, uint32_t pointCount);
