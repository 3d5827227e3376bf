/*
 * Turns a sender, a receiver and a message id into one log line, looking the id up first in the
 * scene database's table and then among the script messages, and falling back to the bare number.
 */
#include "engine/scene/messagetrace.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptmessages.h"

#include <SDL3/SDL_log.h>

namespace {

const char* NameOf(const ZGEOM* geom)
{
    const char* name = geom ? geom->GetName() : nullptr;
    return name && *name ? name : "-";
}

}  // namespace

void MessageTrace(const ZGEOM* sender, const ZGEOM* receiver, unsigned short id)
{
    if (!EnvSwitchOn("KELVANE_TRACE_MESSAGES"))
        return;
    const unsigned frame = g_pSysInterface ? unsigned(g_pSysInterface->m_lFrameCount) : 0;
    // GetZMsgName answers null for id 0 or an unused slot and an empty string for an id past the
    // table, so both have to be tested below.
    const char* name = g_pEngineData ? g_pEngineData->GetZMsgName(id) : nullptr;
    // The scripts' messages keep their fixed ids outside the scene's table.
    if ((!name || !*name) && id >= kScriptMsgFirst && id - kScriptMsgFirst < g_lScriptMessageCount)
        name = Uniques[id - kScriptMsgFirst];
    if (name && *name)
        SDL_Log("message: frame %u %s -> %s %s", frame, NameOf(sender), NameOf(receiver), name);
    else
        SDL_Log("message: frame %u %s -> %s %u", frame, NameOf(sender), NameOf(receiver), unsigned(id));
}
