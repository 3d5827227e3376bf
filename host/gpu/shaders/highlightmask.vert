#version 450
// A highlighted mesh in the mask: the draw's own position and matrix.
layout(location = 0) in vec4 inPosition;

layout(std140, set = 1, binding = 0) uniform MeshUniforms {
    mat4 ObjectToClip;
} m;

void main()
{
    gl_Position = m.ObjectToClip * inPosition;
}
