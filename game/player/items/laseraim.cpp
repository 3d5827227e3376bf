// ZLaserAim: registration, the frame's aim lines and hit points, and the dots' size.
#include "game/player/items/laseraim.h"

#include "engine/scene/classregistry.h"

#include <algorithm>

KVN_GEOM_CLASS_DEFINE(ZLaserAim, ZLaserAim::kClass, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZLaserAim>();

}  // namespace

void ZLaserAim::AddAim(const float start[3], const float end[3])
{
    if (m_lAims < 0 || m_lAims >= kMaxAims)
        return;
    for (int k = 0; k < 3; ++k) {
        m_avAimStart[m_lAims][k] = start[k];
        m_avAimEnd[m_lAims][k] = end[k];
    }
    ++m_lAims;
}

bool ZLaserAim::GetAimPos(float out[3], int i) const
{
    if (i < 0 || i >= kMaxAims || m_avHits[i][0] >= kNoHit)
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = m_avHits[i][k];
    return true;
}

void ZLaserAim::ResetHits()
{
    for (auto& hit : m_avHits)
        hit[0] = hit[1] = hit[2] = kNoHit;
}

float ZLaserAim::DotHalfSize(float depth, bool worldUnits)
{
    const float s = std::min(1.0f, depth / 2000.0f);
    return worldUnits ? 12.0f * s + 3.0f : 4.5f - 3.2f * s;
}
