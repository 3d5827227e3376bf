#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawfragment.glsl"

layout(set = 2, binding = 0) uniform sampler2D Texture0;

// Skinned bodies lit per pixel: the vertex colour carries the packed normal.
void main()
{
    vec3 normal = normalize(vColor.rgb * 2.0 - 1.0) * 63.0;
    vec3 light = f.BoneAmbient.rgb;
    for (int i = 0; i < 3; ++i)
        light += f.BoneColor[i].rgb * max(0.0, dot(f.BoneDirection[i].xyz, normal));
    vec4 colour = vec4(min(light, vec3(255.0)) / 255.0, vColor.a);
    vec4 result = ConsoleCombine(texture(Texture0, vTexCoord), colour);
    if (!AlphaPasses(result.a))
        discard;
    outColor = Fogged(result);
}
