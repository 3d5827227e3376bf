#include "game/player/cameras/tk3overlaycamera.h"

#include "engine/foundation/zmathmatrix.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kOverlayEpsilon = 1.0f / 8192.0f;

}  // namespace

void ZTK3OverlayCameraClass::ActivateOverlay(int type, bool useCenter)
{
    m_fKickBack = 0.0f;
    m_fDistance = -495.0f;
    m_eCurrentType = type;
    if (type == eSniper && !useCenter) {
        m_bEaseInRunning = true;
        m_fEaseIn = 0.0f;
    } else {
        m_bEaseInRunning = false;
        m_fEaseIn = type == eSniper ? kEaseInEnd : 0.0f;
    }
}

void ZTK3OverlayCameraClass::BumpDistanceToOverlay(float x)
{
    m_fKickBack = x < kOverlayEpsilon ? 200.0f : x;
}

void ZTK3OverlayCameraClass::StepOffsets(float step)
{
    if (m_bEaseInRunning) {
        m_fEaseIn = std::min(m_fEaseIn + kEaseInRate * step, kEaseInEnd);
        if (m_fEaseIn >= kEaseInEnd)
            m_bEaseInRunning = false;
    }
    if (m_fKickBack < kOverlayEpsilon)
        m_fKickBack = 0.0f;
    else
        m_fKickBack = std::max(0.0f, m_fKickBack - kKickBackRate * step);
}

bool OverlayRotateMatrix(const float* c, float* out)
{
    // The engine's matrices keep their rows z, y, x.
    const float* x = c + 6;
    const float* y = c + 3;
    if (!(std::fabs(y[1]) > kOverlayEpsilon))
        return false;
    const float d[3] = {-x[0] * y[1], x[2] / y[1], 0.0f};
    if (!std::isfinite(d[0]) || !std::isfinite(d[1]) || (d[0] == 0.0f && d[1] == 0.0f))
        return false;
    const float up[3] = {0.0f, 0.0f, 1.0f};
    createmat(out, d, up);
    return true;
}
