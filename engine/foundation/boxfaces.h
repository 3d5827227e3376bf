// ZFastBoxColi: gathers the collision triangles that overlap an oriented box and keeps them,
// with an inverse edge matrix per triangle (and optionally edge normals), for repeated contact
// tests inside that box. The box is cached enlarged by a margin; a new request inside the
// cached box fetches nothing.
#pragma once

#include "engine/foundation/reftab.h"

#include <cstdint>

class ZBaseGeom;

// One face, written at the start of a face-table entry (the ref word and the extra words).
struct SFastBoxColiTri {
    REF m_Ref;             // the scene object owning the triangle
    float m_vNormal[3];    // (p2 - p0) x (p1 - p0), normalised
    float m_mInverse[9];   // inverse of the rows p1 - p0, p2 - p0, normal (row-major)
    float m_vP0[3];
    float m_vP1[3];        // edge data only, like the fields below
    float m_vP2[3];
    float m_vCorner[3];
    float m_vEdgeA[3];     // normal of edge p0-p1
    float m_vEdgeB[3];     // normal of edge p0-p2
};
static_assert(sizeof(SFastBoxColiTri) == 128, "a face is the ref word and fifteen extra words");

class ZFastBoxColi {
public:
    static constexpr unsigned kStripBufferSize = 204800;

    ZFastBoxColi(float margin, int stripMask);
    virtual ~ZFastBoxColi();
    ZFastBoxColi(const ZFastBoxColi&) = delete;
    ZFastBoxColi& operator=(const ZFastBoxColi&) = delete;

    void SetBox(const float (&centre)[3], const float (&matrix)[9], const float (&halfSize)[3], bool force);
    void Update();
    void GetFaces();
    void AddFace(const ZBaseGeom* record, const float* p0, const float* p1, const float* p2);

    // The face record of table entry i (storage order), or null.
    SFastBoxColiTri* GetFace(int i) const;

    REFTAB* m_pFaces;
    uint8_t m_bActive = 0;
    float m_vCenter[3] = {};
    float m_mMatrix[9];
    float m_vHalfSize[3] = {-1.0f, -1.0f, -1.0f};
    float m_fMargin;
    uint32_t m_lStripMask;
    uint8_t m_bEdgeData = 0;
    uint8_t m_bSkipMoving = 0;
    int32_t m_iFaceCount = 0;
};
