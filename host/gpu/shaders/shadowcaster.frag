#version 450
// Shadow-map casters: the depth into all four channels (the blending keeps the nearest in
// red, green and blue and the farthest in alpha).
layout(location = 0) in float vDepth;
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = vec4(vDepth);
}
