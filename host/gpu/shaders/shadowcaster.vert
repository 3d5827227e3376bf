#version 450
// Shadow-map casters: the caster's vertices carried into the light's tile; the depth handed on
// is the light-space distance past the caster centre (w - K).
layout(location = 0) in vec4 inPosition;

layout(std140, set = 1, binding = 0) uniform CasterUniforms {
    mat4 ObjectToLight;
    vec4 CasterDepth;   // x: K, the distance from the light to the caster centre
} u;

layout(location = 0) out float vDepth;

void main()
{
    vec4 q = u.ObjectToLight * vec4(inPosition.xyz, 1.0);
    gl_Position = q;
    vDepth = q.w - u.CasterDepth.x;
}
