// The fragment side of the PC material programs: the draw list's fragment block with the
// material rows, the material's textures and the shading both programs share.
layout(std140, set = 3, binding = 0) uniform FragmentUniforms {
    vec4 AlphaTest;
    vec4 FogColor;
    vec4 Modulate;
    vec4 BoneDirection[3];
    vec4 BoneColor[3];
    vec4 BoneAmbient;
    vec4 SpecularColor;      // rgb, power
    vec4 ReflectionColor;    // rgb, level
    vec4 IlluminationColor;
    vec4 BumpScale;          // normal map x, y; detail map x, y
    vec4 ParallaxTerms;      // detail tiling u, v; parallax scale, bias
    vec4 Switches;           // normal map, specular, environment cube, illumination
    vec4 Switches2;          // parallax, detail normal map, blended, specular level
    vec4 Terms;              // -, opacity, rim strength, rim (1) + subsurface (2)
    vec4 RimLight;           // rgb, power
    vec4 SubSurface;         // rgb, transparency
    vec4 TechniquePS;        // kind (16: glass coverage), blend (3: premultiply), 1 / picture size
    vec4 Refraction;         // rgb, scale
    vec4 Fresnel;            // minimum, maximum, power, refraction source present
    vec4 MirrorTerms;        // mirror, mirror mask, bump scale
    vec4 Aniso;              // rgb, anisotropy map present
    vec4 SkinTerms;          // specular strength, material colour
} f;

layout(set = 2, binding = 0) uniform sampler2D BaseTexture;
layout(set = 2, binding = 1) uniform sampler2D NormalMap;
layout(set = 2, binding = 2) uniform sampler2D SpecularMask;
layout(set = 2, binding = 3) uniform samplerCube Environment;
layout(set = 2, binding = 4) uniform sampler2D ReflectionMask;
layout(set = 2, binding = 5) uniform sampler2D ReflectionFallOff;
layout(set = 2, binding = 6) uniform sampler2D Slot5;
layout(set = 2, binding = 7) uniform sampler2D Slot6;
layout(set = 2, binding = 8) uniform sampler2D DetailNormalMap;

layout(location = 0) out vec4 outColor;

// A unit vector, or `fallback` for a zero one.
vec3 Unit(vec3 v, vec3 fallback)
{
    float l = dot(v, v);
    return l > 1e-12 ? v * inversesqrt(l) : fallback;
}

// The tangent and second tangent of the surface from how the position and the texture
// coordinate change across the pixel.
void DerivedTangents(vec3 position, vec2 uv, vec3 n, out vec3 t, out vec3 b)
{
    vec3 dp1 = dFdx(position), dp2 = dFdy(position);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    // The frame of the pixel's own facing, so that t and b follow u and v whichever way the
    // normal points; then t and b are made to lie across the normal.
    vec3 face = cross(dp1, dp2);
    vec3 perp2 = cross(dp2, face), perp1 = cross(face, dp1);
    t = perp2 * duv1.x + perp1 * duv2.x;
    b = perp2 * duv1.y + perp1 * duv2.y;
    t = Unit(t - n * dot(t, n), vec3(0.0));
    b = Unit(b - n * dot(b, n), vec3(0.0));
}

// The parallax-shifted texture coordinate.
vec2 Parallax(vec2 uv, vec3 t, vec3 b, vec3 n, vec3 view)
{
    if (f.Switches2.x < 0.5)
        return uv;
    float h = texture(Slot6, uv).r * f.ParallaxTerms.z + f.ParallaxTerms.w;
    vec3 v = vec3(dot(view, t), dot(view, b), dot(view, n));
    return uv + h * v.xy / max(v.z, 0.1);
}

// The shading normal: the normal map (and the detail map) in the tangent frame.
vec3 ShadingNormal(vec2 uv, vec3 t, vec3 b, vec3 n)
{
    if (f.Switches.x < 0.5 && f.Switches2.y < 0.5)
        return n;
    vec3 m = vec3(0.0, 0.0, 1.0);
    if (f.Switches.x > 0.5) {
        m = texture(NormalMap, uv).xyz * 2.0 - 1.0;
        m.xy *= f.BumpScale.xy;
    }
    if (f.Switches2.y > 0.5) {
        vec3 d = texture(DetailNormalMap, uv * f.ParallaxTerms.xy).xyz * 2.0 - 1.0;
        m.xy += d.xy * f.BumpScale.zw;
    }
    return Unit(t * m.x + b * m.y + n * m.z, n);
}

// The console's colour rule: 128 is 1.0, the texel scaled by the colour when textured.
vec4 Albedo(vec2 uv, vec4 colour)
{
    vec4 texel = texture(BaseTexture, uv);
    vec4 plain = vec4(colour.rgb, colour.a * 1.9921875);
    vec4 textured = vec4(texel.rgb * colour.rgb * 1.9921875, texel.a * colour.a * 3.96881103515625);
    return clamp(mix(plain, textured, f.Modulate.x), 0.0, 1.0);
}

// Specular, reflection, illumination and rim terms added to `colour`.
vec3 SurfaceTerms(vec3 colour, vec2 uv, vec3 n, vec3 t, vec3 view, vec3 light, vec3 lightColour, mat3 toRoot)
{
    float facing = clamp(dot(n, view), 0.0, 1.0);
    if (f.Switches.y > 0.5) {
        vec3 h = Unit(light + view, n);
        float power = max(f.SpecularColor.w, 1.0);
        vec3 mask = texture(SpecularMask, uv).rgb;
        float s;
        vec3 tint = f.SpecularColor.rgb;
        if (f.Aniso.w > 0.5) {
            float th = dot(Unit(t, n), h);
            s = pow(sqrt(max(1.0 - th * th, 0.0)), power) * texture(Slot5, uv).r;
            tint = f.Aniso.rgb;
        } else {
            s = pow(max(dot(n, h), 0.0), power);
        }
        colour += tint * mask * lightColour * s * f.Switches2.w;
    }
    if (f.Switches.z > 0.5) {
        vec3 r = toRoot * reflect(-view, n);
        vec3 env = texture(Environment, r).rgb;
        vec3 mask = texture(ReflectionMask, uv).rgb;
        float fallOff = texture(ReflectionFallOff, vec2(1.0 - facing, 0.5)).r;
        colour += env * f.ReflectionColor.rgb * f.ReflectionColor.w * mask * fallOff;
    }
    if (f.Switches.w > 0.5)
        colour += texture(Slot5, uv).rgb * f.IlluminationColor.rgb;
    if ((int(f.Terms.w + 0.5) & 1) != 0)
        colour += f.RimLight.rgb * pow(1.0 - facing, max(f.RimLight.w, 0.01)) * f.Terms.z;
    return colour;
}

// The console's alpha test: 2 less, 3 less or equal, 4 equal, 5 greater or equal, 6 greater,
// 7 not equal; other codes pass.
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

// Alpha test, fog and the premultiplied form of blended materials; the final colour.
void Finish(vec3 colour, float alpha, float fog)
{
    if (!AlphaPasses(alpha))
        discard;
    int blend = int(f.TechniquePS.y + 0.5);
    int kind = int(f.TechniquePS.x + 0.5);
    colour = mix(colour, f.FogColor.rgb, fog * f.FogColor.w);
    if (blend == 1 || blend == 3 || kind == 4)
        colour *= alpha;
    outColor = clamp(vec4(colour, alpha), 0.0, 1.0);
}
