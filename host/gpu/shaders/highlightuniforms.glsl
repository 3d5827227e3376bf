// The highlight passes' fragment uniform block (32 bytes).
layout(std140, set = 3, binding = 0) uniform HighlightUniforms {
    vec4 Color;    // rgb, style code
    vec4 Params;   // mask: through walls (1) or occluder (2), depth tolerance; compose: dim, vignette, pulse, fill
} h;
