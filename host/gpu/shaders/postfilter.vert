#version 450
// Post-filter geometry: positions over the target (0..1, y downward).
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;

void main()
{
    gl_Position = vec4(2.0 * inPosition.x - 1.0, 1.0 - 2.0 * inPosition.y, 0.0, 1.0);
    vTexCoord = inTexCoord;
    vColor = inColor;
}
