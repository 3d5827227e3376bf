// The vertex uniform block of the PC material programs: the draw list's first rows, then the
// material's own from byte 128 on.
layout(std140, set = 1, binding = 0) uniform DrawUniforms {
    mat4 ObjectToClip;
    vec4 FogDepth;
    vec4 ColorScale;
    vec4 UVOffset;
    vec4 ClipPlane;
    mat4 ObjectToRoot;
    vec4 EyeRoot;
    vec4 EyeObject;
    vec4 Wobble;        // wave length, U speed, V speed, position amplitude
    vec4 Wobble2;       // normal amplitude, time in seconds
    vec4 FadeDist;
    vec4 FadeAngle;
    vec4 TechniqueVS;   // kind, alpha fade on, scroll offset u, v
} u;

out gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[1];
};

// A fade term pair (scale and offset twice) of x; all zero means no fade.
float FadeTerm(vec4 terms, float x)
{
    if (terms == vec4(0.0))
        return 1.0;
    return clamp(x * terms.x + terms.y, 0.0, 1.0) * clamp(x * terms.z + terms.w, 0.0, 1.0);
}

// The wobble of a vertex: the phase of its texture position along the waves.
float WobblePhase(vec2 uv)
{
    float len = max(abs(u.Wobble.x), 0.0001);
    return 6.2831853 * ((uv.x + u.Wobble.y * u.Wobble2.y) + (uv.y + u.Wobble.z * u.Wobble2.y)) / len;
}

// Position, clip distance and fog of an object-space point; its root-space position.
vec3 PlaceVertex(vec3 p, out float fog)
{
    vec4 clip = u.ObjectToClip * vec4(p, 1.0);
    gl_Position = clip;
    gl_ClipDistance[0] = dot(clip, u.ClipPlane);
    vec3 root = (u.ObjectToRoot * vec4(p, 1.0)).xyz;
    float depth = u.FogDepth.w > 0.5 ? distance(root, u.EyeRoot.xyz) : clip.w;
    fog = clamp(depth * u.FogDepth.x + u.FogDepth.y, 0.0, 1.0);
    return root;
}

// The alpha fade by distance and by the angle between the normal and the view (root space).
float Fade(vec3 root, vec3 normal)
{
    if (u.TechniqueVS.y < 0.5)
        return 1.0;
    vec3 view = u.EyeRoot.xyz - root;
    float d = length(view);
    float c = d > 0.0 && dot(normal, normal) > 0.0 ? abs(dot(normalize(normal), view / d)) : 1.0;
    return FadeTerm(u.FadeDist, d) * FadeTerm(u.FadeAngle, c);
}
