// ZSysInterfaceSDL: the desktop system object, the one subclass of ZSysInterface the program
// makes. It owns the engine run's main loop: it pumps SDL's events, runs the one-time start-up
// pass that reads the engine options and creates the render module, the scene database and the
// sound module, and then drives one engine frame per pass. Its clock operations are in
// sysclocksdl.cpp, built on frametiming.h.
#pragma once

#include <cstdint>

// Stores the command line's EngineOption=Value arguments for the option parsing.
void SetHostOptions(int count, const char* const* list);
extern int32_t s_lHostOptions;
extern const char* const* s_ppHostOptions;
