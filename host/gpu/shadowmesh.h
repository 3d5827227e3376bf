// Shadow meshes: the geometry of a static-shadow record (prim kind 10) is a stream of console
// vector-unit packets in a block of its own. The stream is cut into chunks of at most 128
// vertices (a centre, per-vertex offsets and shadow bytes, and a strip of vertex bytes) and
// decoded into 28-byte draw vertices whose texture coordinates are projective (q, s, t) and a
// 16-bit index list.
#pragma once

#include <cstdint>

struct SDrawListSDL;
struct SDrawVertexSDL;
struct SMeshSDL;

constexpr uint32_t kShadowRecordStreamLength = 88;
constexpr uint32_t kShadowRecordStreamHandle = 92;
constexpr uint32_t kShadowRecordProjection = 24;
constexpr uint32_t kShadowChunkVerticesMax = 128;
constexpr uint32_t kShadowMeshVerticesMax = 65536;

// A kind-10 prim record (its first 96 bytes).
struct SPrimShadowMesh {
    uint8_t m_aRecord[96];
};

struct SShadowDecodeSizes {
    uint32_t m_lVertices;
    uint32_t m_lIndices;
};

// The packet stream being walked: bytes, length and read position (all in bytes).
struct SShadowStream {
    const uint8_t* m_pData;
    uint32_t m_lSize;
    uint32_t m_lAt;
};

// One chunk as the stream gave it; the pointers are into the stream.
struct SShadowBatch {
    int32_t m_alCentre[3];
    float m_fScale;
    uint32_t m_lStripCount;        // strip bytes used
    uint32_t m_lStripAvailable;    // strip bytes unpacked
    uint32_t m_lVertices;          // offsets unpacked
    uint32_t m_lShadowBytes;
    const uint8_t* m_pShadow;      // one byte per vertex
    const uint8_t* m_pOffsets;     // three signed 16-bit words per vertex
    const uint8_t* m_pStrip;
    uint8_t m_bHave;               // bit 0 centre, 1 shadow bytes, 2 offsets, 3 strip bytes
};

enum : int { eShadowBatchValid = 0, eShadowBatchEnd = 1, eShadowBatchInvalid = 2 };

// The caller's arrays for ShadowDecode.
struct SShadowDecodeMesh {
    SDrawVertexSDL* m_pVertices;
    uint32_t m_lVertexCapacity;
    uint16_t* m_pIndices;
    uint32_t m_lIndexCapacity;
    uint32_t m_lVertexCount;
    uint32_t m_lIndexCount;
};

// The prim record of a handle when it is of kind 10 (bit 31 ignored), else null.
const SPrimShadowMesh* ShadowDecodeRecord(unsigned handle);
// The record's packet stream: its block bounded by the length the record gives; false when the
// record names no block.
bool ShadowRecordStream(const SPrimShadowMesh* record, SShadowStream* stream);
// The next chunk: eShadowBatchValid, eShadowBatchEnd (the stream ended between chunks) or
// eShadowBatchInvalid (an unknown command, data past the stream, or a chunk that breaks a rule).
int NextBatch(SShadowStream* stream, SShadowBatch* batch);
// Vertex and index counts; true when every chunk was valid, the stream ended cleanly and the
// vertex total is 1-65536.
bool ShadowDecodeQuery(const SPrimShadowMesh* record, SShadowDecodeSizes* sizes);
// Fills the caller's arrays; false when the query fails or the arrays are too small.
bool ShadowDecode(const SPrimShadowMesh* record, SShadowDecodeMesh* mesh);
// The mesh cache's build of a kind-10 record: decoded, uploaded, one sub-mesh of kind 10.
bool ShadowMeshBuild(SDrawListSDL* list, SMeshSDL* mesh);
