#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// The final eight-tap blur of the launcher's depth of field, weighted by the blur in alpha.
layout(set = 2, binding = 0) uniform sampler2D Blurred;
layout(set = 2, binding = 1) uniform sampler2D Unused;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 centre = texture(Blurred, vTexCoord);
    if (centre.a < 0.03) {
        outColor = vec4(centre.rgb, 1.0);
        return;
    }
    const vec2 taps[8] = vec2[8](vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1),
                                 vec2(0.7071, 0.7071), vec2(-0.7071, 0.7071),
                                 vec2(0.7071, -0.7071), vec2(-0.7071, -0.7071));
    float reach = mix(0.6, 1.85, centre.a);
    vec3 sum = centre.rgb * 1.5;
    float weight = 1.5;
    for (int i = 0; i < 8; ++i) {
        vec4 tap = texture(Blurred, vTexCoord + taps[i] * reach * e.Target.zw);
        float w = smoothstep(0.02, 0.15, tap.a);
        sum += tap.rgb * w;
        weight += w;
    }
    outColor = vec4(sum / weight, 1.0);
}
