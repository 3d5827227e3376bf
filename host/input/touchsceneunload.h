// The touch controls' per-scene state as the renderer's scene push and pop see it.
#pragma once

// Forgets a pending menu click without releasing it.
void TouchControlsSceneUnload();
