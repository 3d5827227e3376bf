#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawfragment.glsl"

// The PC water surface: bumps from four normal-map samples, a Fresnel mix of the reflection
// texture and the frame copy beneath (refraction), a specular highlight and fog. Rows
// (MoreRows): 0 eye, normal map on; 1 fog colour, fog on; 2 1 / width, 1 / height; 3 bump x, y,
// Fresnel power, specular level; 4 Fresnel minimum, maximum, reflection and refraction
// distortion; 5 light, specular power; 6 reflection colour, on; 7 refraction colour, on;
// 8 specular colour, on; 9 debug view.
layout(set = 2, binding = 0) uniform sampler2D Texture0;   // the frame copy
layout(set = 2, binding = 1) uniform sampler2D Texture1;   // the reflection
layout(set = 2, binding = 2) uniform sampler2D Texture2;   // the normal map

layout(location = 3) in vec3 vWorld;
layout(location = 4) in vec2 vScroll;

vec2 Bump(vec2 at, vec2 bump)
{
    return (texture(Texture2, at).xy * 2.0 - 1.0) * bump;
}

void main()
{
    vec4 eyeRow = f.MoreRows[0];
    vec4 bumpRow = f.MoreRows[3];
    vec4 fresnelRow = f.MoreRows[4];
    vec4 lightRow = f.MoreRows[5];
    vec3 n = vec3(0.0, 0.0, 1.0);
    if (eyeRow.w > 0.5) {
        vec2 uv = vTexCoord;
        vec2 s = vec2(vScroll.x, 0.0);
        vec2 down = vec2(0.0, 1.2 * vScroll.y);
        vec2 xy = Bump(uv + s, bumpRow.xy) + Bump(uv.yx + s, bumpRow.xy) + Bump((uv - down) * 1.03, bumpRow.xy) +
                  Bump((uv.yx - down) * 1.03, bumpRow.xy);
        xy *= 0.25;
        n = vec3(xy, sqrt(clamp(1.0 - dot(xy, xy), 0.0, 1.0)));
    }
    // The tangent frame of the wave normal (x, 1, z): bumps lean along the surface's x and z.
    vec3 up = normalize(vec3(vColor.x * 2.0 - 1.0, 1.0, vColor.y * 2.0 - 1.0));
    vec3 tangent = normalize(cross(up, vec3(0.0, 0.0, 1.0)));
    vec3 bitangent = cross(tangent, up);
    vec3 toEye = eyeRow.xyz - vWorld;
    float distanceToEye = length(toEye);
    vec3 e = distanceToEye > 0.0 ? toEye / distanceToEye : up;
    e = vec3(dot(e, tangent), dot(e, bitangent), dot(e, up));
    vec3 l = vec3(dot(lightRow.xyz, tangent), dot(lightRow.xyz, bitangent), dot(lightRow.xyz, up));

    float facing = abs(dot(n, e));
    float fresnel = mix(fresnelRow.x, fresnelRow.y, pow(clamp(1.0 - facing, 0.0, 1.0), bumpRow.z));
    vec2 pixel = gl_FragCoord.xy * f.MoreRows[2].xy;
    vec3 reflection = vec3(0.0);
    if (f.MoreRows[6].w > 0.5)
        reflection = texture(Texture1, pixel + n.xy * fresnelRow.z).rgb * f.MoreRows[6].rgb;
    if (f.MoreRows[8].w > 0.5) {
        vec3 h = normalize(l + e);
        reflection += f.MoreRows[8].rgb * pow(clamp(dot(n, h), 0.0, 1.0), lightRow.w) * bumpRow.w;
    }
    vec3 refraction = vec3(0.0);
    if (f.MoreRows[7].w > 0.5) {
        vec4 moved = texture(Texture0, pixel - n.xy * fresnelRow.w);
        vec4 chosen = moved.a > 0.9 ? moved : texture(Texture0, pixel);
        refraction = chosen.rgb * f.MoreRows[7].rgb;
    }
    vec3 result;
    if (f.MoreRows[6].w > 0.5 && f.MoreRows[7].w > 0.5)
        result = mix(refraction, reflection, fresnel);
    else if (f.MoreRows[6].w > 0.5)
        result = reflection * fresnel;
    else
        result = refraction;
    float fog = f.MoreRows[1].w > 0.5 ? vFog : 0.0;
    result = mix(result, f.MoreRows[1].rgb, fog);
    int debug = int(f.MoreRows[9].x + 0.5);
    if (debug == 1)
        result = refraction;
    else if (debug == 2)
        result = reflection;
    else if (debug == 3)
        result = vec3(fresnel);
    else if (debug == 4)
        result = vec3(fog, facing, 0.0);
    outColor = vec4(clamp(result, 0.0, 1.0), 0.5);
}
