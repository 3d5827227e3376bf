// The one mutex of the PC data hub, guarding its cache; created by PcDataStart or on first use.
#pragma once

#include <SDL3/SDL_mutex.h>

SDL_Mutex* PcDataLock();
