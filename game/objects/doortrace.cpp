/*
 * Writes door state changes and user messages to the log, one line each, stamped with the frame
 * count. Both functions test the environment switch before doing anything else, so callers need no
 * test of their own.
 */
#include "game/objects/doortrace.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

namespace {

const char* StateName(EDoorState state)
{
    switch (state) {
    case DS_OPEN: return "open";
    case DS_CLOSED: return "closed";
    case DS_OPENING: return "opening";
    case DS_CLOSING: return "closing";
    case DS_WAITCLOSE: return "waitclose";
    case DS_SHOTBOUNCE: return "shotbounce";
    }
    // Reached only by a value outside the enum, so a bad state still gives a readable line.
    return "?";
}

}  // namespace

void DoorTrace(const ZGEOM* door, EDoorState state)
{
    if (!EnvSwitchOn("KELVANE_TRACE_DOORS"))
        return;
    // Without a system interface the frame is logged as 0.
    const unsigned frame = g_pSysInterface ? unsigned(g_pSysInterface->m_lFrameCount) : 0;
    const char* name = door ? door->GetName() : nullptr;
    SDL_Log("door: frame %u %s %s", frame, name && *name ? name : "-", StateName(state));
}

void DoorUserTrace(const ZGEOM* user, const char* what, float remaining, float moveSpeed, float speed)
{
    if (!EnvSwitchOn("KELVANE_TRACE_DOORS"))
        return;
    const unsigned frame = g_pSysInterface ? unsigned(g_pSysInterface->m_lFrameCount) : 0;
    // A null user, a null name and an empty name all end up as "-", which keeps the words of the
    // line in their places.
    const char* name = user ? user->GetName() : nullptr;
    SDL_Log("door: frame %u %s %s remaining %.1f movespeed %.1f speed %.1f", frame, name && *name ? name : "-",
            what ? what : "-", double(remaining), double(moveSpeed), double(speed));
}
