// Normal-mapped (dot3) prims on the CPU side: the decoded mesh of a kind-6 record, cached by the
// record's address for one mesh-cache generation, and the per-draw vertex terms that the dot3
// passes read as vertex colours: the lit colour, the light level, and the light and half vectors
// in the vertex's tangent frame.
#pragma once

#include "host/gpu/primdecode.h"

#include <cstdint>

struct SDot3LightingSDL;
struct SPrims;
struct ZMatrix;

struct SDot3MeshSDL {
    SPrimDecodeVertex* m_pVertices;
    uint16_t* m_pIndices;
    SPrimDecodeSubMesh* m_pSubMeshes;
    uint32_t m_lSubMeshCount;
    uint32_t m_lVertexCount;
    uint32_t m_lIndexCount;
    uint8_t m_bDecoded;
};

// One vertex's colour rows, in the order the passes take them.
struct SDot3VertexSDL {
    uint8_t m_aLit[4];     // light colour x vertex colour, vertex alpha
    uint8_t m_aLevel[4];   // light colour x 128, alpha 128
    uint8_t m_aLight[4];   // light direction in tangent space, 255
    uint8_t m_aHalf[4];    // half vector in tangent space, 255
};
static_assert(sizeof(SDot3VertexSDL) == 16);

// The record's decoded mesh (decoded on first request); null when it cannot be decoded, which is
// remembered: every later request traces "dot3: mesh failed".
const SDot3MeshSDL* Dot3MeshForDraw(const SPrims* prim);
// Frees every cached mesh and the scratch vertices.
void Dot3MeshClear();
// How many records the cache holds (tests).
uint32_t Dot3MeshCount();
// The process-wide scratch of at least `count` vertices (grown to twice the need); null when it
// cannot be had.
SDot3VertexSDL* Dot3Scratch(uint32_t count);
// The vertex terms of every mesh vertex for a light set in the object's space and the camera's
// position in that space.
void LightVertices(const SDot3MeshSDL* mesh, const SDot3LightingSDL* lighting, const float cameraInObject[3],
                   bool hasNormalMap, SDot3VertexSDL* out);
// A unit vector in the vertex's tangent frame (tangent, second tangent, normal), each component
// as a byte of 0..255 about 127.5; the fourth byte 255.
void TangentVector(const SPrimDecodeVertex* vertex, const float vector[3], uint8_t out[4]);
// The inverse of a rigid matrix: transposed rotation, translation -R^T t.
void InvertRigid(ZMatrix* out, const ZMatrix* matrix);
void TransformPoint(float out[3], const float p[3], const ZMatrix* matrix);
