// KELVANE_SETTINGS: "path=value" items separated by semicolons, applied as one-off overrides.
#include "host/configfile.h"

#include "engine/foundation/envswitch.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// The text between a and b without leading blanks and tabs and trailing white space, copied.
char* TrimmedCopy(const char* a, const char* b)
{
    while (a < b && (*a == ' ' || *a == '\t'))
        ++a;
    while (b > a && SDL_isspace(static_cast<unsigned char>(b[-1])))
        --b;
    // The caller frees the copy with SDL_free. An empty range gives an empty string, and null
    // means that the allocation failed.
    char* copy = static_cast<char*>(SDL_malloc(size_t(b - a) + 1));
    if (copy) {
        SDL_memcpy(copy, a, size_t(b - a));
        copy[b - a] = '\0';
    }
    return copy;
}

}  // namespace

void SettingsApplyEnvironment()
{
    const char* list = EnvSwitchValue("KELVANE_SETTINGS");
    if (!list)
        return;
    const char* item = list;
    // Each item is split at its first '=', so "a=b=c" sets "a" to "b=c"; a value cannot hold a
    // semicolon. Items without '=', such as the empty one in "a=1;;b=2", are passed over, and an
    // unknown key only logs a warning.
    for (;;) {
        const char* end = SDL_strchr(item, ';');
        if (!end)
            end = item + SDL_strlen(item);
        const char* equals = item;
        while (equals < end && *equals != '=')
            ++equals;
        if (equals == end)
            equals = nullptr;
        if (equals && item[0] != '#') {
            char* key = TrimmedCopy(item, equals);
            char* value = TrimmedCopy(equals + 1, end);
            if (key && value && !SettingsSetByPath(key, value, true))
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "settings: unknown key \"%s\" in KELVANE_SETTINGS", key);
            SDL_free(key);
            SDL_free(value);
        }
        // `end` rests on a semicolon or on the terminator; stepping past the terminator would read
        // beyond the list.
        if (!*end)
            break;
        item = end + 1;
    }
}
