#version 450
#extension GL_GOOGLE_include_directive : require
#include "highlightuniforms.glsl"

// Outlines, glow and dimming from the mask, premultiplied for the blend
// source + destination x (1 - source alpha).
layout(set = 2, binding = 0) uniform sampler2D Mask;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

vec4 MaskAt(ivec2 p)
{
    ivec2 size = textureSize(Mask, 0);
    if (p.x < 0 || p.y < 0 || p.x >= size.x || p.y >= size.y)
        return vec4(0.0);
    return texelFetch(Mask, p, 0);
}

bool Set(ivec2 p)
{
    return MaskAt(p).a > 0.0;
}

// A gap between marked pixels on both sides, two pixels at most: not an edge.
bool NarrowGap(ivec2 p)
{
    bool across = (Set(p + ivec2(-1, 0)) || Set(p + ivec2(-2, 0))) && (Set(p + ivec2(1, 0)) || Set(p + ivec2(2, 0)));
    bool down = (Set(p + ivec2(0, -1)) || Set(p + ivec2(0, -2))) && (Set(p + ivec2(0, 1)) || Set(p + ivec2(0, 2)));
    return across || down;
}

void main()
{
    float dim = h.Params.x;
    float vignette = h.Params.y;
    float pulse = h.Params.z;
    float fill = h.Params.w;
    float F = clamp(dim + vignette * smoothstep(0.25, 0.85, length((vTexCoord - 0.5) * vec2(1.6, 1.0))), 0.0, 1.0);

    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 m = MaskAt(p);
    float a = m.a;
    bool outlineOnly = a > 0.75 && a < 0.95;
    bool filled = a > 0.625 && a < 0.75;
    int R = filled ? 2 : 1;
    bool edge = false;
    vec4 strongest = vec4(0.0);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            ivec2 q = p + ivec2(dx, dy);
            vec4 n = MaskAt(q);
            if (n.a > strongest.a)
                strongest = n;
            if (a > 0.0 && !edge && abs(dx) <= R && abs(dy) <= R && n.a == 0.0 && !NarrowGap(q))
                edge = true;
        }
    }

    if (a > 0.0 && edge) {
        if (outlineOnly)
            outColor = vec4(m.rgb * 0.55, 0.55 + 0.45 * F);
        else if (filled)
            outColor = vec4(m.rgb * fill, fill);
        else
            outColor = vec4(m.rgb, 1.0);
    } else if (outlineOnly) {
        outColor = vec4(0.0, 0.0, 0.0, F);
    } else if (filled) {
        outColor = vec4(0.0);
    } else if (a > 0.75) {
        outColor = vec4(m.rgb * (0.04 + 0.04 * pulse), 0.0);
    } else if (a > 0.25) {
        outColor = vec4(m.rgb * 0.22, 0.22 + 0.78 * F);
    } else if (strongest.a > 0.95) {
        outColor = vec4(strongest.rgb * (0.22 + 0.1 * pulse), 0.25 + 0.75 * F);
    } else {
        outColor = vec4(0.0, 0.0, 0.0, F);
    }
}
