#version 450
#extension GL_GOOGLE_include_directive : require
// PC materials on static prims: the base texture lit by the vertex's split light (ambient plus
// diffuse from the dominant direction, on the normal-mapped normal), with specular, reflection,
// illumination and rim terms; glow, glass (refracting the frame copy), mirror overlays and the
// glass coverage pass by the material's kind.
#include "pcmaterialshade.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 2) in float vFog;
layout(location = 3) in vec3 vTangent;
layout(location = 4) in vec3 vTangent2;
layout(location = 5) in vec3 vNormal;
layout(location = 6) in vec3 vLight;
layout(location = 7) in vec4 vAmbient;
layout(location = 8) in vec4 vDiffuse;
layout(location = 9) in vec3 vView;
layout(location = 10) in vec3 vRoot;

void main()
{
    int kind = int(f.TechniquePS.x + 0.5);
    if (kind == 16) {
        // Glass coverage into the frame copy's alpha.
        outColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 face = Unit(cross(dFdx(vRoot), dFdy(vRoot)), vec3(0.0, 0.0, 1.0));
    vec3 n = Unit(vNormal, face);
    vec3 view = Unit(vView, n);
    vec3 t = vTangent, b = vTangent2;
    if (dot(t, t) < 1e-8)
        DerivedTangents(vRoot, vTexCoord, n, t, b);
    vec2 uv = Parallax(vTexCoord, t, b, n, view);
    vec3 sn = ShadingNormal(uv, t, b, n);
    vec3 light = Unit(vLight, n);
    // Light bytes: 128 is 1.0.
    vec3 ambient = vAmbient.rgb * (255.0 / 128.0);
    vec3 diffuse = vDiffuse.rgb * (255.0 / 128.0);
    vec4 albedo = Albedo(uv, vColor);
    vec3 colour;
    if (kind == 1)
        colour = albedo.rgb;
    else
        colour = albedo.rgb * (ambient + diffuse * max(dot(sn, light), 0.0));
    colour = SurfaceTerms(colour, uv, sn, t, view, light, diffuse, mat3(1.0));
    float alpha = albedo.a;
    if (f.Switches2.z > 0.5)
        alpha *= f.Terms.y;
    if ((kind == 2 || kind == 3) && f.Fresnel.w > 0.5) {
        // Refraction: the frame copy at the pixel, shifted by the bent normal where the copy
        // is glass too; mixed with the surface by the Fresnel term.
        vec2 screen = gl_FragCoord.xy * f.TechniquePS.zw;
        vec2 shift = vec2(dot(sn, Unit(t, n)), dot(sn, Unit(b, n))) * f.Refraction.w;
        vec4 behind = texture(Slot6, screen + shift);
        if (behind.a < 0.5)
            behind = texture(Slot6, screen);
        vec3 refracted = behind.rgb * f.Refraction.rgb * texture(Slot5, uv).rgb;
        float k = mix(f.Fresnel.x, f.Fresnel.y, pow(1.0 - clamp(dot(sn, view), 0.0, 1.0), max(f.Fresnel.z, 0.01)));
        colour = mix(refracted, colour, clamp(k, 0.0, 1.0));
        alpha = 1.0;
    } else if (kind == 4) {
        vec3 mirror = texture(Slot6, uv).rgb;
        colour = mirror * (ambient + diffuse * max(dot(sn, light), 0.0));
        alpha = f.MirrorTerms.y > 0.5 ? texture(Slot5, uv).r : 1.0;
        if (f.Refraction.w < 0.5)
            alpha *= albedo.a;
    }
    Finish(colour, alpha, vFog);
}
