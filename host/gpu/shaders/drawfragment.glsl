// The draw list's fragment uniform block (416 bytes, slot 0) and the general colour rules.
layout(std140, set = 3, binding = 0) uniform FragmentUniforms {
    vec4 AlphaTest;
    vec4 FogColor;
    vec4 Modulate;
    vec4 BoneDirection[3];
    vec4 BoneColor[3];
    vec4 BoneAmbient;
    vec4 MoreRows[16];
} f;

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 2) in float vFog;

layout(location = 0) out vec4 outColor;

// The console's alpha test: 2 less, 3 less or equal, 4 equal, 5 greater or equal, 6 greater,
// 7 not equal (equality within half a step of 255); other codes pass.
bool AlphaPasses(float a)
{
    int code = int(f.AlphaTest.x + 0.5);
    float ref = f.AlphaTest.y;
    const float tolerance = 0.00196;
    if (code == 2) return a < ref;
    if (code == 3) return a <= ref;
    if (code == 4) return abs(a - ref) <= tolerance;
    if (code == 5) return a >= ref;
    if (code == 6) return a > ref;
    if (code == 7) return abs(a - ref) > tolerance;
    return true;
}

// Vertex colour and texel combined so that 128 means 1.0, as on the console.
vec4 ConsoleCombine(vec4 texel, vec4 colour)
{
    vec4 plain = vec4(colour.rgb, colour.a * 1.9921875);
    vec4 textured = vec4(texel.rgb * colour.rgb * 1.9921875, texel.a * colour.a * 3.96881103515625);
    return clamp(mix(plain, textured, f.Modulate.x), 0.0, 1.0);
}

vec4 Fogged(vec4 result)
{
    return vec4(mix(result.rgb, f.FogColor.rgb, vFog * f.FogColor.w), result.a);
}
