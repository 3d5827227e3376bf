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
