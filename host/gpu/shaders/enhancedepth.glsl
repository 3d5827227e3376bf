// Camera-space positions of the picture's pixels, from the depth target through ClipToCamera.
// Needs EnhanceUniforms and a sampler named Depth.

// Depth at a pixel centre; 0 where nothing was drawn.
float EnhanceDepthAt(vec2 pixel)
{
    ivec2 p = clamp(ivec2(pixel), ivec2(0), ivec2(e.Target.xy) - 1);
    return texelFetch(Depth, p, 0).r;
}

// The camera-space position of a pixel centre at depth d.
vec3 EnhanceCameraPosition(vec2 pixel, float d)
{
    vec2 uv = pixel * e.Target.zw;
    vec4 p = e.ClipToCamera * vec4(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0, d, 1.0);
    return p.xyz / p.w;
}
