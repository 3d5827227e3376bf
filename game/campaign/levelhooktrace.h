// The level-control hook trace: with KELVANE_TRACE_LEVEL_HOOKS set, every hook of the player's
// doings that the game's level control is told of is one line with the frame, the hook's number
// and name and the object it names ("-" for none), as the level control receives it.
#pragma once

class ZGEOM;

void LevelHookTrace(int hook, const char* name, const ZGEOM* subject);
