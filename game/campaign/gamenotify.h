// Notices the engine gives the game.
#pragma once

// The game's first frame after a load or a movie runs. The game takes no action on it yet.
void EngineNotifyGameFirstFrameUpdate();
