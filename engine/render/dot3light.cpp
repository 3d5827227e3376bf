/*
 * Gathers the light at a surface point into one colour and one direction whose length carries the
 * strength. SetDot3Environment overwrites both outputs and AddDot3Light adds to them, so the
 * environment has to come first.
 */
#include "engine/render/dot3light.h"

#include "engine/foundation/zmathvector.h"

#include <algorithm>
#include <cmath>

namespace {

float LightDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float Luminance(const float* c)
{
    // The weights add up to 255, so equal components give back their own value.
    return (76.0f * c[0] + 150.0f * c[1] + 29.0f * c[2]) / 255.0f;
}

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void SetDot3Environment(bool twoColour, const float* direction, const float* colour1, const float* colour2,
                        const float* normal, float* outDirection, float* outColour)
{
    const float e = LightDot(direction, normal);
    const float g = std::max(e, 0.0f);
    if (twoColour) {
        for (int i = 0; i < 3; ++i)
            outColour[i] = colour1[i] + g * (colour2[i] - colour1[i]);
        const float l1 = Luminance(colour1);
        const float l2 = g * Luminance(colour2);
        for (int i = 0; i < 3; ++i)
            outDirection[i] = l1 * normal[i] + l2 * direction[i];
        return;
    }
    // The unclamped e runs the blend over the whole sphere: 1 gives colour2, 0 the average and -1
    // colour1.
    for (int i = 0; i < 3; ++i)
        outColour[i] = (colour1[i] + colour2[i]) / 2.0f + e * (colour2[i] - colour1[i]) / 2.0f;
    for (int i = 0; i < 3; ++i)
        outDirection[i] = normal[i] + g * direction[i] - g * normal[i];
    const float length = vlen(outDirection);
    if (length > 0.0f)
        vscalar(outDirection, Luminance(outColour) / 255.0f / length);
}

void AddDot3Light(const SDot3Light& light, const float* position, const float* normal, float* direction,
                  float* colour)
{
    float u[3] = {light.m_Pos[0] - position[0], light.m_Pos[1] - position[1], light.m_Pos[2] - position[2]};
    const float d = vlen(u);
    if (d == 0.0f)
        return;
    vscalar(u, 1.0f / d);
    // With offset 2 and slope -0.01 the light is full up to distance 100 and gone at 200. A
    // surface facing away gets 0.
    float m = Clamp01(light.m_fAttenuationOffset + d * light.m_fAttenuationSlope) * Clamp01(LightDot(normal, u));
    float floor = 0.0001f;
    if (light.m_lType == SDot3Light::eRoundSpot) {
        floor = 0.0002f;
        m *= Smooth(Clamp01(light.m_fConeOffset - light.m_fConeScale * LightDot(u, light.m_SpotDir)));
    } else if (light.m_lType == SDot3Light::eSquareSpot) {
        floor = 0.0002f;
        float w[3];
        vmmul(w, u, light.m_Orientation);
        float f = 0.0f;
        if (w[2] < 0.0f) {
            // Dividing by the depth gives the offsets from the axis. With a cone offset of -1, x =
            // 0.25 and y = 0.5 give b = 0.75 * 0.5 = 0.375, and the light ends at 1 on either
            // axis.
            const float x = w[0] / -w[2], y = w[1] / -w[2];
            const float b = Clamp01(-light.m_fConeOffset - std::fabs(x)) * Clamp01(-light.m_fConeOffset - std::fabs(y));
            f = Smooth(b);
        }
        m *= f;
    }
    for (int i = 0; i < 3; ++i)
        colour[i] += m * light.m_Color[i];
    // The floor keeps a small share of the direction even where the light adds no colour.
    vaddscalar(direction, u, light.m_fDirectionWeight * std::max(floor, m));
}
