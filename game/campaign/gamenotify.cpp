/*
 * Takes the engine's first-frame notice and does nothing with it.
 */
#include "game/campaign/gamenotify.h"

void EngineNotifyGameFirstFrameUpdate() {}
