#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// Fast approximate anti-aliasing on luma: finds the edge through a pixel of high local contrast,
// searches its two ends and resamples the pixel across the edge.
layout(set = 2, binding = 0) uniform sampler2D Source;
layout(set = 2, binding = 1) uniform sampler2D Depth;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

const float kSteps[10] = float[10](1.0, 1.0, 1.0, 1.0, 1.0, 1.5, 2.0, 2.0, 4.0, 8.0);

float Luma(vec3 c)
{
    return dot(c, vec3(0.299, 0.587, 0.114));
}

float LumaAt(ivec2 p)
{
    return Luma(texelFetch(Source, clamp(p, ivec2(0), ivec2(e.Target.xy) - 1), 0).rgb);
}

float LumaUv(vec2 uv)
{
    return Luma(textureLod(Source, uv, 0.0).rgb);
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 centre = texelFetch(Source, p, 0);
    float lumaM = Luma(centre.rgb);
    float lumaN = LumaAt(p + ivec2(0, -1));
    float lumaS = LumaAt(p + ivec2(0, 1));
    float lumaE = LumaAt(p + ivec2(1, 0));
    float lumaW = LumaAt(p + ivec2(-1, 0));
    float highest = max(lumaM, max(max(lumaN, lumaS), max(lumaE, lumaW)));
    float lowest = min(lumaM, min(min(lumaN, lumaS), min(lumaE, lumaW)));
    float range = highest - lowest;
    if (range < max(0.0312, highest * 0.125)) {
        outColor = centre;
        return;
    }
    float lumaNW = LumaAt(p + ivec2(-1, -1));
    float lumaNE = LumaAt(p + ivec2(1, -1));
    float lumaSW = LumaAt(p + ivec2(-1, 1));
    float lumaSE = LumaAt(p + ivec2(1, 1));

    // A horizontal edge changes along y.
    float edgeH = abs(lumaN + lumaS - 2.0 * lumaM) * 2.0 + abs(lumaNW + lumaSW - 2.0 * lumaW) +
                  abs(lumaNE + lumaSE - 2.0 * lumaE);
    float edgeV = abs(lumaW + lumaE - 2.0 * lumaM) * 2.0 + abs(lumaNW + lumaNE - 2.0 * lumaN) +
                  abs(lumaSW + lumaSE - 2.0 * lumaS);
    bool horizontal = edgeH >= edgeV;

    vec2 texel = e.Target.zw;
    float luma1 = horizontal ? lumaN : lumaW;
    float luma2 = horizontal ? lumaS : lumaE;
    float gradient1 = luma1 - lumaM;
    float gradient2 = luma2 - lumaM;
    bool steepest1 = abs(gradient1) >= abs(gradient2);
    float gradientScaled = 0.25 * max(abs(gradient1), abs(gradient2));
    float stepLength = horizontal ? texel.y : texel.x;
    float localAverage;
    if (steepest1) {
        stepLength = -stepLength;
        localAverage = 0.5 * (luma1 + lumaM);
    } else {
        localAverage = 0.5 * (luma2 + lumaM);
    }

    vec2 uv = gl_FragCoord.xy * texel;
    vec2 onEdge = uv;
    if (horizontal)
        onEdge.y += stepLength * 0.5;
    else
        onEdge.x += stepLength * 0.5;
    vec2 along = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 uv1 = onEdge - along * kSteps[0];
    vec2 uv2 = onEdge + along * kSteps[0];
    float end1 = LumaUv(uv1) - localAverage;
    float end2 = LumaUv(uv2) - localAverage;
    bool reached1 = abs(end1) >= gradientScaled;
    bool reached2 = abs(end2) >= gradientScaled;
    for (int i = 1; i < 10 && !(reached1 && reached2); ++i) {
        if (!reached1) {
            uv1 -= along * kSteps[i];
            end1 = LumaUv(uv1) - localAverage;
            reached1 = abs(end1) >= gradientScaled;
        }
        if (!reached2) {
            uv2 += along * kSteps[i];
            end2 = LumaUv(uv2) - localAverage;
            reached2 = abs(end2) >= gradientScaled;
        }
    }
    float distance1 = horizontal ? uv.x - uv1.x : uv.y - uv1.y;
    float distance2 = horizontal ? uv2.x - uv.x : uv2.y - uv.y;
    bool nearer1 = distance1 < distance2;
    float nearest = min(distance1, distance2);
    float thickness = distance1 + distance2;
    float edgeOffset = -nearest / thickness + 0.5;
    bool centreSmaller = lumaM < localAverage;
    bool rightSide = ((nearer1 ? end1 : end2) < 0.0) != centreSmaller;
    float offset = rightSide ? edgeOffset : 0.0;

    float average = (2.0 * (lumaN + lumaS + lumaE + lumaW) + lumaNW + lumaNE + lumaSW + lumaSE) / 12.0;
    float sub1 = clamp(abs(average - lumaM) / range, 0.0, 1.0);
    float sub2 = (-2.0 * sub1 + 3.0) * sub1 * sub1;
    offset = max(offset, sub2 * sub2 * 0.75);

    vec2 at = uv;
    if (horizontal)
        at.y += offset * stepLength;
    else
        at.x += offset * stepLength;
    outColor = vec4(textureLod(Source, at, 0.0).rgb, centre.a);
}
