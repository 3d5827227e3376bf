/*
 * Maps a point to texture coordinates through two linear weights. CalcST fixes the projection and
 * coefficients for one triangle and must run before CalcUV, which only evaluates them.
 */
#include "engine/foundation/texproj.h"

#include <cmath>

void ZUVProject::CalcST(const float* a, const float* b, const float* c, const float* normal, const float* uv)
{
    float nx = std::fabs(normal[0]), ny = std::fabs(normal[1]), nz = std::fabs(normal[2]);
    // Ties go to z first, then y.
    if (nz >= std::fmax(nx, ny)) {
        m_uAxisI = 0;
        m_uAxisJ = 1;
    } else if (ny >= nx) {
        m_uAxisI = 0;
        m_uAxisJ = 2;
    } else {
        m_uAxisI = 1;
        m_uAxisJ = 2;
    }
    const uint32_t i = m_uAxisI, j = m_uAxisJ;
    // Twice the signed projected area; its sign cancels in the weights, so either winding works.
    float e = c[i] * (a[j] - b[j]) + a[i] * (b[j] - c[j]) + b[i] * (c[j] - a[j]);
    // A projected area near zero gets a huge finite factor instead of a division by nearly zero.
    m_fInvDet = (std::fabs(e) < 0.00012207031f) ? 1e38f : 1.0f / e;
    // For a = (0,0), b = (1,0), c = (0,1) the weights reduce to s = p[i] and t = p[j].
    m_fK1 = c[j] - a[j];
    m_fK2 = a[i] - c[i];
    m_fK3 = c[i] * a[j] - a[i] * c[j];
    m_fK4 = a[j] - b[j];
    m_fK5 = b[i] - a[i];
    m_fK6 = a[i] * b[j] - b[i] * a[j];
    m_vOrigin[0] = uv[2];
    m_vOrigin[1] = uv[3];
    m_vDirS[0] = uv[0] - uv[2];
    m_vDirS[1] = uv[1] - uv[3];
    m_vDirT[0] = uv[4] - uv[2];
    m_vDirT[1] = uv[5] - uv[3];
}

void ZUVProject::CalcUV(float* out, const float* p) const
{
    float s = m_fInvDet * (m_fK3 + p[m_uAxisI] * m_fK1 + p[m_uAxisJ] * m_fK2);
    float t = m_fInvDet * (m_fK6 + p[m_uAxisI] * m_fK4 + p[m_uAxisJ] * m_fK5);
    out[0] = m_vOrigin[0] + s * m_vDirS[0] + t * m_vDirT[0];
    out[1] = m_vOrigin[1] + s * m_vDirS[1] + t * m_vDirT[1];
}
