// Scatter prims: the record of a grass field (cell blocks of delta-coded points, a blade type
// table with placements, variant bytes), read with every field bounded by its block, and the
// blade placement that turns a cell's triangle into camera-facing quads.
#pragma once

#include "host/gpu/drawuniforms.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kGrassHeadBytes = 160;
constexpr uint32_t kGrassTypeTableBytes = 128;
constexpr uint32_t kGrassBatchBlades = 2048;

// A block of the prim store (the record itself, or what a reference names).
struct SGrassBlockSDL {
    const uint8_t* m_pData;
    uint32_t m_lSize;
};
// Resolves a reference of the record; a block of size 0 when it does not resolve.
typedef SGrassBlockSDL (*FnGrassResolveSDL)(int32_t reference);
// References through the prim handle table only (bit 31 cleared when negative).
SGrassBlockSDL GrassResolveReference(int32_t reference);

struct SGrassRecordSDL {
    uint16_t m_nTexture;
    uint32_t m_lFlags;
    uint8_t m_bTilesX, m_bTilesZ, m_bColumns;
    float m_fWidth, m_fHeight, m_fRange;
    uint32_t m_lBlades;
    float m_afGroundOffset[2], m_fHeightOffset;
    float m_afGroundScale[2], m_fHeightScale;
    float m_fDrawDistance;
    uint8_t m_abColourA[4], m_abColourB[4];
    uint8_t m_bAlphaRef;
    SGrassBlockSDL m_Types;      // the 128-byte type table, then 3 bytes a blade
    SGrassBlockSDL m_Variants;   // a byte a blade
    const uint8_t* m_pBlocks;    // the cell blocks
    uint32_t m_lBlockBytes;
};

// Reads the head; false when the record is short, flagged not drawn, or a table does not
// resolve to a block that holds every blade.
bool GrassReadRecord(const uint8_t* prim, uint32_t size, FnGrassResolveSDL resolve, SGrassRecordSDL* record);

struct SGrassVertexSDL {
    float m_afGround[2];
    float m_fHeight;
    float m_fSize;
    float m_afColour[3];   // 128 = 1.0, at most 128
    float m_fFade;         // 0..64
    int32_t m_iType;
};

// The fade of a point `distance` from the eye: 64 up to the draw distance, 0 from 400 beyond.
float GrassFade(float distance, float drawDistance);
// Decodes the (r + 1) x (c + 1) points of the block at `offset` of the cell blocks into `out`
// (81 points at most) with fades from the local eye; the offset of the next block, or 0 when
// the block does not lie inside the record.
uint32_t GrassDecodeBlock(const SGrassRecordSDL& record, uint32_t offset, uint32_t rows, uint32_t columns,
                          const float eye[3], float drawDistance, SGrassVertexSDL* out);

// What placing blades needs of a draw.
struct SGrassSetupSDL {
    const SGrassRecordSDL* m_pRecord;
    float m_afToScreen[16];     // object to screen, row-major rows x, y, z, w times (x, y, z, 1)
    float m_fHalfWidth;         // screen units
    float m_fHeightA, m_fHeightB;
    float m_afColourA[3], m_afColourB[3];
    float m_afAtlas[8][2];
};
// Atlas ranges of a blade atlas of `columns` columns (0 counts as 1).
void GrassAtlasRanges(uint32_t columns, float atlas[8][2]);

// The batch of blades waiting to be drawn and how it is drawn.
struct SGrassBatchSDL {
    SDrawVertexSDL m_aVertices[kGrassBatchBlades * 4];
    uint32_t m_lBlades;
    uint32_t m_lFlushes;         // indexed draws sent with blades, for traces and tests
};
struct SDrawListSDL;
struct SDrawStateSDL;
struct SDL_GPUTexture;
struct SGrassPassesSDL {
    SDrawListSDL* m_pList;
    const SDrawStateSDL* m_apStates[2];
    uint32_t m_alUniforms[2];
    SDL_GPUTexture* m_pTexture;
    uint32_t m_lSampler;
    bool m_bPcData;              // one pass on PC data, two on console data
};

// Places blades first .. first + count - 1 on triangle (a, b, c); the random state keeps its
// exponent bits.
void GrassTriangle(const SGrassPassesSDL& passes, SGrassBatchSDL* batch, const SGrassSetupSDL& setup,
                   const SGrassVertexSDL& a, const SGrassVertexSDL& b, const SGrassVertexSDL& c, int32_t first,
                   int32_t count, uint32_t* random);
// Sends the batch (one indexed draw a pass) and empties it.
void GrassFlush(const SGrassPassesSDL& passes, SGrassBatchSDL* batch);
