#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawfragment.glsl"

layout(set = 2, binding = 0) uniform sampler2D Texture0;

// Up to 16 lamps of three rows: position and 1 / radius^2, direction and cone (-2: no cone),
// radiance (colour times intensity).
layout(std140, set = 3, binding = 1) uniform SurfaceLights {
    ivec4 Count;
    vec4 Lamps[48];
} s;

layout(location = 3) in vec3 vWorld;

void main()
{
    vec4 texel = texture(Texture0, vTexCoord);
    vec4 result = ConsoleCombine(texel, vColor);
    if (!AlphaPasses(result.a))
        discard;
    vec3 light = vec3(0.0);
    int n = clamp(s.Count.x, 0, 16);
    for (int i = 0; i < n; ++i) {
        vec4 position = s.Lamps[i * 3];
        vec4 direction = s.Lamps[i * 3 + 1];
        vec3 toLamp = position.xyz - vWorld;
        float fall = clamp(1.0 - dot(toLamp, toLamp) * position.w, 0.0, 1.0);
        if (direction.w > -1.5) {
            float along = dot(normalize(-toLamp), normalize(direction.xyz));
            fall *= smoothstep(direction.w, min(direction.w + 0.1, 1.0), along);
        }
        light += s.Lamps[i * 3 + 2].rgb * fall * fall;
    }
    vec3 surface = mix(vec3(1.0), texel.rgb, f.Modulate.x);
    result.rgb = clamp(result.rgb + surface * light, 0.0, 1.0);
    outColor = Fogged(result);
}
