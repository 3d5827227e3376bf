/*
 * Walks a name one component at a time and refuses it at the first "." or "..": "disc:a/../b"
 * fails, while "a//b" and "..." pass, and null fails.
 */
#include "host/pathguard.h"

#include <SDL3/SDL_stdinc.h>

bool PathStaysInside(const char* name)
{
    if (!name)
        return false;
    if (const char* colon = SDL_strchr(name, ':'))
        name = colon + 1;
    const char* p = name;
    for (;;) {
        const char* start = p;
        while (*p && *p != '/' && *p != '\\')
            ++p;
        const size_t length = static_cast<size_t>(p - start);
        if ((length == 1 && start[0] == '.') || (length == 2 && start[0] == '.' && start[1] == '.'))
            return false;
        if (!*p)
            return true;
        ++p;
    }
}
