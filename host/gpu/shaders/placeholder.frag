#version 450
// The fragment stage of a program whose drawing is not built yet: it declares the program's
// samplers and uniform block and writes the first texture times the colour.
#if SAMPLERS > 0
layout(set = 2, binding = 0) uniform sampler2D Texture0;
#endif
#if SAMPLERS > 1
layout(set = 2, binding = 1) uniform sampler2D Texture1;
#endif
#if SAMPLERS > 2
layout(set = 2, binding = 2) uniform sampler2D Texture2;
#endif
#if SAMPLERS > 3
layout(set = 2, binding = 3) uniform sampler2D Texture3;
#endif
#if SAMPLERS > 4
layout(set = 2, binding = 4) uniform sampler2D Texture4;
layout(set = 2, binding = 5) uniform sampler2D Texture5;
layout(set = 2, binding = 6) uniform sampler2D Texture6;
layout(set = 2, binding = 7) uniform sampler2D Texture7;
layout(set = 2, binding = 8) uniform sampler2D Texture8;
#endif
#if UNIFORMS > 0
layout(std140, set = 3, binding = 0) uniform FragmentUniforms {
    vec4 Rows[26];
} f;
#endif

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 colour = vColor;
#if SAMPLERS > 0
    colour *= texture(Texture0, vTexCoord);
#endif
    outColor = colour;
}
