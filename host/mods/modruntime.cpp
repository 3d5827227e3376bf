#include "host/mods/modruntime.h"

#include "host/gpu/highlight.h"

// There is no Lua runtime yet: mods never scale the game time, and the silhouette highlights
// they would set each frame are only cleared.

void ModRuntimeInit() {}

void ModRuntimeShutdown()
{
    HighlightClear();
}

void ModRuntimeFrame()
{
    HighlightClear();
}

void ModRuntimeReload() {}

float PortModTimeScale()
{
    return 1.0f;
}
