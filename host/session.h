// The launcher-and-game session loop, the engine run with its restart point, and the teardown
// of a game session.
#pragma once

// Runs sessions until the user quits (0) or an error was logged (1); always ends with SDL_Quit.
// With `skipLauncher` the first session starts without showing the launcher.
int SessionLoop(bool skipLauncher);
// One engine run from scratch: components, file and system objects, then the main loop.
void Run();
// Runs the engine, and again after every restart, until a run ends without one.
void RunGame();
// Tears a finished game session down completely.
void EndGameSession();
// The next quit ends the session and shows the launcher again.
void LauncherRequestReturn();
// The scene of the engine run could not be loaded (the scene database has logged why): the run
// ends, and the session returns to the launcher, or ends the program with exit code 1 when it
// was started without the launcher.
// `scene` and `reason` (either may be empty) make the text the launcher then shows.
void SessionSceneLoadFailed(const char* scene = "", const char* reason = "");
// Why the last game run ended on a scene that did not load ("" when it did not): the launcher's
// QUICK PLAY screen shows it.
const char* SessionLastFailure();
// Forgets that text (at the start of a session that follows a good run).
void SessionForgetFailure();
// The scene was unloaded with no scene to follow (a mission completed outside a campaign): the
// run ends, and the session returns to the launcher, or ends the program with exit code 0 when
// it was started without the launcher.
void SessionNoSceneFollows();
// Reads the console system file's product code and clears g_bSLUSBuild.
int ReadPS2SystemFile();

extern bool g_bSLUSBuild;
