// The level control's record of the last ground probe a character reported: the triangle under
// it in the world and that triangle's normal, which a wheel-chair lock turns its chair to.
#include "game/campaign/tk3levelcontrol.h"

#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"

#include <cmath>
#include <cstring>

void ZTK3LevelControl::SetShootIntoGroundData(const SExtendedImpactInfo* impact)
{
    if (!impact || !impact->m_pRecord)
        return;
    for (int k = 0; k < 3; ++k) {
        std::memcpy(m_aGroundProbe[k], impact->m_Triangle + 3 * k, sizeof m_aGroundProbe[k]);
        impact->m_pRecord->GetRootPoint(m_aGroundProbe[k]);
    }
    float a[3], b[3], n[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = m_aGroundProbe[2][i] - m_aGroundProbe[0][i];
        b[i] = m_aGroundProbe[1][i] - m_aGroundProbe[0][i];
    }
    vcross(n, a, b);
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area has no direction: the normal before stays (no division by 0).
    if (length > 0.0f)
        for (int i = 0; i < 3; ++i)
            m_aGroundProbe[3][i] = n[i] / length;
}

void ZTK3LevelControl::GetShootIntoGroundData(float* p0, float* p1, float* p2, float* normal) const
{
    float* out[4] = {p0, p1, p2, normal};
    for (int k = 0; k < 4; ++k)
        if (out[k])
            std::memcpy(out[k], m_aGroundProbe[k], sizeof m_aGroundProbe[k]);
}
