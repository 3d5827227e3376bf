// The launcher-and-game session loop and the engine run with its restart point.
#pragma once

// Runs sessions until the user quits (0) or an error was logged (1). With `skipLauncher` the
// first session starts without showing the launcher.
int SessionLoop(bool skipLauncher);
