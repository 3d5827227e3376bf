#include "engine/objects/zcamera.h"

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
