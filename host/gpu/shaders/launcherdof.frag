#version 450
#extension GL_GOOGLE_include_directive : require
#include "enhanceuniforms.glsl"

// Depth of field of the launcher's background scene, gathered from 64 samples.
layout(set = 2, binding = 0) uniform sampler2D Picture;
layout(set = 2, binding = 1) uniform sampler2D Depth;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

float LinearDepth(float stored)
{
    float near = e.Occlusion.x;
    float far = e.Occlusion.y;
    if (stored >= 0.99995)
        return 2.0 * far;
    // Depth grows away from the viewer: 0 at the near plane, 1 at the far plane.
    return near * far / (far - stored * (far - near));
}

// Signed blur radius in pixels: positive behind the in-focus band, negative in front of it.
float BlurRadius(float depth, float stored)
{
    if (stored >= 0.99995)
        return e.Blur.x;
    float focus = e.Occlusion.z;
    float band = e.Occlusion.w;
    if (depth > focus + band)
        return e.Blur.x * clamp((depth - focus - band) / max(e.Blur.y, 0.0001), 0.0, 1.0);
    if (depth < focus - band)
        return -e.Blur.x * e.Blur.w * clamp((focus - band - depth) / max(e.Blur.z, 0.0001), 0.0, 1.0);
    return 0.0;
}

void main()
{
    vec2 texel = e.Target.zw;
    float centreSample = texture(Depth, vTexCoord).r;
    float centreDepth = LinearDepth(centreSample);
    float centreRadius = BlurRadius(centreDepth, centreSample);
    float maxRadius = max(e.Blur.x, 1.0);
    vec3 sum = texture(Picture, vTexCoord).rgb;
    float weight = 1.0;
    for (int i = 0; i < 64; ++i) {
        float r = maxRadius * sqrt((float(i) + 0.5) / 64.0);
        float a = float(i) * 2.3999631;
        vec2 uv = vTexCoord + vec2(cos(a), sin(a)) * r * texel;
        float s = texture(Depth, uv).r;
        float depth = LinearDepth(s);
        float radius = BlurRadius(depth, s);
        // A stored counts when its own blur covers the distance; background samples never
        // spread over nearer pixels, near samples may spread over the background.
        float covers = smoothstep(r - 1.5, r + 1.5, abs(radius));
        if (depth > centreDepth && radius > 0.0)
            covers *= smoothstep(r - 1.5, r + 1.5, abs(centreRadius));
        sum += texture(Picture, uv).rgb * covers;
        weight += covers;
    }
    // Alpha: the near-field blur amount only (the finishing pass smooths the near field).
    outColor = vec4(sum / weight, clamp(-centreRadius / maxRadius, 0.0, 1.0));
}
