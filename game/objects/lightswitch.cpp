#include "game/objects/lightswitch.h"

#include "engine/scene/geom.h"

namespace {

const ZRoutineRegistration<ZLightSwitch> s_Registration("ZGEOM_LightSwitch", "LightSwitch", "ZGEOM", 32);
const ZRoutineRegistration<ZAffectedByLightSwitch> s_LampRegistration("ZGEOM_AffectedByLightSwitch",
                                                                      "AffectedByLightSwitch", "ZGEOM", 0);

}  // namespace

void ZLightSwitch::CheckIfAllBroken()
{
    ZLightSwitch* at = this;
    // A chain of masters is finite in scene data, but a loop must not hang the game.
    for (int depth = 0; at->m_pMasterSwitch && depth < 64; ++depth) {
        ZEventBase* master = at->m_pMasterSwitch->FindEvent("LightSwitch");
        if (!master || master == at)
            break;
        at = static_cast<ZLightSwitch*>(master);
    }
    for (int i = at->m_Lights.Count() - 1; i >= 0; --i) {
        const auto ref = at->m_Lights.GetRefNr(i);
        ZGEOM* lamp = ZGEOM::RefToPtr(ref);
        if (!lamp || !lamp->FindEvent("AffectedByLightSwitch"))
            at->m_Lights.Remove(ref);
    }
    if (at->m_Lights.Count() > 0 || !at->m_bOn)
        return;
    if (at->m_bMainPower)
        at->m_bOn = false;
    at->m_bAllBroken = true;
}
