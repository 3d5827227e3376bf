#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// Brightness as a power curve on the colour channels.
layout(set = 2, binding = 0) uniform sampler2D Source;
layout(set = 2, binding = 1) uniform sampler2D Depth;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 c = texelFetch(Source, ivec2(gl_FragCoord.xy), 0);
    vec3 v = clamp(c.rgb, 0.0, 1.0);
    vec3 curved = pow(max(v, vec3(1.0e-30)), vec3(e.Grade.x));
    outColor = vec4(mix(curved, vec3(0.0), vec3(equal(v, vec3(0.0)))), c.a);
}
