#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// Screen-space ambient occlusion: twelve samples on a golden-angle spiral around each pixel,
// weighted by how far they rise above the pixel's surface.
layout(set = 2, binding = 0) uniform sampler2D Source;
layout(set = 2, binding = 1) uniform sampler2D Depth;

#include "enhancedepth.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

vec3 PositionAt(vec2 pixel)
{
    return EnhanceCameraPosition(pixel, EnhanceDepthAt(pixel));
}

// The neighbour difference of smaller depth change: forward or backward.
vec3 Flatter(vec3 forward, vec3 backward)
{
    return abs(forward.z) < abs(backward.z) ? forward : backward;
}

void main()
{
    vec2 pixel = gl_FragCoord.xy;
    float d = EnhanceDepthAt(pixel);
    if (d <= 0.000001) {
        outColor = vec4(1.0);
        return;
    }
    vec3 P = EnhanceCameraPosition(pixel, d);
    vec3 dx = Flatter(PositionAt(pixel + vec2(1, 0)) - P, P - PositionAt(pixel - vec2(1, 0)));
    vec3 dy = Flatter(PositionAt(pixel + vec2(0, 1)) - P, P - PositionAt(pixel - vec2(0, 1)));
    vec3 N = normalize(cross(dx, dy));
    if (dot(N, -P) < 0.0)
        N = -N;

    float radius = e.Occlusion.x;
    vec4 c0 = e.CameraToClip * vec4(P, 1.0);
    vec4 c1 = e.CameraToClip * vec4(P + vec3(radius, 0.0, 0.0), 1.0);
    float r = length((c1.xy / c1.w - c0.xy / c0.w) * 0.5 * e.Target.xy);
    if (!(r >= 1.0)) {
        outColor = vec4(1.0);
        return;
    }
    float start = fract(52.982918 * fract(dot(pixel, vec2(0.06711056, 0.00583715)))) * 6.2831853;
    float sum = 0.0;
    for (int i = 0; i < 12; ++i) {
        float angle = start + float(i) * 2.3999631;
        float rad = r * sqrt((float(i) + 0.5) / 12.0);
        vec2 at = clamp(pixel + rad * vec2(cos(angle), sin(angle)), vec2(0.5), e.Target.xy - 0.5);
        float sd = EnhanceDepthAt(at);
        if (sd <= 0.000001)
            continue;
        vec3 V = EnhanceCameraPosition(at, sd) - P;
        float v2 = dot(V, V);
        float rise = max(0.0, dot(V, N) - e.Occlusion.z * length(P) * 0.001);
        sum += min(1.0, rise * radius / (v2 + 0.01 * radius * radius)) * clamp(1.0 - v2 / (radius * radius), 0.0, 1.0);
    }
    float term = clamp(1.0 - e.Occlusion.y * sum / 12.0, 0.0, 1.0);
    float fog = clamp(c0.w * e.Fog.x + e.Fog.y, 0.0, 1.0);
    term = mix(term, 1.0, fog);
    outColor = vec4(term, term, term, 1.0);
}
