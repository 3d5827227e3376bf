// The mods' Lua runtime as the session loop and the main loop see it.
#pragma once

// Creates the runtime for a game session and fires its init event.
void ModRuntimeInit();
// Fires the shutdown event and removes the runtime.
void ModRuntimeShutdown();
// The runtime's per-frame step.
void ModRuntimeFrame();
// Hot reload of all mods.
void ModRuntimeReload();
// The game time scale set by mods, 1 when unset.
float PortModTimeScale();
