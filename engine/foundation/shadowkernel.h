// Loops for boned bodies and their shadows: the box around a skeleton's bone boxes, the extent
// of a body's projection as seen from a light, and the carrying of shadow corners into a light's
// space. Matrices as in zmathmatrix.h (rows stored z, y, x).
#pragma once

#include <cstdint>

// A bone's transform in the body's space: orientation matrix and position.
struct ZBone {
    float m_Mat[9];
    float m_Pos[3];
};

// The parts of a bone definition that these loops read: the bone's box in bone space.
struct SBoneDefinition {
    float m_vCentre[3];
    uint32_t m_uReserved0;
    float m_vHalfSize[3];
    uint8_t m_Reserved1[36];
};
static_assert(sizeof(SBoneDefinition) == 64);

// What the projection extent loop reads. The bone used for entry k is remap[list[k]]; both
// tables come from model data, so the remap table's length and the bone count bound them.
struct SShadowProjectContext {
    const uint8_t* m_pBoneList;       // ten indices into the remap table
    const uint8_t* m_pRemap;
    const SBoneDefinition* m_pDefinitions;
    const ZBone* m_pBones;
    const float* m_pProjMat;          // 9 floats
    const float* m_pProjOffset;       // 3 floats
    uint32_t m_nRemap;                // entries of the remap table
    uint32_t m_nBones;                // entries of the bone and definition arrays
};

constexpr int kShadowProjectBones = 10;

// out = half-sizes (3), then centre (3) of the box holding every bone's box.
void ZBoneModifyBase_CalcCenSize(const ZBone* bones, const SBoneDefinition* defs, float* out, int count);
// Extent (min x, max x, min y, max y) of the projected bone boxes, made to contain 0, written to
// the scratchpad at kScratchpadShadowExtent. Entries naming a bone outside the tables are
// skipped; returns false if there were any.
bool ZBoneModifyBase_CalcShadowProjectPlane(const SShadowProjectContext* ctx);
// Each of the four points p becomes (p - position)·Mᵀ - offset.
void Shadow_Calc(float* points, const float* matPos, const float* offset);
