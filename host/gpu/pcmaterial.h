// PC materials: the PMFX record behind a converted prim record (pcmaterialfx.h) found and read
// within its block, turned into the eight extra textures, their samplers and the uniform rows of
// the pcmaterial and pcskin programs; cube maps assembled from six face textures; static prims
// with such a record drawn on the 84-byte vertex with per-instance split lighting; refracting
// glass drawn in groups through a copy of the frame.
#pragma once

#include "host/gpu/drawuniforms.h"
#include "host/gpu/pcmaterialfx.h"

#include <SDL3/SDL_gpu.h>

#include <cstddef>
#include <cstdint>

struct SDrawListSDL;
struct SDrawStateSDL;
struct SPrimDecodeSubMesh;
struct SPrimDecodeVertex;
struct SPrims;
struct STextureImageSDL;
struct SLightSetSDL;
struct ZMatrix;

constexpr uint32_t kPcMaterialSlots = 8;
constexpr uint32_t kPcCubeCacheMax = 2048;
constexpr uint32_t kPcMaterialVertexBytes = 84;

// ---- finding the record (pcmaterialext.cpp) ----
// Where a kind's record ends and its PMFX record would start: 72, 144 and 96 for kinds 0, 1
// and 6; 0 for every other kind.
uint32_t PcMaterialExtensionOffset(uint16_t kind);
// The PMFX record of the prim record at `record`, `bytes` long (its block from the record on):
// only for kinds 0, 1 and 6, only when the bytes hold the whole 320-byte record behind the prim
// record and it starts with "PMFX". Does not ask whether PC data is active.
const SPcMaterialExtension* PcMaterialExtensionIn(const unsigned char* record, uint32_t bytes);
// The PMFX record of a prim record of the prim store, bounded by the block of the handle table
// that holds it; null without PC data, outside every block, or without a record.
const SPcMaterialExtension* PcMaterialExtension(const SPrims* prim);
inline const SPcMaterialExtension* Extension(const SPrims* prim)
{
    return PcMaterialExtension(prim);
}
// The bytes from `p` to the end of the handle-table block that holds it (0 outside every block);
// answers are remembered per address and checked against the table each time.
uint32_t PcMaterialBlockBytes(const void* p);
void PcMaterialBlocksForget();
void PcMaterialBlocksFree();

// ---- material terms (pcmaterialterms.cpp) ----
// The vertex rows of the PC material programs, bytes 128-303 of the vertex block.
struct SPcMaterialRowsSDL {
    float ObjectToRoot[16];   // column-major
    float EyeRoot[4];
    float EyeObject[4];
    float Wobble[4];
    float Wobble2[4];
    float FadeDist[4];
    float FadeAngle[4];
    float TechniqueVS[4];
};
static_assert(sizeof(SPcMaterialRowsSDL) == 176);
SPcMaterialRowsSDL* PcMaterialRows(SDrawUniformsSDL* block);

// Slots 0-7 and their samplers and the sixteen fragment rows from SpecularColor on; false only
// when slot 2 gets no cube at all.
bool MaterialTerms(SDrawListSDL* list, const SPcMaterialExtension* ext, bool skinned, SDL_GPUTexture* slots[8],
                   uint32_t samplers[8], float rows[][4], SDL_GPUTexture* frameCopy);
// Wobble, Wobble2, FadeDist, FadeAngle and TechniqueVS of the vertex block.
void VertexRows(const SPcMaterialExtension* ext, SDrawUniformsSDL* block);
// The texture scroll offset of one speed at a game time in seconds: its fractional part.
float PcMaterialScroll(double seconds, float speed);
// Set-up of a skinned draw with a PC material; false leaves everything as it was.
bool PcSkinMaterialSetup(SDrawListSDL* list, const SPrims* prim, const ZMatrix* objectToRoot, const float eye[3],
                         SDrawUniformsSDL* uniforms, SFragmentUniformsSDL* fragment, SDrawStateSDL* state,
                         SDL_GPUTexture* slots[8], uint32_t samplers[8]);
