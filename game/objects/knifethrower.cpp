#include "game/objects/knifethrower.h"

namespace {

const ZRoutineRegistration<ZKnifeThrower> s_KnifeThrowerRegistration("ZGEOM_KnifeThrower", "KnifeThrower", "ZGEOM", 0);

}  // namespace
