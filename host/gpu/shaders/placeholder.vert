#version 450
// The vertex stage of a program whose drawing is not built yet: it declares the program's
// resources and passes position, texture coordinate and colour through.
#if FULL_SCREEN
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
void main()
{
    float u = float((gl_VertexIndex * 2) & 2);
    float v = float(gl_VertexIndex & 2);
    gl_Position = vec4(2.0 * u - 1.0, 1.0 - 2.0 * v, 0.0, 1.0);
    vTexCoord = vec2(u, v);
    vColor = vec4(1.0);
}
#else
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;
layout(std140, set = 1, binding = 0) uniform DrawUniforms {
    mat4 ObjectToClip;
    vec4 Rows[15];
} u;
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
void main()
{
    gl_Position = u.ObjectToClip * inPosition;
    vTexCoord = inTexCoord;
    vColor = inColor;
}
#endif
