#include "host/mods/modscripts.h"

// Mods do not follow, answer or replace compiled scripts yet: every message goes through and
// every compiled script runs.
void PortModScriptsUnloaded() {}

void PortModScriptLoaded(ZEventBase* /*script*/, const char* /*className*/, const uint16_t* /*properties*/,
                         const uint8_t* /*recorded*/)
{
}

bool PortModScriptOnMessage(ZEventBase* /*script*/, unsigned short /*id*/, void* /*payload*/)
{
    return true;
}

bool PortModScriptUpdate(ZEventBase* /*script*/)
{
    return false;
}
