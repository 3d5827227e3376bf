// The draw list's vertex and uniform records, laid out as the shader programs read them.
#pragma once

#include <cstdint>

// One vertex of the list's vertex buffer (28 bytes): position, texture coordinate, colour bytes
// (128 means full intensity for the general programs).
struct SDrawVertexSDL {
    float x, y, z, w;
    float u, v;
    uint8_t r, g, b, a;
};
static_assert(sizeof(SDrawVertexSDL) == 28);

// The vertex uniform block (368 bytes); the first 304 go to vertex slot 0 of every program.
struct SDrawUniformsSDL {
    float ObjectToClip[16];   // column-major
    float FogDepth[4];        // x scale, y offset over depth; w > 0.5: distance to Material[1]
    float ColorScale[4];
    float UVOffset[4];
    float ClipPlane[4];       // clip space; negative dot products are clipped
    float Material[2][4];     // the general program's distance fade
    float ProgramRows[9][4];  // rows the other programs name for themselves
    float ObjectToWorld[16];  // vertex slot 1 of the surfacelight program
};
static_assert(sizeof(SDrawUniformsSDL) == 368);

// The fragment uniform block (416 bytes, fragment slot 0).
struct SFragmentUniformsSDL {
    float AlphaTest[4];       // x test code 0-7, y reference 0-2
    float FogColor[4];        // rgb, w fog amount
    float Modulate[4];        // x 1 textured
    float BoneDirection[3][4];
    float BoneColor[3][4];
    float BoneAmbient[4];
    float SpecularColor[4];
    float ReflectionColor[4];
    float IlluminationColor[4];
    float BumpScale[4];
    float ParallaxTerms[4];
    float Switches[4];
    float Switches2[4];
    float Terms[4];
    float RimLight[4];
    float SubSurface[4];
    float TechniquePS[4];
    float Refraction[4];
    float Fresnel[4];
    float MirrorTerms[4];
    float Aniso[4];
    float SkinTerms[4];
};
static_assert(sizeof(SFragmentUniformsSDL) == 416);

// Clears the block and sets ColorScale to 1; the caller fills the matrix.
void DrawUniformsDefault(SDrawUniformsSDL* block);
