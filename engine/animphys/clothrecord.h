// The precompiled cloth data record (a prim's data in the render module's prim store): strip
// ranges, rest positions, masses and free flags, distance constraints, welded pairs, triangles,
// and the particle buffers of the simulation instances. The record is scene data: ClothRecordCheck
// checks every count, size, offset and particle index against the particle count N and the
// record's length before anything reads it, and gives a view of its arrays.
#pragma once

#include <cstddef>
#include <cstdint>

// One distance constraint of the record (16 bytes).
struct ClothConstraint {
    uint16_t a;
    uint16_t b;
    float share;  // share of particle a in a correction (written at run time)
    float u;
    float v;
};
static_assert(sizeof(ClothConstraint) == 16, "the record's 16-byte constraint");

// One instance entry of the record (16 bytes).
struct SClothInstanceEntry {
    uint32_t m_lOffset;  // of the instance's particle buffer, from the end of the entry table
    uint32_t m_lPrim;    // the instance's mesh prim
    uint32_t m_lUnused;
    float m_fStamp;
};
static_assert(sizeof(SClothInstanceEntry) == 16, "the record's 16-byte instance entry");

// A view of a checked record; the pointers point into it.
struct SClothRecordView {
    uint8_t* m_pState;
    float* m_pSweepTime;
    uint32_t m_lRanges;
    uint32_t m_lParticles;
    uint32_t m_lConstraints;
    uint32_t m_lWelded;      // u16 entries (two per pair)
    uint32_t m_lTriangles;
    const uint32_t* m_pRanges;  // first (floats), vertex count
    float* m_pRest;
    float* m_pMasses;
    float* m_pFree;
    ClothConstraint* m_pConstraints;
    const uint16_t* m_pWelded;
    const uint16_t* m_pTriangles;
    SClothInstanceEntry* m_pEntries;
    uint32_t m_lInstances;
    uint8_t* m_pBuffers;  // the particle buffers start here
};

// Most particles a cloth may have (the Verlet kernel addresses the previous positions with 16
// bits of float offset).
constexpr uint32_t kClothMaxParticles = 21845;

// Checks a record of `size` bytes that is to hold `instances` instances; false with one log line
// ("cloth: ...") when anything lies outside it or an index is not below N.
bool ClothRecordCheck(uint8_t* data, size_t size, uint32_t instances, SClothRecordView* view);

// The current positions of an instance (N × 3 floats), followed by its previous positions.
float* ClothInstanceBuffer(const SClothRecordView& view, uint32_t instance);
