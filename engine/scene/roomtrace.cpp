/*
 * Logs a room change as one line, and does no other work unless the environment switch is on.
 * NameOf makes null geoms and null or empty names alike printable for the %s fields.
 */
#include "engine/scene/roomtrace.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

namespace {

const char* NameOf(const ZGEOM* geom)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name && *name ? name : "-";
}

}  // namespace

void RoomTrace(const ZGEOM* geom, const ZGEOM* from, const ZGEOM* to)
{
    if (!EnvSwitchOn("KELVANE_TRACE_ROOMS"))
        return;
    const unsigned frame = g_pSysInterface ? unsigned(g_pSysInterface->m_lFrameCount) : 0;
    SDL_Log("room: frame %u %s %s -> %s", frame, NameOf(geom), NameOf(from), NameOf(to));
}
