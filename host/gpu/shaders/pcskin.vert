#version 450
#extension GL_GOOGLE_include_directive : require
// PC materials on skinned bodies: the draw list's 28-byte vertex whose colour carries the
// skinned normal (object space) and whose alpha is the lighting alpha.
#include "pcmaterialvertex.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
layout(location = 2) out float vFog;
layout(location = 3) out vec3 vObject;
layout(location = 4) out vec3 vView;
layout(location = 5) flat out vec3 vRotation0;
layout(location = 6) flat out vec3 vRotation1;
layout(location = 7) flat out vec3 vRotation2;

void main()
{
    vec3 p = inPosition.xyz;
    vec3 n = inColor.rgb * 2.0 - 1.0;
    if (u.Wobble.w != 0.0)
        p += n * sin(WobblePhase(inTexCoord)) * u.Wobble.w;
    float fog;
    vec3 root = PlaceVertex(p, fog);
    vFog = fog;
    vObject = p;
    vView = u.EyeObject.xyz - p;
    vColor = vec4(inColor.rgb, inColor.a * Fade(root, mat3(u.ObjectToRoot) * n));
    vRotation0 = u.ObjectToRoot[0].xyz;
    vRotation1 = u.ObjectToRoot[1].xyz;
    vRotation2 = u.ObjectToRoot[2].xyz;
    vTexCoord = inTexCoord + u.UVOffset.xy + u.TechniqueVS.zw;
}
