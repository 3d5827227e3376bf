// Inner loops of the cloth simulation: Verlet integration, wind, and the vertex normals used to
// draw the cloth. A vertex whose weight is 0 is pinned and never moved. Triangles are three and
// seam pairs two unsigned 16-bit vertex indices.
#pragma once

#include <cstdint>

// The cloth's arrays as the wind kernel reads them. The vertex count bounds the indices of the
// triangles, which come from scene data.
struct SClothArrays {
    const uint16_t* m_pTriangles;
    float* m_pPositions;       // 3 floats per vertex
    const float* m_pWeights;   // 1 float per vertex
    uint32_t m_nVertices;
};

// Most vertices whose normals fit in the scratchpad (3 floats each).
constexpr int kClothMaxNormalVertices = 1365;

// One Verlet step per free vertex. packedCount: vertex count in the low 16 bits, offset of the
// previous positions (in floats, from the start of positions) in the high 16 bits.
void Cloth_ApplyGravity(float* positions, const float* weights, const float* step, uint32_t packedCount,
                        float damping);
// Pushes the free vertices of every triangle against its normal by twice the wind's normal part.
// Triangles with an index outside the vertex count are skipped; returns false if there were any.
bool Cloth_ApplyWind(const SClothArrays* cloth, int triangleCount, const float* wind);
// Vertex normals into the scratchpad (3 floats per vertex from kScratchpadClothNormals).
// Returns false, writing nothing, when the vertex count does not fit in the scratchpad; triangles
// and seam pairs with an index outside the vertex count are skipped (and also give false).
bool Cloth_UpdatePrims(const float* positions, const uint16_t* triangles, int triangleCount, int vertexCount,
                       const uint16_t* seams, int seamEntries);
