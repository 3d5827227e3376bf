#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// The occlusion term for the multiplying blend.
layout(set = 2, binding = 0) uniform sampler2D Source;
layout(set = 2, binding = 1) uniform sampler2D Depth;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    float term = texelFetch(Source, ivec2(gl_FragCoord.xy), 0).r;
    outColor = vec4(term, term, term, 1.0);
}
