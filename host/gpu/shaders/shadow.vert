#version 450
// Static shadow receivers: the vertex holds the position, the projective texture coordinate
// (q in the position's fourth float, s and t in the texture coordinate) and the shadow intensity
// in its colour. Shadows fade out with the fog.
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

layout(std140, set = 1, binding = 0) uniform ShadowUniforms {
    mat4 RootToClip;
    vec4 Fade;        // x times the clip depth plus y: how much of the shadow is left
    vec4 ColorScale;
    vec4 Unused;
    vec4 Rest[12];
} u;

layout(location = 0) out vec3 vProjected;
layout(location = 1) out vec4 vColor;

void main()
{
    vec4 clip = u.RootToClip * vec4(inPosition.xyz, 1.0);
    gl_Position = clip;
    vProjected = vec3(inTexCoord, inPosition.w);
    float fade = clamp(clip.w * u.Fade.x + u.Fade.y, 0.0, 1.0);
    vColor = clamp(inColor * u.ColorScale, 0.0, 1.0) * fade;
}
