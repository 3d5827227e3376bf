#include "host/mods/modruntime.h"

// There is no Lua runtime yet: these hooks do nothing and mods never scale the game time.

void ModRuntimeInit() {}

void ModRuntimeShutdown() {}

void ModRuntimeFrame() {}

void ModRuntimeReload() {}

float PortModTimeScale()
{
    return 1.0f;
}
