#version 450
#extension GL_GOOGLE_include_directive : require
#include "drawvertex.glsl"

// The general vertex, except that the colour is a packed vector and reaches the fragment stage
// as it is.
void main()
{
    GeneralVertex();
    vColor = inColor;
}
