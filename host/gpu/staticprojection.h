// Projected static shadows: with PC lighting, a moving object standing in a block of the room's
// baked shadow that carries a projection record is not darkened as a whole; the record's shadow
// texture is projected onto its visible surface instead, lit by the record's light point.
// Character and PC-material meshes with such projections are recorded while they are drawn and
// drawn again after the view's entries: ordinary projections into the character shadow mask
// (whose apply pass darkens the picture), additive ones straight onto the picture.
#pragma once

#include "host/gpu/staticshadowsample.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SBoneDrawSDL;
struct SDrawCallSDL;
struct SDrawListSDL;
struct ZCameraViewEntrySDL;
struct ZGeomDrawEntry;

constexpr uint32_t kStaticProjectionMeshesMax = 256;
constexpr uint32_t kStaticProjectionDrawsMax = kStaticProjectionMeshesMax * kStaticShadowProjectionsMax;
constexpr uint32_t kStaticProjectionAdditive = 1u << 29;

// What the caller knows of a mesh it draws.
struct SStaticProjectionMeshSDL {
    const void* m_pUniforms;        // the draw's vertex uniforms: the first 64 bytes are its object-to-clip matrix
    const float* m_pModel;          // 4 x 4
    uint32_t m_lKind;               // 1: a PC-material mesh with its own buffers and 84-byte vertices
    SDL_GPUBuffer* m_pVertices;     // null: the draw list's own
    SDL_GPUBuffer* m_pIndices;
    uint32_t m_lFirstIndex;
    uint32_t m_lIndexCount;
    uint32_t m_lFirstVertex;
    uint8_t m_bSkinned;
};

// The staticprojection program's blocks.
struct SStaticProjectionMeshUniformsSDL {
    float ObjectToClip[16];
    float ObjectToRoot[16];
    float FogDepth[4];   // fog scale, fog offset, 1 for normals from the extended vertex, 0
};
static_assert(sizeof(SStaticProjectionMeshUniformsSDL) == 144);

struct SStaticProjectionUniformsSDL {
    float RootToTexture[16];
    float Amount[4];   // channel amounts, facing weight
    float Light[4];    // light point, depth tolerance
};
static_assert(sizeof(SStaticProjectionUniformsSDL) == 96);

// One projection draw of the flush.
struct SStaticProjectionDrawSDL {
    uint32_t m_lMesh;
    SDL_GPUTexture* m_pTexture;
    uint32_t m_lSampler;   // bit 0 repeats in u, bit 1 in v
    SStaticProjectionUniformsSDL m_Uniforms;
};

// Whether the entry (or, when it has none, its lighting owner) has a projection still fading.
bool StaticProjectionWanted(const ZGeomDrawEntry* entry, const ZGeomDrawEntry* lightingOwner);
// Records a mesh with projections for this frame's first camera (world-to-clip matrix and
// logical viewport left, top, right, bottom).
void StaticProjectionRecordMesh(SDrawListSDL* list, const ZGeomDrawEntry* entry, const ZGeomDrawEntry* lightingOwner,
                                const SStaticProjectionMeshSDL* mesh, const float* worldToClip,
                                const unsigned* viewport, float fogScale, float fogOffset);
void StaticProjectionSuspendRecording(bool suspend);
// Records a skinned or rigid character mesh just drawn as `call`: its recorded vertex uniforms,
// the 4 x 4 model matrix, the draw list's own buffers, the call's index range and `firstVertex`
// (the run whose colours carry the encoded normals), for the camera entry's full matrix, the
// viewport and the camera's fog (staticprojectionrecord.cpp).
void RecordProjected(SDrawListSDL* list, const ZGeomDrawEntry* entry, const ZGeomDrawEntry* lightingOwner,
                     const SBoneDrawSDL* draw, const float* model, const SDrawCallSDL* call, unsigned firstVertex,
                     bool skinned, const ZCameraViewEntrySDL* camera, const unsigned* viewport);
// Whether meshes of this camera wait for the flush.
bool StaticProjectionPending(SDrawListSDL* list, const float* worldToClip);
// Builds the draws and adds their pass; true when some went into the shadow mask (the caller
// then applies the mask over the whole viewport).
bool StaticProjectionFlush(SDrawListSDL* list, const float* worldToClip);
void StaticProjectionClose(SDL_GPUDevice* device);
// The draw-list pass and its drawing (variant 0 into the mask, 1 onto the picture).
void RunProjection(void* userData, SDL_GPUCommandBuffer* commandBuffer);
void DrawProjections(SDL_GPURenderPass* pass, SDL_GPUCommandBuffer* commandBuffer, SDrawListSDL* list, unsigned first,
                     unsigned end, unsigned variant);

// Where an entry's projections come from: StaticShadowProjections unless a test names another
// source (null restores it).
using FnStaticProjectionsSDL = uint32_t (*)(const ZGeomDrawEntry* entry, SStaticShadowProjectionSDL* out);
void StaticProjectionSetSource(FnStaticProjectionsSDL source);

// What the last flush built (tests and traces).
struct SStaticProjectionStatsSDL {
    uint32_t m_lMeshes;       // recorded this frame (0 after the flush)
    uint32_t m_lMaskDraws;
    uint32_t m_lDraws;
};
SStaticProjectionStatsSDL StaticProjectionStats();
const SStaticProjectionDrawSDL* StaticProjectionDraw(uint32_t index);
