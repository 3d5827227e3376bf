#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawfragment.glsl"

// The frame as it was before the water, seen through the surface: sampled at the pixel moved by
// the wave normal, tinted by the vertex colour (128 = 1.0); the vertex alpha carries the
// Fresnel weight the blend mixes the frame with. MoreRows[0]: 1 / width, 1 / height, and the
// scale of the normal offset in x and y.
layout(set = 2, binding = 0) uniform sampler2D Texture0;

void main()
{
    vec4 scale = f.MoreRows[0];
    vec4 texel = texture(Texture0, gl_FragCoord.xy * scale.xy + vTexCoord * scale.zw);
    vec4 result = clamp(vec4(texel.rgb * vColor.rgb, vColor.a) * 1.9921875, 0.0, 1.0);
    outColor = Fogged(result);
}
