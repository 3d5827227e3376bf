/*
 * Registers the guide class with the scene's geom classes during static initialization and sets up
 * guides of the window type.
 */
#include "game/player/tk3teskermovementguide.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTK3TeskerMovementGuide, ZTK3TeskerMovementGuide::kClass, "ZSTDOBJ")

namespace {

const bool s_bMovementGuideRegistered = ZRegisterGeomClass<ZTK3TeskerMovementGuide>();

}  // namespace

void ZTK3TeskerMovementGuide::Initialize()
{
    if (m_eGuideType == eWindow)
        InitializeClimbWindowGuide();
}
