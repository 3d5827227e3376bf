#version 450
// A full-screen triangle from the vertex index alone.
layout(location = 0) out vec2 vTexCoord;

void main()
{
    float u = float((gl_VertexIndex * 2) & 2);
    float v = float(gl_VertexIndex & 2);
    gl_Position = vec4(2.0 * u - 1.0, 1.0 - 2.0 * v, 0.0, 1.0);
    vTexCoord = vec2(u, v);
}
