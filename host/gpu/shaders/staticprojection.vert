#version 450
// Projected static shadows: the mesh's surface in root space (position and normal) for the
// fragment stage, and its fog. The normal comes from the vertex colour bytes (packed) or, for
// extended vertices, from their normal floats.
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec3 inNormal;

layout(std140, set = 1, binding = 0) uniform MeshUniforms {
    mat4 ObjectToClip;
    mat4 ObjectToRoot;
    vec4 FogDepth;   // fog scale, fog offset, > 0.5: the normal is given as is
} u;

layout(location = 0) out vec3 vRoot;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out float vFog;

void main()
{
    vec4 position = vec4(inPosition.xyz, 1.0);
    vec4 clip = u.ObjectToClip * position;
    gl_Position = clip;
    vRoot = (u.ObjectToRoot * position).xyz;
    vec3 normal = u.FogDepth.z > 0.5 ? inNormal : inNormal * 2.0 - 1.0;
    vNormal = mat3(u.ObjectToRoot) * normal;
    vFog = clamp(clip.w * u.FogDepth.x + u.FogDepth.y, 0.0, 1.0);
}
