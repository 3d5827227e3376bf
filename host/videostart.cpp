#include "host/videostart.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// The failed start: what it was tried under, and SDL's error.
bool s_bVideoFailed = false;
char s_szFailedUnder[512];
char s_szFailedError[256];

// The driver hint and the display variables a start depends on, in one text; false when they
// do not fit (such a start is always tried).
bool VideoStartKey(char* out, size_t size)
{
    const char* hint = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const int n = SDL_snprintf(out, size, "%s\n%s\n%s", hint ? hint : "", x11 ? x11 : "", wayland ? wayland : "");
    return n >= 0 && size_t(n) < size;
}

}  // namespace

bool VideoStart()
{
    char key[sizeof s_szFailedUnder];
    const bool keyed = VideoStartKey(key, sizeof key);
    if (s_bVideoFailed && keyed && SDL_strcmp(key, s_szFailedUnder) == 0) {
        SDL_SetError("%s", s_szFailedError);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        s_bVideoFailed = false;
        return true;
    }
    s_bVideoFailed = keyed;
    if (keyed) {
        SDL_strlcpy(s_szFailedUnder, key, sizeof s_szFailedUnder);
        SDL_strlcpy(s_szFailedError, SDL_GetError(), sizeof s_szFailedError);
    }
    return false;
}
