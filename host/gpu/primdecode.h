// Console prim records decoded into plain CPU arrays: sub-meshes, vertices, 16-bit triangle or
// line indices and variant vertices. The decoder is strict: a record whose blocks disagree with
// each other, or do not fit the blocks the prim store names, is refused as a whole and adds
// nothing. Pure functions over the prim store's handle table; the renderer's mesh caches,
// collision, the HUD and the launcher's preview all call them.
//
// Callers query first, allocate the four arrays from the counts (the variant array with room
// for at least one vertex), set the capacities to the queried counts and then decode.
#pragma once

#include <cstdint>

// A console prim record as the prim store holds it: the common 72-byte header of the strip
// kinds, followed by the tail of its kind (144 bytes in all for kind 1, 96 for kind 6).
struct SPrimStripsPS2 {
    uint8_t m_aHeader[72];
};

struct SPrimDecodeSizes {
    uint32_t m_lSubMeshes;
    uint32_t m_lVertices;
    uint32_t m_lIndices;
    uint32_t m_lVariantVertices;
};

struct SPrimDecodeVertex {
    float m_vPosition[3];
    float m_vNormal[3];
    float m_vTexture[2];
    uint8_t m_aColor[4];
    uint8_t m_aBones[4];
    uint8_t m_aWeights[4];
    float m_vTangent[3];
    float m_vTangent2[3];
};

// Decode flags of a sub-mesh.
enum : uint32_t {
    kPrimDecodeNormals = 0x001,
    kPrimDecodeColors = 0x002,
    kPrimDecodeColors16 = 0x004,
    kPrimDecodeSkinned = 0x008,
    kPrimDecodeByteB8 = 0x010,
    kPrimDecodeTangents = 0x020,
    kPrimDecodeVariants = 0x040,
    kPrimDecodeInstance = 0x080,
    kPrimDecodeTexStream = 0x100,
    kPrimDecodeFlag23 = 0x200,
};

struct SPrimDecodeSubMesh {
    uint32_t m_lPrim;
    uint32_t m_lSource;
    uint16_t m_uKind;
    uint8_t m_uByteA;
    uint8_t m_uByteB;
    uint16_t m_uWordC;
    uint16_t m_uWordF;
    uint8_t m_uByteD;
    uint8_t m_uByteE;
    uint8_t m_uByteI;
    uint8_t m_uByteJ;
    uint8_t m_uByteK;
    uint8_t m_uSubPrims;
    uint16_t m_aDot3Words[2];
    uint32_t m_lFlags;
    uint32_t m_lBaseColor;
    uint32_t m_lDot3Word;
    uint32_t m_lWordG;
    uint32_t m_lWordH;
    float m_fTextureScale;
    float m_aDot3Floats[2];
    uint32_t m_lDecodeFlags;
    uint32_t m_lFirstVertex;
    uint32_t m_lVertexCount;
    uint32_t m_lFirstIndex;
    uint32_t m_lIndexCount;
    uint32_t m_lFirstVariantVertex;
    uint16_t m_aVariantHeader[4];
};

struct SPrimDecodeMesh {
    SPrimDecodeSubMesh* m_pSubMeshes;
    SPrimDecodeVertex* m_pVertices;
    uint16_t* m_pIndices;
    SPrimDecodeVertex* m_pVariantVertices;
    uint32_t m_lSubMeshCapacity;
    uint32_t m_lVertexCapacity;
    uint32_t m_lIndexCapacity;
    uint32_t m_lVariantCapacity;
    uint32_t m_lSubMeshCount;
    uint32_t m_lVertexCount;
    uint32_t m_lIndexCount;
    uint32_t m_lVariantCount;
};

// Zeroes the sizes and adds those of every decodable record of the chain starting at `handle`.
bool PrimDecodeQuery(uint32_t handle, SPrimDecodeSizes* sizes);
// Zeroes the mesh's used counts and decodes every decodable record of the chain into it.
bool PrimDecode(uint32_t handle, SPrimDecodeMesh* mesh);
// The same for one record given by pointer, no chain; `handle` is stored as the sub-mesh's
// prim. The record's blocks are bounded as the prim store names them; the record itself by
// the store's size when `handle` names it, else by the size of its kind.
bool PrimDecodeQueryStrips(const SPrimStripsPS2* record, SPrimDecodeSizes* sizes);
bool PrimDecodeStrips(const SPrimStripsPS2* record, uint32_t handle, SPrimDecodeMesh* mesh);
// Gives the mesh zeroed arrays for the sizes (one spare sub-mesh and variant vertex) and sets its
// capacities; false when an allocation failed (what was allocated stays in the mesh to be freed).
bool PrimDecodeMeshAlloc(const SPrimDecodeSizes& sizes, SPrimDecodeMesh* mesh);
