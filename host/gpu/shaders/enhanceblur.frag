#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// Nine-tap blur of the occlusion term along Blur.xy that does not bleed across depth edges.
layout(set = 2, binding = 0) uniform sampler2D Source;
layout(set = 2, binding = 1) uniform sampler2D Depth;

#include "enhancedepth.glsl"

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

// Camera-space depth of a pixel; far away where nothing was drawn.
float CameraDepth(vec2 pixel)
{
    float d = EnhanceDepthAt(pixel);
    return d <= 0.000001 ? 1.0e6 : EnhanceCameraPosition(pixel, d).z;
}

void main()
{
    vec2 pixel = gl_FragCoord.xy;
    float centre = CameraDepth(pixel);
    float sum = 0.0;
    float weights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        vec2 at = clamp(pixel + float(i) * e.Blur.xy, vec2(0.5), e.Target.xy - 0.5);
        float w = exp(-float(i * i) / 8.0) *
                  exp(-abs(CameraDepth(at) - centre) * e.Blur.z / max(abs(centre), 1.0));
        sum += texelFetch(Source, ivec2(at), 0).r * w;
        weights += w;
    }
    float term = sum / max(weights, 0.0001);
    outColor = vec4(term, term, term, 1.0);
}
