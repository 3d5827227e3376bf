#version 450
// Projected static shadows: the record's shadow texture at the surface's projected position,
// lit by the record's light point, only where this surface is the visible one.
layout(set = 2, binding = 0) uniform sampler2D SceneDepth;
layout(set = 2, binding = 1) uniform sampler2D ShadowTexture;

layout(std140, set = 3, binding = 0) uniform ProjectionUniforms {
    mat4 RootToTexture;
    vec4 Amount;   // channel amounts, facing weight
    vec4 Light;    // light point, depth tolerance
} p;

layout(location = 0) in vec3 vRoot;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in float vFog;

layout(location = 0) out vec4 outColor;

void main()
{
    float scene = texelFetch(SceneDepth, ivec2(gl_FragCoord.xy), 0).r;
    if (gl_FragCoord.z < scene * (1.0 - p.Light.w))
        discard;
    vec4 projected = p.RootToTexture * vec4(vRoot, 1.0);
    if (projected.w <= 0.0)
        discard;
    vec3 texel = texture(ShadowTexture, projected.xy / projected.w).rgb;
    vec3 n = normalize(vNormal);
    vec3 toLight = normalize(p.Light.xyz - vRoot);
    float lit = 0.3 + 0.45 * clamp(p.Amount.w * dot(toLight, n), 0.0, 1.0);
    vec3 colour = p.Amount.rgb * lit * texel * (1.0 - vFog);
    outColor = vec4(colour, max(colour.r, max(colour.g, colour.b)));
}
