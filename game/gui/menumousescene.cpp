#include "game/gui/menumousescene.h"

// The menus take no mouse input yet, so there is no state to reset.
void MenuMouseSceneUnload() {}
