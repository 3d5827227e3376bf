#include "game/actors/hflow.h"

#include "engine/foundation/collide.h"
#include "engine/scene/classregistry.h"

#include <cmath>

KVN_GEOM_CLASS_DEFINE(ZHFlow, ZHFlow::kClass, "ZSTDOBJ")

namespace {

const bool s_bHFlowRegistered = ZRegisterGeomClass<ZHFlow>();

// The entry fraction of the segment into the sphere, or a negative value when it misses.
float EnterSphere(const float* start, const float* seg, const float* centre, float radius)
{
    const float d[3] = {start[0] - centre[0], start[1] - centre[1], start[2] - centre[2]};
    const float a = seg[0] * seg[0] + seg[1] * seg[1] + seg[2] * seg[2];
    const float b = 2.0f * (d[0] * seg[0] + d[1] * seg[1] + d[2] * seg[2]);
    const float c = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - radius * radius;
    if (a <= 0.0f)
        return c <= 0.0f ? 0.0f : -1.0f;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return -1.0f;
    const float t = (-b - std::sqrt(disc)) / (2.0f * a);
    return t < 0.0f ? (c <= 0.0f ? 0.0f : -1.0f) : t;
}

}  // namespace

void ZHFlow::AddPanicSource(const float* point, float radius)
{
    for (int k = 0; k < 3; ++k)
        m_vPanicPoint[k] = point[k];
    m_fPanicRadius = radius;
    ++m_nPanicSources;
}

bool ZHFlow::AddMember(const float* centre, float radius)
{
    if (m_nMembers >= kMaxMembers)
        return false;
    SMember& m = m_aMembers[m_nMembers++];
    for (int k = 0; k < 3; ++k)
        m.m_vCentre[k] = centre[k];
    m.m_fRadius = radius;
    return true;
}

bool ZHFlow::ChkLineColi(void* query, bool)
{
    auto* coli = static_cast<COLI*>(query);
    if (!coli)
        return false;
    float best = coli->m_fFraction;
    bool hit = false;
    for (int i = 0; i < m_nMembers; ++i) {
        const float t = EnterSphere(coli->m_vStart, coli->m_vSegment, m_aMembers[i].m_vCentre, m_aMembers[i].m_fRadius);
        if (t >= 0.0f && t <= best) {
            best = t;
            hit = true;
        }
    }
    if (!hit)
        return false;
    coli->m_fFraction = best;
    for (int k = 0; k < 3; ++k)
        coli->m_vHit[k] = coli->m_vStart[k] + best * coli->m_vSegment[k];
    coli->m_rGeom = GetRef();
    coli->m_uHitPart = 0;
    coli->m_iMaterial = 0;
    return true;
}
