#include "engine/objects/zcamera.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZCAMERA, ZCAMERA::kClass, "ZGEOM")

namespace {

// The camera's preview routine: attached to a scene's default camera; it does not steer the
// camera yet.
class ZCameraPreviewCamera : public ZBaseConRout {};

const bool s_bRegistered = ZRegisterGeomClass<ZCAMERA>();
const ZRoutineRegistration<ZCameraPreviewCamera> s_Preview("ZCAMERA_PreviewCamera", "PreviewCamera", "ZCAMERA", 0);

}  // namespace

void ZCAMERA::GetViewport(float* out) const
{
    std::memcpy(out, m_aViewport, sizeof(m_aViewport));
}

void ZCAMERA::Init(ZRender* render)
{
    if (!render)
        return;
    m_afScreenSize[0] = float(render->GetSizeX());
    m_afScreenSize[1] = float(render->GetSizeY());
}

ZROOM* ZCAMERA::CurrentRoom() const
{
    if (m_pCurrentRoom)
        return m_pCurrentRoom;
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

void ZCAMERA::FindCurrentRoom(ZROOM** rooms, unsigned count)
{
    if (!rooms || count == 0)
        return;
    if (count == 1) {
        m_pCurrentRoom = rooms[0];
        return;
    }
    auto among = [&](const ZROOM* room) {
        for (unsigned i = 0; room && i < count; ++i) {
            if (rooms[i] == room)
                return true;
        }
        return false;
    };
    if (among(m_pCurrentRoomHint))
        m_pCurrentRoom = m_pCurrentRoomHint;
    else if (!among(m_pCurrentRoom))
        m_pCurrentRoom = rooms[0];
}

void ZCAMERA::SetFOV(float degrees)
{
    const float radians = degrees * 0.01745329f;
    if (radians != m_fFov) {
        m_fFov = radians;
        m_lFlags |= kChanged;
    }
}

float ZCAMERA::GetFOV() const
{
    return m_fFov * 57.295784f;
}

void ZCAMERA::SetActive(bool on)
{
    if (IsActive() == on)
        return;
    if (g_pSysInterface && g_pSysInterface->m_pRenderList)
        g_pSysInterface->m_pRenderList->ForceAllLeave();
    if (on)
        m_lFlags |= kActive;
    else
        m_lFlags &= ~uint32_t(kActive);
}

void ZCAMERA::ActivateCam()
{
    SetActive(true);
}

void ZCAMERA::DeactivateCam()
{
    SetActive(false);
}

void ZCAMERA::AddAlwaysDrawGeom(ZGEOM* geom)
{
    if (!geom)
        return;
    for (unsigned i = 0; i < m_nAlwaysDraw; ++i) {
        if (m_apAlwaysDraw[i] == geom)
            return;
    }
    if (m_nAlwaysDraw >= kMaxAlwaysDraw)
        ZFatalTrap("camera: a third always-drawn geom");
    m_apAlwaysDraw[m_nAlwaysDraw++] = geom;
}

bool ZCAMERA::RemoveAlwaysDrawGeom(ZGEOM* geom)
{
    for (unsigned i = 0; i < m_nAlwaysDraw; ++i) {
        if (m_apAlwaysDraw[i] == geom) {
            m_apAlwaysDraw[i] = m_apAlwaysDraw[--m_nAlwaysDraw];
            m_apAlwaysDraw[m_nAlwaysDraw] = nullptr;
            return true;
        }
    }
    return false;
}
