// The stops of the native call path and the log line of the script output rows.
#include "engine/script/scriptthunk.h"

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstdlib>

// Logs a critical line with the caller's name and the offending value in hex, then aborts, so
// neither stop returns; script output text goes through the same SDL log category.
void ScriptThunkRefTooWide(const char* name, uint64_t value)
{
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "%s: %s (0x%llx)", name, "REF does not fit a script's 32-bit REF",
                    static_cast<unsigned long long>(value));
    std::fflush(nullptr);
    std::abort();
}

void ScriptThunkArrayTooLarge(const char* name, int64_t capacity)
{
    // The mask clears the sign bit: a capacity of -1 prints as 0x7fffffffffffffff.
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, "%s: %s (0x%llx)", name, "REF array capacity exceeds the thunk limit",
                    static_cast<unsigned long long>(capacity) & 0x7FFFFFFFFFFFFFFFull);
    std::fflush(nullptr);
    std::abort();
}

void ScriptThunkLogText(int priority, const char* text)
{
    // Passed as an argument, so percent signs in script text print literally.
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, static_cast<SDL_LogPriority>(priority), "script: %s",
                   text ? text : "");
}
