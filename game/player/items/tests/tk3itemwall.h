// A collision module for item tests: at most one wall, the plane where coordinate m_iAxis is
// m_fWall, carried by m_pRecord with the hit triangle m_Triangle. Each line test is recorded
// (start, segment, mask and the two flags).
#pragma once

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"

#include <algorithm>
#include <vector>

namespace kvntest {

class SItemWall : public ZCollisionBase {
public:
    struct STest {
        float m_vStart[3], m_vDir[3];
        unsigned m_uMask;
        bool m_bA, m_bB;
    };
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask,
                     bool a, bool b) override
    {
        m_Tests.push_back({{start[0], start[1], start[2]}, {dir[0], dir[1], dir[2]}, mask, a, b});
        const float d = dir[m_iAxis];
        if (!m_bWall || d == 0.0f)
            return 0;
        const float t = (m_fWall - start[m_iAxis]) / d;
        if (t < 0.0f || t > 1.0f || t >= hit.m_fFraction)
            return 0;
        hit.m_fFraction = t;
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + t * dir[k];
        hit.m_pRecord = m_pRecord;
        std::copy(m_Triangle, m_Triangle + 9, hit.m_Triangle);
        return 1;
    }
    std::vector<STest> m_Tests;
    bool m_bWall = false;
    int m_iAxis = 0;
    float m_fWall = 0.0f;
    ZBaseGeom* m_pRecord = nullptr;
    // Second minus first is +z, third minus first +y: the normal (z × y) is -x.
    float m_Triangle[9] = {0, 0, 0, 0, 0, 1, 0, 1, 0};
};

// Installs a wall collision for the life of the object.
class SItemWallScope {
public:
    SItemWallScope() : m_pPrev(ZCollisionBase::s_pCollisionBase) { ZCollisionBase::s_pCollisionBase = &m_Wall; }
    ~SItemWallScope() { ZCollisionBase::s_pCollisionBase = m_pPrev; }
    SItemWallScope(const SItemWallScope&) = delete;
    SItemWallScope& operator=(const SItemWallScope&) = delete;
    SItemWall m_Wall;

private:
    ZCollisionBase* m_pPrev;
};

}  // namespace kvntest
