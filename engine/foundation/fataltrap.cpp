/*
 * Formats the message into a fixed buffer, cutting it at 511 characters, and flushes the open
 * output streams before aborting.
 */
#include "engine/foundation/fataltrap.h"

#include <SDL3/SDL_log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void ZFatalTrap(const char* fmt, ...)
{
    char line[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "fatal: %s", line);
    std::fflush(nullptr);
    std::abort();
}
