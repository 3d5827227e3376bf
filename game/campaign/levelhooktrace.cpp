/*
 * Logs one line per level hook when its environment switch is on, and otherwise returns before
 * doing any other work.
 */
#include "game/campaign/levelhooktrace.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

void LevelHookTrace(int hook, const char* name, const ZGEOM* subject)
{
    if (!EnvSwitchOn("KELVANE_TRACE_LEVEL_HOOKS"))
        return;
    const unsigned frame = g_pSysInterface ? unsigned(g_pSysInterface->m_lFrameCount) : 0;
    const char* what = subject ? subject->GetName() : nullptr;
    // An empty object name also prints as "-".
    SDL_Log("level hook: frame %u %d %s %s", frame, hook, name ? name : "-", what && *what ? what : "-");
}
