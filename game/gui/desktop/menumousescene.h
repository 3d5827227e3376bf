// The menu mouse state as the renderer's scene push and pop see it.
#pragma once

// Resets the menu mouse state (pressed windows, wheel, text input) when a scene is pushed or
// popped.
void MenuMouseSceneUnload();
