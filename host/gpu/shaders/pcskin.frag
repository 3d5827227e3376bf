#version 450
#extension GL_GOOGLE_include_directive : require
// The PC material model on skinned bodies: the three bone lights and their ambient evaluated
// per pixel on the normal-mapped normal, with the material's specular, reflection, rim and
// subsurface terms.
#include "pcmaterialshade.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 2) in float vFog;
layout(location = 3) in vec3 vObject;
layout(location = 4) in vec3 vView;
layout(location = 5) flat in vec3 vRotation0;
layout(location = 6) flat in vec3 vRotation1;
layout(location = 7) flat in vec3 vRotation2;

void main()
{
    vec3 face = Unit(cross(dFdx(vObject), dFdy(vObject)), vec3(0.0, 0.0, 1.0));
    vec3 n = Unit(vColor.rgb * 2.0 - 1.0, face);
    vec3 view = Unit(vView, n);
    vec3 t, b;
    DerivedTangents(vObject, vTexCoord, n, t, b);
    vec2 uv = vTexCoord;
    vec3 sn = ShadingNormal(uv, t, b, n);
    // The bone lights: directions scaled by 1/64 against a normal of length 63, colours in
    // bytes; 128 is 1.0.
    vec3 sum = f.BoneAmbient.rgb;
    for (int i = 0; i < 3; ++i)
        sum += f.BoneColor[i].rgb * max(dot(f.BoneDirection[i].xyz, sn * 63.0), 0.0);
    vec3 lit = min(sum, vec3(255.0)) / 128.0 * f.SkinTerms.yzw * (255.0 / 128.0);
    vec3 key = Unit(f.BoneDirection[0].xyz, sn);
    vec4 texel = f.Modulate.x > 0.5 ? texture(BaseTexture, uv) : vec4(1.0);
    vec3 colour = texel.rgb * lit;
    vec3 keyColour = f.BoneColor[0].rgb / 128.0 * f.SkinTerms.x;
    colour = SurfaceTerms(colour, uv, sn, t, view, key, keyColour, mat3(vRotation0, vRotation1, vRotation2));
    if ((int(f.Terms.w + 0.5) & 2) != 0)
        colour += f.SubSurface.rgb * texture(Slot5, uv).r * max(dot(-sn, key), 0.0) * f.SubSurface.w * keyColour;
    float alpha = clamp(texel.a * vColor.a * 1.9921875, 0.0, 1.0);
    if (f.Switches2.z > 0.5)
        alpha *= f.Terms.y;
    Finish(colour, alpha, vFog);
}
