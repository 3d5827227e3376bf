// ZTK3SegmentedLineColi: one quarter of the line per update against the world.
#include "game/player/items/tk3segmentedlinecoli.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSegments = 4;
constexpr unsigned kWorldMask = 2;

}  // namespace

// Stores the hit point, geom, normal and distance from the line's start, then rewinds to the first
// segment so that the next update searches again from the start.
void ZTK3SegmentedLineColi::TakeHit(const COLI& coli)
{
    for (int k = 0; k < 3; ++k)
        m_vHit[k] = coli.m_vHit[k];
    m_rHit = static_cast<REF>(coli.m_rGeom);
    const float* t = coli.m_Triangle;
    const float a[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
    const float b[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
    // Cross product of two triangle edges: (1,0,0) and (0,1,0) give (0,0,1). Swapping the edges
    // would flip the normal.
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const float len = vlen(n);
    // A degenerate triangle has no normal: the last one stays.
    if (len > 0.0f && std::isfinite(len)) {
        for (int k = 0; k < 3; ++k)
            n[k] /= len;
        if (ZGEOM* geom = ZGEOM::RefToPtr(m_rHit))
            geom->GetRootVect(n);
        for (int k = 0; k < 3; ++k)
            m_vNormal[k] = n[k];
    }
    m_lSegment = 0;
    if (m_bAlternate) {
        m_bFlagA = 0;
        m_bFlagB = 1;
    }
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = m_vHit[k] - m_vStart[k];
    m_fHitDistance = vlen(d);
}

// Puts the reported point at the last hit distance along the present line, so it follows when
// start or end move. A line of no length gives its start.
void ZTK3SegmentedLineColi::AtDistance()
{
    float dir[3];
    for (int k = 0; k < 3; ++k)
        dir[k] = m_vEnd[k] - m_vStart[k];
    const float len = vlen(dir);
    for (int k = 0; k < 3; ++k)
        m_vHit[k] = m_vStart[k] + (len > 0.0f ? dir[k] / len : 0.0f) * m_fHitDistance;
}

void ZTK3SegmentedLineColi::Update()
{
    m_fMaxLength = std::min(m_fMaxLength, kMaxLength);
    if (m_lSegment < 0 || m_lSegment >= kSegments)
        m_lSegment = 0;
    float segment[3];
    for (int k = 0; k < 3; ++k)
        segment[k] = m_vEnd[k] - m_vStart[k];
    const float len = vlen(segment);
    // Steps are a quarter of the maximum length, not of the distance between the ends. With 4000
    // and ends 2000 apart the scale is 0.5, so each step is 1000 units.
    const float scale = len > 0.0f ? m_fMaxLength / kSegments / len : 0.0f;
    COLI coli;
    for (int k = 0; k < 3; ++k) {
        segment[k] *= scale;
        coli.m_vStart[k] = m_vStart[k] + segment[k] * float(m_lSegment);
        coli.m_vSegment[k] = segment[k];
    }
    // Kept because a miss may advance or wrap m_lSegment before the end-of-line test below needs
    // it.
    const int tested = m_lSegment;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (root && root->ChkLineColi(&coli, 0, kWorldMask, -1, m_bFlagA != 0, m_bFlagB != 0)) {
        TakeHit(coli);
    } else {
        // When alternating, a segment is left only after a miss with flag A set, so it takes two
        // misses, one for each flag setting. An earlier hit is forgotten only when the last
        // segment wraps, which stops it flickering while nearer segments miss.
        if (m_bFlagA || !m_bAlternate) {
            if (++m_lSegment >= kSegments) {
                m_lSegment = 0;
                m_rHit = 0;
            }
        }
        AtDistance();
        if (m_bAlternate) {
            m_bFlagA = !m_bFlagA;
            m_bFlagB = !m_bFlagB;
        }
    }
    if (m_rHit) {
        m_rLastHit = m_rHit;
    } else if (tested == kSegments - 1) {
        // Nothing was hit up to the last segment, so the line's own end and full length are
        // reported.
        for (int k = 0; k < 3; ++k) {
            m_vHit[k] = m_vEnd[k];
            segment[k] = m_vEnd[k] - m_vStart[k];
        }
        m_fHitDistance = vlen(segment);
        m_rLastHit = 0;
    } else {
        AtDistance();
    }
    if (g_pSysInterface)
        m_UpdateTime = g_pSysInterface->m_FrameTime;
}
