#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawvertex.glsl"

// The PC water surface: world positions in, the grid's texture coordinate, the wave normal in
// the colour's x and y (0.5 = 0), fog by the distance from the eye. ColorScale.xy: the normal
// map's scroll; ProgramRows[0]: eye and the surface's rest height.
layout(location = 3) out vec3 vWorld;
layout(location = 4) out vec2 vScroll;

void main()
{
    vec4 clip = u.ObjectToClip * inPosition;
    gl_Position = clip;
    vTexCoord = inTexCoord;
    vColor = inColor;
    // The eye vector is taken from the surface at rest.
    vWorld = vec3(inPosition.x, u.ProgramRows[0].w, inPosition.z);
    vScroll = u.ColorScale.xy;
    vFog = clamp(distance(inPosition.xyz, u.ProgramRows[0].xyz) * u.FogDepth.x + u.FogDepth.y, 0.0, 1.0);
    gl_ClipDistance[0] = dot(clip, u.ClipPlane);
}
