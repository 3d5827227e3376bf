#version 450
// Static shadow receivers: the projected texture (when textured) times the shadow colour; faces
// whose facing times Cull.x is positive are dropped (-1: back faces).
layout(set = 2, binding = 0) uniform sampler2D Texture0;

layout(std140, set = 3, binding = 0) uniform ShadowFragment {
    vec4 Cull;
    vec4 Textured;
    vec4 Rest[24];
} f;

layout(location = 0) in vec3 vProjected;
layout(location = 1) in vec4 vColor;

layout(location = 0) out vec4 outColor;

void main()
{
    float facing = gl_FrontFacing ? 1.0 : -1.0;
    if (facing * f.Cull.x > 0.0)
        discard;
    vec4 texel = f.Textured.x > 0.5 ? textureProj(Texture0, vProjected) : vec4(1.0);
    outColor = texel * vColor;
}
