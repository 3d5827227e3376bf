#include "game/objects/explosioncontroller.h"

#include "engine/scene/messageresolver.h"

namespace {

const ZRoutineRegistration<CExplosionController> s_Registration("ZGEOM_ExplosionController", "ExplosionController",
                                                                "ZGEOM", ZEventBase::kCommand);

ZMessageResolver s_msgProjectileHit("ProjectileHit");

}  // namespace

int CExplosionController::Command(unsigned short id, void* data)
{
    if (id != 0 && id == s_msgProjectileHit.Id() && data)
        ++m_nProjectileHits;
    return 0;
}
