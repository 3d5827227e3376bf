#include "game/player/tesker3.h"

#include "engine/events/actioncontroller.h"
#include "engine/scene/classregistry.h"
#include "game/player/tk3camera.h"

KVN_GEOM_CLASS_DEFINE(ZTesker3, ZTesker3::kClass, "ZPlayer")

namespace {

const bool s_bTesker3Registered = ZRegisterGeomClass<ZTesker3>();

}  // namespace

void ZTesker3::ClassInit2()
{
    ZPlayer::ClassInit2();
    if (ZActionController* controller = ZActionController::GetCurrentController(true))
        controller->AddEvaluator(GetRef());
}

bool ZTesker3::CanOperateObject(ZAction* action)
{
    return action != nullptr;
}

bool ZTesker3::IsInScopeMode()
{
    if (!m_pCameraController)
        return false;
    const int mode = m_pCameraController->GetCameraMode();
    return mode == kCameraModeScope || mode == kCameraModeBinoculars;
}
