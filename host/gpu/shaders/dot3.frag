#version 450
// The bump term of normal-mapped drawing, written to alpha: the normal-map texel (or a flat
// normal) dotted with the light or half vector of the vertex colour, both unpacked from 0..1
// to -1..1 and clamped to 0..1; the specular form raises it to the 16th power.
layout(set = 2, binding = 0) uniform sampler2D Texture0;

layout(std140, set = 3, binding = 0) uniform Dot3Uniforms {
    vec4 Terms;   // x: 16th power, y: flat normal instead of the texel
} f;

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 2) in float vFog;

layout(location = 0) out vec4 outColor;

void main()
{
    vec3 light = vColor.rgb * 2.0 - 1.0;
    vec3 normal = f.Terms.y > 0.5 ? vec3(0.0, 0.0, 1.0) : texture(Texture0, vTexCoord).rgb * 2.0 - 1.0;
    float term = clamp(dot(normal, light), 0.0, 1.0);
    if (f.Terms.x > 0.5) {
        term *= term;
        term *= term;
        term *= term;
        term *= term;
    }
    outColor = vec4(term, term, term, term);
}
