#include "game/player/tesker3.h"

#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/zgroup.h"
#include "game/player/tk3camera.h"

KVN_GEOM_CLASS_DEFINE(ZTesker3, ZTesker3::kClass, "ZPlayer")

namespace {

const bool s_bTesker3Registered = ZRegisterGeomClass<ZTesker3>();

}  // namespace

ZTesker3::~ZTesker3()
{
    // The visibility service keeps the body itself: its record goes with it, wherever it stands.
    if (m_nSeeableId != ZCheckVisible::kNoId && ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->RemoveSeeable(m_nSeeableId);
    m_nSeeableId = ZCheckVisible::kNoId;
}

void ZTesker3::ClassInit()
{
    const unsigned long self = GetRef();
    ZPlayer::ClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    ZGEOM* parent = ParentGroup();
    ZGEOM* grandparent = parent ? parent->ParentGroup() : nullptr;
    if (!grandparent || !grandparent->IsA<ZGROUP>())
        return;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(grandparent)->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (geom && geom->IsA<ZGROUP>() && geom->GetName() && AsciiStrICmp(geom->GetName(), "TeskerTemplate") == 0) {
            m_pCurrentOutfit = m_pDefaultOutfit = geom;
            break;
        }
    }
}

void ZTesker3::ClassInit2()
{
    ZPlayer::ClassInit2();
    if (ZActionController* controller = ZActionController::GetCurrentController(true))
        controller->AddEvaluator(GetRef());
}

void ZTesker3::PostClassInit()
{
    const unsigned long self = GetRef();
    ZPlayer::PostClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // Seers see the player from now on (a player hidden in a closet would not be: no closets yet).
    if (ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible)
        visibility->AddSeeableActor(this, ZCheckVisible::kPlayer);
}

bool ZTesker3::CanOperateObject(ZAction* action)
{
    if (!action)
        return false;
    // Looking through a scope or binoculars only doors and elevator buttons can be worked.
    if (IsInScopeMode())
        return action->m_eType == AT_OPERATEDOOR || action->m_eType == AT_ELEVATORBUTTON;
    return true;
}

bool ZTesker3::IsInScopeMode()
{
    if (!m_pCameraController)
        return false;
    const int mode = m_pCameraController->GetCameraMode();
    return mode == kCameraModeScope || mode == kCameraModeBinoculars;
}
