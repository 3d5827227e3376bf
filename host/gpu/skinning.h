// Skinning and bone lighting of boned bodies on the CPU: a decoded vertex carried by up to four
// weighted bones (or one rigid bone), the console's three-directional-light model per vertex,
// the packed normals the per-pixel programs read, and the depth-bias factors of bone and lit
// strips. Pure functions; the drawing routines (skindraw.h) call them per vertex.
//
// Bone matrices are ZMatrix records as the deform-bone pass writes them (rows in the engine's
// order, the x row at floats 6-8), followed by the translation: 12 floats a bone.
#pragma once

#include <cstdint>

struct SPrimDecodeVertex;
struct ZMatrix;

// The lighting a boned body carries in its bone block after the bounding box: three directional
// lights (world-space direction, colour 0-255; fourth words unused, the first direction's is -1
// while the lighting was never computed), the ambient colour and the alpha.
struct SLightInfo {
    struct SLight {
        float m_vDirection[4];
        float m_vColour[4];
    } m_aLights[3];
    float m_vAmbient[3];
    float m_fAlpha;
};
static_assert(sizeof(SLightInfo) == 112);

// The lighting of one drawn mesh in its model frame.
struct SBoneLightingSDL {
    float m_aDirections[3][3];   // world directions / 64 in the model frame
    float m_aColours[3][3];      // scaled by the material
    float m_vAmbient[3];         // scaled by the material
    float m_aRawColours[3][3];
    float m_vRawAmbient[3];
    float m_afMaterial[3];       // red, green, blue factors
    const void* m_pPrettyLights; // the entry's high-quality light list, null without
    uint8_t m_bAlpha;
};

// The engine identity with no translation: the rigid bone of strips not carried by a bone.
extern const ZMatrix IDENTITY_BONE;

// Weighted skinning of one vertex: the normal comes out scaled by 63. Influences with weight 0
// or a bone index not below `boneCount` are skipped; with none left, position and normal are 0.
void SkinVertex(float* position, float* normal, const SPrimDecodeVertex* vertex, const float* bones,
                unsigned boneCount);
// The rigid form: position = M p + t, normal = M n x 63.
void SkinVertexRigid(float* position, float* normal, const SPrimDecodeVertex* vertex, const ZMatrix* rigid);
// ambient + sum of colour_i x max(0, direction_i . normal), clamped to 0-255 and truncated; alpha
// is the lighting's.
void LightVertex(unsigned char* rgba, const float* normal, const SBoneLightingSDL* lighting);
// The unclamped-to-byte sum of LightVertex for one channel set (lit strips need it as integers).
void LightVertexSum(int* rgb, const float* normal, const SBoneLightingSDL* lighting);
// A normal packed into three bytes: v x 127.5 / |v| + 127.5 (a zero normal gives 127).
void SkinEncodeNormal(unsigned char* rgb, const float* normal);

// The bias of bone strips: 1 + (10 - min(b, 10)) x 0.3 / 255.
float BoneBiasScale(unsigned char bias);
// The bias of lit strips from their z-bias byte and record flags.
float LitBiasToScale(unsigned char bias, unsigned flags);

// Lighting from a light info in the frame of `model`: with material factors (bone strips and
// arrays) or without them (lit strips).
void BoneLighting(SBoneLightingSDL* out, const SLightInfo* info, const ZMatrix* model, unsigned materialColor);
void StaticLighting(SBoneLightingSDL* out, const SLightInfo* info, const ZMatrix* model);
