#version 450
// Darkens the picture by the character shadow mask: one minus the mask, multiplied in.
layout(set = 2, binding = 0) uniform sampler2D Mask;

layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    vec3 mask = texelFetch(Mask, ivec2(gl_FragCoord.xy), 0).rgb;
    outColor = vec4(1.0 - mask, 1.0);
}
