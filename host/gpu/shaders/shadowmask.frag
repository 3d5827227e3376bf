#version 450
// The character shadow mask of one atlas tile: every scene pixel is carried into the light's
// tile and compared with the casters' depths there; the amount is faded by how the surface
// faces the light and by the light's range, and coloured by the shadow colour. Where the
// frame's static shadows were kept, only what exceeds them is added.
layout(set = 2, binding = 0) uniform sampler2D SceneDepth;
layout(set = 2, binding = 1) uniform sampler2D Atlas;
layout(set = 2, binding = 2) uniform sampler2D StaticShadows;

layout(std140, set = 3, binding = 0) uniform MaskUniforms {
    mat4 ClipToRoot;
    mat4 RootToLight;
    vec4 Target;      // width, height, 1 / width, 1 / height
    vec4 Tile;        // corner u, v; size u, v
    vec4 Light;       // position; w > 0.5 directional
    vec4 LightAxis;   // direction from the light to the caster; w K
    vec4 Shadow;      // strength, depth bias, soft radius, self-shadow amount
    vec4 Fade;        // light near, light far, fade length, caster radius
    vec4 Camera;
    vec4 AtlasSize;
    vec4 Color;       // shadow colour; w > 0.5: subtract the kept static shadows
} m;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

const float kEmpty = 0.000001;

float DepthAt(ivec2 p)
{
    return texelFetch(SceneDepth, p, 0).r;
}

vec3 RootAt(ivec2 p, float z)
{
    vec2 ndc = vec2(2.0 * (float(p.x) + 0.5) * m.Target.z - 1.0, 1.0 - 2.0 * (float(p.y) + 0.5) * m.Target.w);
    vec4 r = m.ClipToRoot * vec4(ndc, z, 1.0);
    return r.xyz / r.w;
}

// One atlas tap: 1 in shadow, the self-shadow amount behind the nearest caster surface, else 0.
float Tap(vec2 uv, float r)
{
    vec4 t = texture(Atlas, uv);
    float nearest = t.r;
    float farthest = t.a;
    if (nearest > 30000.0)
        return 0.0;
    if (r > farthest + m.Shadow.y) {
        if (m.Fade.z > 0.0)
            return clamp(1.0 - (r - farthest) / m.Fade.z, 0.0, 1.0);
        return 1.0;
    }
    if (m.Shadow.w > 0.0 && r > nearest + 3.0 * m.Shadow.y)
        return m.Shadow.w;
    return 0.0;
}

// The derivative along one axis from the nearer usable neighbour; false when neither is usable.
bool Side(ivec2 p, ivec2 step, vec3 centre, out vec3 d)
{
    ivec2 size = ivec2(m.Target.xy);
    float best = 1e30;
    d = vec3(0.0);
    for (int s = -1; s <= 1; s += 2) {
        ivec2 q = clamp(p + s * step, ivec2(0), size - 1);
        if (q == p)
            continue;
        float z = DepthAt(q);
        if (z <= kEmpty)
            continue;
        vec3 other = RootAt(q, z);
        float l = distance(other, centre);
        if (l < best) {
            best = l;
            d = s > 0 ? other - centre : centre - other;
        }
    }
    return best < 1e30;
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    float z = DepthAt(p);
    outColor = vec4(0.0);
    if (z <= kEmpty)
        return;
    vec3 P = RootAt(p, z);
    vec4 q = m.RootToLight * vec4(P, 1.0);
    if (q.w <= 1.0)
        return;
    vec2 l = q.xy / q.w;
    if (abs(l.x) >= 1.0 || abs(l.y) >= 1.0)
        return;
    vec2 uv = m.Tile.xy + vec2(l.x * 0.5 + 0.5, 0.5 - l.y * 0.5) * m.Tile.zw;
    float r = q.w - m.LightAxis.w;
    float sum = 0.0;
    float taps = 0.0;
    if (m.Shadow.z <= 0.5) {
        vec2 h = 0.5 * m.AtlasSize.xy;
        sum = Tap(uv + vec2(-h.x, -h.y), r) + Tap(uv + vec2(h.x, -h.y), r) + Tap(uv + vec2(-h.x, h.y), r) +
              Tap(uv + vec2(h.x, h.y), r);
        taps = 4.0;
    } else {
        for (int k = 0; k < 6; ++k) {
            float a = radians(30.0 * float(k));
            float b = radians(30.0 * float(k) + 15.0);
            sum += Tap(uv + 0.5 * m.Shadow.z * vec2(cos(a), sin(a)) * m.AtlasSize.xy, r);
            sum += Tap(uv + m.Shadow.z * vec2(cos(b), sin(b)) * m.AtlasSize.xy, r);
        }
        taps = 12.0;
    }
    float average = sum / taps;
    if (average <= 0.0)
        return;
    vec3 toLight = m.Light.w > 0.5 ? -m.LightAxis.xyz : normalize(m.Light.xyz - P);
    vec3 dx, dy;
    float facing = 1.0;
    if (Side(p, ivec2(1, 0), P, dx) && Side(p, ivec2(0, 1), P, dy)) {
        vec3 n = cross(dx, dy);
        if (dot(n, n) > 0.0) {
            n = normalize(n);
            if (dot(n, m.Camera.xyz - P) < 0.0)
                n = -n;
            facing = clamp(8.0 * dot(n, toLight), 0.0, 1.0);
        }
    }
    float fade = 1.0;
    if (m.Fade.y > m.Fade.x)
        fade = clamp((m.Fade.y - distance(P, m.Light.xyz)) / (m.Fade.y - m.Fade.x), 0.0, 1.0);
    float a = m.Shadow.x * average * facing * fade;
    vec3 c = m.Color.rgb * a;
    if (m.Color.w > 0.5) {
        vec3 s = texelFetch(StaticShadows, p, 0).rgb;
        c = clamp((max(s, c) - s) / max(1.0 - s, vec3(1.0 / 255.0)), 0.0, 1.0);
    }
    outColor = vec4(c, a);
}
