// The engine's restart: a scene change that needs an unload discards everything the engine built
// for the old scene, resets the engine memory and runs the engine again from its restart point
// with the next scene, keeping only a few values.
//
// The return to the restart point is an ordinary return: NukeAndRestart records the restart and
// returns; its caller and every frame up to the main loop return at once without further work,
// the main loop ends its run, and RunGame (session.cpp) saves the carried values and builds the
// new run. So no destructor is skipped.
#pragma once

// A restart is under way: from NukeAndRestart until the new run is built.
extern bool g_bInNukeAndRestart;

// Values carried over a restart (texts cut to 63 characters).
extern char AfterNukeStartScene[64];
extern char RemProjectPath[64];
extern char RemConfigFile[64];
extern char RemLocaleFile[64];
extern char RemStreamFile[64];
extern float RemProgressBar[4];
extern int iRemHeroControlMode;

// Asks for a restart with the next scene; see above for how the caller continues.
void NukeAndRestart(const char* nextScene);
// The next scene of the restart under way.
const char* EngineRestartScene();
// True when the current run must end for a restart.
bool EngineRestartPending();
// Saves the carried values and destroys the old run's system object.
void BackupValues(const char* nextScene);
// Builds the new run and runs its main loop.
void RestoreAndRestart(const char* nextScene);

// Clean-up shared with the end of a session.
void DestroyScriptInterfaces();
void EngineStaticNukes();
