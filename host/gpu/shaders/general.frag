#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawfragment.glsl"

layout(set = 2, binding = 0) uniform sampler2D Texture0;

void main()
{
    vec4 result = ConsoleCombine(texture(Texture0, vTexCoord), vColor);
    if (!AlphaPasses(result.a))
        discard;
    outColor = Fogged(result);
}