// Whether the skin set-up takes an extension: kind 2 without normal-map and environment flags,
// kinds 0 and 2 with either.
bool PcSkinTakesExtension(const SPcMaterialExtension* ext);
// The program indices of pcmaterial and pcskin (0 when missing), looked up once.
uint8_t PcMaterialShader();
uint8_t PcSkinShader();
// The GPU texture of a texture number of the scene (null for 0 or a texture that cannot be had).
SDL_GPUTexture* PcMaterialTexture(SDrawListSDL* list, uint16_t number, bool* linear);

// ---- cube maps (pcmaterialcube.cpp) ----
// The face texture numbers of a cube's layers 0-5 from its face table f0-f5: f3, f2, f4, f5, f1, f0.
void PcCubeLayerFaces(const uint32_t faces[6], uint32_t layers[6]);
// The level count of a cube from its faces' counts: the smallest, at most 12.
uint32_t PcCubeLevels(const uint32_t levels[6]);
// Whether six decoded faces make a cube: all square with the first face's side.
bool PcCubeFacesFit(const STextureImageSDL faces[6]);
// The cube of a texture number: built on first request (a failure logs once and stays cached),
// null when it cannot be had.
SDL_GPUTexture* PcCubeForTexture(SDrawListSDL* list, uint16_t number);
// The white cube (six 1 x 1 white faces), made on first need.
SDL_GPUTexture* PcWhiteCube(SDL_GPUDevice* device);
void UploadCube(SDL_GPUDevice* device, SDL_GPUTexture* cube, uint8_t* const faces[6],
                const STextureImageSDL faceImages[6], uint32_t levels);
uint32_t PcCubeCount();
void PcCubesRelease(SDL_GPUDevice* device);
void PcWhiteCubeRelease(SDL_GPUDevice* device);

// ---- drawing (pcmaterialdraw.cpp) ----
// An extended vertex as the pcmaterial program reads it.
struct SPcMaterialVertexSDL {
    float m_vPosition[4];
    float m_vTexture[2];
    uint8_t m_aColor[4];
    float m_vTangent[3];
    float m_vTangent2[3];
    float m_vNormal[3];
    float m_vLight[3];
    uint8_t m_aAmbient[4];
    uint8_t m_aDiffuse[4];
};
static_assert(sizeof(SPcMaterialVertexSDL) == kPcMaterialVertexBytes);
static_assert(offsetof(SPcMaterialVertexSDL, m_vTangent) == 28);
static_assert(offsetof(SPcMaterialVertexSDL, m_aAmbient) == 76);

// Fills the extended vertices of decoded vertices: the tangent frame as decoded with the normal
// normalised; lit by `lighting` (split into ambient, diffuse and direction) when given, else
// ambient 128, diffuse 0 and the normal as direction.
struct SStaticLightingSDL;
void PcMaterialFillVertices(const SPrimDecodeVertex* in, uint32_t count, const SStaticLightingSDL* lighting,
                            SPcMaterialVertexSDL* out);
// The FNV-1a hash of an instance's light set and matrix.
uint32_t PcMaterialInstanceHash(const SLightSetSDL* lights, const ZMatrix* matrix);
// Marks the prim's entry to be decoded again.
void PcMaterialMeshChanged(const SPrims* prim);
// Everything of this module and the cubes released and the tables emptied.
void ReleaseAll();
void PcMaterialCacheClose();

// The frame's numbers for the statistics and the tests.
struct SPcMaterialStatsSDL {
    uint32_t m_lDraws;
    uint32_t m_lRebuilt;
    uint32_t m_lPrims;
    uint32_t m_lInstances;
    uint32_t m_lCubes;
};
SPcMaterialStatsSDL PcMaterialStats();
// Counts one PC material draw of this frame.
void PcMaterialCountDraw(SDrawListSDL* list);

// ---- glass (pcmaterialglass.cpp) ----
// How a run of refracting glass went (tests).
struct SPcGlassStatsSDL {
    uint32_t m_lCopies;
    uint32_t m_lAlphaPasses;
    uint32_t m_lDraws;
};
SPcGlassStatsSDL PcGlassStats();
// Records a copy of the picture into the frame-copy texture.
void PcGlassCopyFrame(SDrawListSDL* list);
