// The full-screen passes' uniform block (208 bytes).
layout(std140, set = 3, binding = 0) uniform EnhanceUniforms {
    mat4 ClipToCamera;
    mat4 CameraToClip;
    vec4 Target;      // width, height, 1 / width, 1 / height in pixels
    vec4 Occlusion;
    vec4 Fog;
    vec4 Blur;
    vec4 Grade;
} e;
