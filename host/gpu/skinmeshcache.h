// The skin mesh cache: every bone-strips record drawn is decoded once (for the installed prim
// buffer) into a skin mesh of decoded vertices and 16-bit triangle indices that the skinning
// reads each time the record is drawn. A record that does not decode stays failed until the
// cache is cleared.
#pragma once

#include "host/gpu/primdecode.h"

#include <cstdint>

enum : uint8_t { kSkinMeshEmpty = 0, kSkinMeshReady = 1, kSkinMeshFailed = 2 };

struct SSkinMeshSDL {
    const SPrimStripsPS2* m_pKey;   // null: empty slot
    uint8_t m_bState;
    SPrimDecodeSubMesh m_SubMesh;
    uint32_t m_lVertexCount;
    uint32_t m_lIndexCount;
    SPrimDecodeVertex* m_pVertices;
    uint16_t* m_pIndices;           // a triangle list
};

// The ready skin mesh of a kind-1 strips record, decoded on first use; null (traced) when it
// does not decode to exactly one non-empty sub-mesh.
SSkinMeshSDL* SkinMeshForDraw(const SPrimStripsPS2* record);
// Frees every mesh; the table is kept (a new prim buffer, changed model overrides).
void SkinMeshCacheClear();
// Occupied slots (tests).
uint32_t SkinMeshCacheCount();
