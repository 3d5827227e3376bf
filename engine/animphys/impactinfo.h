// SExtendedImpactInfo: the answer record of line queries. The fraction is the largest fraction
// of the segment still of interest on entry and the hit's fraction on a hit: queries take only
// hits below it, so the nearest hit wins.
#pragma once

#include <cstdint>

class ZBaseGeom;
struct COLI;

struct SExtendedImpactInfo {
    float m_fFraction = 1.0f;
    float m_vHit[3] = {};            // hit point
    ZBaseGeom* m_pRecord = nullptr;  // the record hit
    float m_Triangle[9] = {};        // the triangle hit, in the hit record's space
    uint32_t m_lTriangle = 0;        // index of the triangle hit in its strip
    uint32_t m_lPart = 0;            // bone part number of a boned body, 0 none
    uint32_t m_lPrim = 0;            // primitive number of the record hit
    uint32_t m_lStripId[2] = {};     // strip id: (triangle << 16) | 3, and the prim
    uint32_t m_lMaterial = 0;        // material descriptor of the surface hit
};

// Hands a hit to a line query: point, fraction, the ref of the record hit, strip and triangle.
void CopyImpactToColi(COLI* query, const SExtendedImpactInfo& hit);
