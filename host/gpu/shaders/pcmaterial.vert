#version 450
#extension GL_GOOGLE_include_directive : require
// PC materials on the 84-byte vertex: the tangent frame, the normal and the dominant light
// direction go to root space; ambient and diffuse light pass through.
#include "pcmaterialvertex.glsl"

layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec3 inTangent;
layout(location = 4) in vec3 inTangent2;
layout(location = 5) in vec3 inNormal;
layout(location = 6) in vec3 inLight;
layout(location = 7) in vec4 inAmbient;
layout(location = 8) in vec4 inDiffuse;

layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
layout(location = 2) out float vFog;
layout(location = 3) out vec3 vTangent;
layout(location = 4) out vec3 vTangent2;
layout(location = 5) out vec3 vNormal;
layout(location = 6) out vec3 vLight;
layout(location = 7) out vec4 vAmbient;
layout(location = 8) out vec4 vDiffuse;
layout(location = 9) out vec3 vView;
layout(location = 10) out vec3 vRoot;

void main()
{
    vec3 p = inPosition.xyz;
    vec3 n = inNormal;
    if (u.Wobble.w != 0.0 || u.Wobble2.x != 0.0) {
        float phase = WobblePhase(inTexCoord);
        p += n * sin(phase) * u.Wobble.w;
        n += inTangent * cos(phase) * u.Wobble2.x;
    }
    float fog;
    vec3 root = PlaceVertex(p, fog);
    mat3 rotation = mat3(u.ObjectToRoot);
    vFog = fog;
    vRoot = root;
    vView = u.EyeRoot.xyz - root;
    vTangent = rotation * inTangent;
    vTangent2 = rotation * inTangent2;
    vNormal = rotation * n;
    vLight = rotation * inLight;
    vAmbient = inAmbient;
    vDiffuse = inDiffuse;
    vec4 colour = clamp(inColor * u.ColorScale, 0.0, 1.0);
    colour.a *= Fade(root, vNormal);
    vColor = colour;
    vTexCoord = inTexCoord + u.UVOffset.xy + u.TechniqueVS.zw;
}
