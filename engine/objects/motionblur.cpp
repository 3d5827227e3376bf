/*
 * Measures how far a body has moved since its previous draw. Draw finds its record through
 * GetObject, which also discards stale ones, turns the distance from the stored position into a
 * step count, then overwrites the record with the new transform. The first Draw on a fresh record
 * only fills it, as there is no earlier position to compare.
 */
#include "engine/objects/motionblur.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZMotionBlur, ZMotionBlur::kClass, "ZSTDOBJ")

namespace {

const bool s_bMotionBlurRegistered = ZRegisterGeomClass<ZMotionBlur>();

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZMotionBlur::Info = {nullptr, &ZSTDOBJ::Info, "ZMotionBlur"};

void ZMotionBlur::ClassInit()
{
    if (m_pBaseGeom)
        m_pBaseGeom->SetOwnerDraw(true);
}

ZMotionBlur::SRecord* ZMotionBlur::GetObject(uint64_t geom, uint32_t bone)
{
    const int32_t now = Now();
    uint32_t i = 0;
    while (i < m_lUsed) {
        SRecord& r = m_aRecords[i];
        // The last record fills the hole and i stays put, so the moved record is tested too. A
        // pointer from an earlier call may then name another body's record.
        if (now - r.m_lLastUsed > kStaleTicks) {
            r = m_aRecords[--m_lUsed];
            continue;
        }
        if (r.m_rGeom == geom && r.m_lBone == bone)
            return &r;
        ++i;
    }
    if (m_lUsed >= uint32_t(kRecords))
        return nullptr;
    SRecord& r = m_aRecords[m_lUsed++];
    std::memset(&r, 0, sizeof(r));
    r.m_rGeom = geom;
    r.m_lBone = bone;
    r.m_lLastUsed = now;
    r.m_bFresh = true;
    return &r;
}

void ZMotionBlur::Draw(void*, void* camera, const float* matrix, const float* position)
{
    m_iLastSteps = 0;
    if (!camera || !matrix || !position)
        return;
    SRecord* r = GetObject(GetRef(), 0);
    if (!r)
        return;
    r->m_lLastUsed = Now();
    if (!r->m_bFresh) {
        const float d[3] = {position[0] - r->m_vPosition[0], position[1] - r->m_vPosition[1],
                            position[2] - r->m_vPosition[2]};
        const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float steps = std::floor(distance / 4.0f);
        // The in-between transforms would be drawn here; the effect draws nothing.
        m_iLastSteps = steps >= 16.0f ? 16 : steps > 0.0f ? int(steps) : 0;
    }
    std::memcpy(r->m_aMatrix, matrix, sizeof(r->m_aMatrix));
    std::memcpy(r->m_vPosition, position, sizeof(r->m_vPosition));
    r->m_bFresh = false;
}
