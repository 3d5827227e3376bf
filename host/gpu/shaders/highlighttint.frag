#version 450
#extension GL_GOOGLE_include_directive : require
#include "highlightuniforms.glsl"

// The fill tint: multiplies the picture by the highlight colour where the mask holds a fill.
layout(set = 2, binding = 0) uniform sampler2D Mask;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 m = texelFetch(Mask, ivec2(gl_FragCoord.xy), 0);
    if (m.a > 0.625 && m.a < 0.75)
        outColor = vec4(mix(vec3(1.0), m.rgb, h.Params.w), 1.0);
    else
        outColor = vec4(1.0);
}
