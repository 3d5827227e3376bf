#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawvertex.glsl"

layout(std140, set = 1, binding = 1) uniform WorldUniforms {
    mat4 ObjectToWorld;
} w;

layout(location = 3) out vec3 vWorld;

void main()
{
    GeneralVertex();
    vWorld = (w.ObjectToWorld * vec4(inPosition.xyz, 1.0)).xyz;
}
