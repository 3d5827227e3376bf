// The touch controls' per-scene state as the renderer's scene pop sees it.
#pragma once

// Forgets the touch controls' pressed menu tap and their window list.
void TouchControlsSceneUnload();
