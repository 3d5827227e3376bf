#version 450
// The shadow target's merge onto the picture: a rectangle in the shadow colour.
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
