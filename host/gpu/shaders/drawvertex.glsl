// The draw list's vertex input and vertex uniform block (304 bytes pushed to slot 0).
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

layout(std140, set = 1, binding = 0) uniform DrawUniforms {
    mat4 ObjectToClip;
    vec4 FogDepth;
    vec4 ColorScale;
    vec4 UVOffset;
    vec4 ClipPlane;
    vec4 Material[2];
    vec4 ProgramRows[9];
} u;

layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
layout(location = 2) out float vFog;

out gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[1];
};

// Position, colour with distance fade, fog factor, texture coordinate and user clip plane of the
// general draw. The object-space distance to Material[1].xyz also drives fog when asked.
void GeneralVertex()
{
    vec4 clip = u.ObjectToClip * inPosition;
    gl_Position = clip;
    vec4 colour = clamp(inColor * u.ColorScale, 0.0, 1.0);
    float d = distance(inPosition.xyz, u.Material[1].xyz);
    // A select, not a branch: a driver may fold a uniform that steers a branch into the shader
    // and compile it anew for every value the fade takes.
    vec4 m = u.Material[0];
    float fade = clamp(d * m.x + m.y, 0.0, 1.0) * clamp(d * m.z + m.w, 0.0, 1.0) * u.Material[1].w;
    colour.a *= u.Material[1].w > 0.0 ? fade : 1.0;
    float depth = u.FogDepth.w > 0.5 ? d : clip.w;
    vFog = clamp(depth * u.FogDepth.x + u.FogDepth.y, 0.0, 1.0);
    vColor = colour;
    vTexCoord = inTexCoord + u.UVOffset.xy;
    gl_ClipDistance[0] = dot(clip, u.ClipPlane);
}
