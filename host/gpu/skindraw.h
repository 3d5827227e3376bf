// Skinned drawing: one boned mesh (bone strips, an instance of a bone array, or plain strips
// carried rigidly by a bone) prepared on the caller's stack, skinned and lit on the CPU and
// recorded as one indexed draw of the frame's draw list. Per-pixel lighting hands the packed
// normals to the bonepixel program instead of lighting the vertices.
#pragma once

#include "host/gpu/drawstate.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/skinning.h"

#include <cstdint>

struct SDL_GPUTexture;
struct SDrawListSDL;
struct SDrawVertexSDL;
struct SPrimStripsPS2;
struct SSkinMeshSDL;
struct ZCameraViewEntrySDL;
struct ZMatrix;
struct ZPrimInstDrawEntry;

constexpr uint32_t kSkinNoVertexRun = 0xffffffffu;

struct SBoneDrawSDL {
    SSkinMeshSDL* m_pSkinMesh;
    const float* m_pBones;         // 12 floats a bone
    uint32_t m_lBoneCount;
    const ZMatrix* m_pRigid;       // lit strips only
    uint32_t m_lMaterialColor;     // RGBA, 128 = 1.0
    SBoneLightingSDL m_Lighting;
    SDrawStateSDL m_State;
    SDL_GPUTexture* m_pTexture;
    uint32_t m_lSampler;
    uint32_t m_lUniform;
    uint32_t m_lBlendConstant;
    uint8_t m_bDebugColor;
    uint8_t m_aDebugColor[4];
    SDrawUniformsSDL m_Uniforms;
    SFragmentUniformsSDL m_Fragment;
    uint8_t m_bPixelLit;
    uint32_t m_lExtraCount;
    SDL_GPUTexture* m_apExtra[8];
    uint32_t m_alExtraSamplers[8];
    uint8_t m_bProjectionWanted;
    uint8_t m_bSharedSkin;
};

// What BoneDrawSetup reads besides the records: the instance (its texture), the camera's
// matrices, fog and eye, and whether the geom is drawn in camera space.
struct SBoneDrawSourceSDL {
    const ZPrimInstDrawEntry* m_pInstance;   // may be null: untextured
    const float* m_pView;                    // world (or camera) to GS screen, row-vector 4 x 4
    const float* m_pProjection;              // camera to GS screen
    const float* m_pEye;                     // camera world position
    float m_fFogScale;
    float m_fFogOffset;
    bool m_bCameraSpace;
};

// Whether KELVANE_DEBUG_COLORS is set (read once).
bool BoneDebugColors();

// The skin mesh of `meshRecord`, the material of `drawSetup` (the strips record whose flags,
// kind, texture and colour it uses), the texture, the biased object-to-clip matrix and the
// uniform block. False (traced) without skin mesh or camera.
bool BoneDrawSetup(SBoneDrawSDL* draw, SDrawListSDL* list, const SBoneDrawSourceSDL* source,
                   const SPrimStripsPS2* drawSetup, const SPrimStripsPS2* meshRecord, float biasScale,
                   const ZMatrix* model);
// Switches the draw to the bonepixel program when the pixel_lighting setting allows it.
void BoneUsePixelLighting(SBoneDrawSDL* draw, SDrawListSDL* list);
// Hands the draw to the PC material model of skinned bodies when the record has a PC material.
void BoneUsePcMaterial(SBoneDrawSDL* draw, SDrawListSDL* list, const SPrimStripsPS2* meshRecord,
                       const ZMatrix* model, const ZCameraViewEntrySDL* camera);
// Records the draw; the first vertex of a run whose colours carry packed normals (the draw's
// own when pixel lit, else a copy when a static projection is wanted), or kSkinNoVertexRun.
unsigned EmitSkinnedMesh(SDrawListSDL* list, const SBoneDrawSDL* draw);
// One vertex's colour the direct way (debug colour, packed normal, rigid lit strips, pretty
// lights or the bone lights); position and normal as skinned.
void SkinVertexColour(const SBoneDrawSDL* draw, const SPrimDecodeVertex* vertex, const float* position,
                      const float* normal, uint8_t* rgba);
