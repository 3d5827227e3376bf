#include "game/player/tk3camera.h"

#include "engine/scene/geom.h"

void ZTK3Camera::GetFocalPos(float* out)
{
    GetCameraPosition(out);
}

void ZTK3Camera::GetFocalOffset(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
}

void ZTK3Camera::GetCameraPosition(float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    if (m_pGeom)
        m_pGeom->GetWorldPosition(out);
}

void ZTK3Camera::PushCameraMode(int mode)
{
    if (m_nModes < kMaxModes)
        m_aModes[m_nModes++] = mode;
}

void ZTK3Camera::PopCameraMode(int mode)
{
    if (m_nModes == 0)
        return;
    if (mode == 0) {
        --m_nModes;
        return;
    }
    for (int i = m_nModes - 1; i >= 0; --i) {
        if (m_aModes[i] == mode) {
            for (int j = i; j + 1 < m_nModes; ++j)
                m_aModes[j] = m_aModes[j + 1];
            --m_nModes;
            return;
        }
    }
}
