// The frame steps of the kvn namespaces not built yet: none of them keeps any state, so each
// step does nothing.
#include "host/mods/lua/luaframesteps.h"

void PortModHudShutdownGpu() {}
