#version 450
// The vertex colour, with the density of one channel of the shadow target as its alpha.
layout(set = 2, binding = 0) uniform sampler2D Texture0;

layout(std140, set = 3, binding = 0) uniform MergeFragment {
    vec4 Channel;
    vec4 Rest[25];
} f;

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;

layout(location = 0) out vec4 outColor;

void main()
{
    outColor = vec4(vColor.rgb, dot(texture(Texture0, vTexCoord), f.Channel) * 0.99609375);
}
