#version 450
#extension GL_GOOGLE_include_directive : require
#include "highlightuniforms.glsl"

// The silhouette mask: a highlight's colour and style where it is visible (depth grows towards
// the viewer), a faint mark where it is hidden and seen through walls; the occluder erases.
layout(set = 2, binding = 0) uniform sampler2D SceneDepth;

layout(location = 0) out vec4 outColor;

void main()
{
    float scene = texelFetch(SceneDepth, ivec2(gl_FragCoord.xy), 0).r;
    bool visible = gl_FragCoord.z >= scene * (1.0 - h.Params.y);
    if (h.Params.x > 1.5) {
        if (!visible)
            discard;
        outColor = vec4(0.0);
        return;
    }
    if (visible)
        outColor = h.Color;
    else if (h.Params.x > 0.5)
        outColor = vec4(h.Color.rgb, 0.5);
    else
        discard;
}
