#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_stdinc.h>

// Mods cannot set surface lights yet, and the mod runtime keeps no per-scene state: no light is
// listed and a scene unload has nothing to tell.
void PortModReadSurfaceLights(SSurfaceLightsSDL* lights)
{
    SDL_zerop(lights);
}

void ModRuntimeSceneUnload() {}
