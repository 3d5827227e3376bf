/*
 * Turns two messages into one switch for the geom the routine hangs on, choosing the call by the
 * geom's class.
 */
#include "game/objects/tk3lights.h"

#include "engine/objects/zenvlight.h"
#include "engine/objects/zlight.h"
#include "engine/scene/geom.h"

namespace {

const ZRoutineRegistration<CLightOnOff> s_OnOffRegistration("ZGEOM_LightOnOff", "LightOnOff", "ZGEOM", 32);

}  // namespace

ZMessageResolver CLightOnOff::m_msgActivate("Activate");
ZMessageResolver CLightOnOff::m_msgDeactivate("Deactivate");

int CLightOnOff::Command(unsigned short id, void* /*data*/)
{
    // Id 0 never matches, so a resolver whose own id is 0 cannot switch anything.
    const bool on = id != 0 && id == m_msgActivate.Id();
    if (!m_pGeom || (!on && (id == 0 || id != m_msgDeactivate.Id())))
        return 0;
    // The first matching class decides; a geom of neither class is activated or deactivated as a
    // whole.
    if (m_pGeom->IsA<ZENVIRONMENT>())
        static_cast<ZENVIRONMENT*>(m_pGeom)->ToggleColor(on);
    else if (m_pGeom->IsA<ZLIGHT>())
        on ? static_cast<ZLIGHT*>(m_pGeom)->Enable() : static_cast<ZLIGHT*>(m_pGeom)->Disable();
    else if (on)
        m_pGeom->MakeActive();
    else
        m_pGeom->MakeInactive();
    return 0;
}
