/*
 * Brightens decoded grass points in place by the summed light of nearby point lights. It has to
 * run after GrassDecodeBlock, which sets the colours it adds to.
 */
#include "host/gpu/grasslights.h"

#include "host/gpu/grassrecord.h"

#include <SDL3/SDL_stdinc.h>

void GrassLightBlock(const SGrassLightSDL* lights, uint32_t count, SGrassVertexSDL* points, uint32_t pointCount)
{
    if (!count)
        return;
    for (uint32_t n = 0; n < pointCount; ++n) {
        SGrassVertexSDL& v = points[n];
        float add[3] = {};
        for (uint32_t i = 0; i < count; ++i) {
            const SGrassLightSDL& l = lights[i];
            const float d[3] = {v.m_afGround[0] - l.m_afPosition[0], v.m_fHeight - l.m_afPosition[1],
                                v.m_afGround[1] - l.m_afPosition[2]};
            const float distance = SDL_sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // With start 10 and inverse length 0.1, the weight is 1 up to distance 10, 0.5 at 15
            // and 0 from 20 on.
            const float w = 1.0f - SDL_clamp((distance - l.m_fStart) * l.m_fInverseLength, 0.0f, 1.0f);
            for (int k = 0; k < 3; ++k)
                add[k] += l.m_afColour[k] * w;
        }
        // The sum is limited once, after all lights, so their order does not matter beyond
        // rounding.
        for (int k = 0; k < 3; ++k)
            v.m_afColour[k] = SDL_min(v.m_afColour[k] + add[k] * 128.0f, 128.0f);
    }
}
