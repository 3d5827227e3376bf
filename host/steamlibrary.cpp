// Steam's "libraryfolders.vdf": only the values of "path" keys are read, tolerantly.
#include "host/pcinstall.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Scans the text for quoted tokens without following its nesting, and hands the value after each
// "path" key to the callback until that returns true. The result is false when the text runs out
// first.
constexpr size_t kValueMax = 1023;

}  // namespace

bool SteamLibraryForEachPath(const char* text, size_t length, FnSteamLibraryPath visit, void* user)
{
    if (!text)
        return false;
    const char* p = text;
    const char* end = text + length;
    while (p < end) {
        if (*p != '"') {
            ++p;
            continue;
        }
        // A quoted token; a backslash escapes the next character.
        ++p;
        char token[5];
        size_t tokenLength = 0;
        while (p < end && *p != '"') {
            if (*p == '\\' && p + 1 < end)
                ++p;
            // Extra characters are counted but not stored, so "pathway" has length 7 and fails the
            // test for 4.
            if (tokenLength < sizeof token)
                token[tokenLength] = *p;
            ++tokenLength;
            ++p;
        }
        if (p >= end)
            return false;
        ++p;   // closing quote
        if (tokenLength != 4 || SDL_strncasecmp(token, "path", 4) != 0)
            continue;
        // The value must follow on the same line; otherwise scanning resumes there.
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        if (p >= end || *p != '"')
            continue;
        ++p;
        char value[kValueMax + 1];
        size_t n = 0;
        bool tooLong = false;
        while (p < end && *p != '"') {
            char c = *p++;
            if (c == '\\' && p < end) {
                c = *p++;
                // An escaped pair of backslashes becomes one forward slash, so D:\\Games is passed
                // on as D:/Games.
                if (c == '\\')
                    c = '/';
            }
            if (n < kValueMax)
                value[n++] = c;
            else
                tooLong = true;
        }
        if (p < end)
            ++p;   // closing quote
        value[n] = '\0';
        // An overlong value is skipped, since a cut path would name another folder.
        if (!tooLong && visit(value, user))
            return true;
    }
    return false;
}
