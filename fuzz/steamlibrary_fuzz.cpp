// Steam's library list reader on any bytes: every path it hands out is a NUL-terminated text of
// at most 1,023 characters, and it never reads outside the input.
#include "host/pcinstall.h"

#include <SDL3/SDL_stdinc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool Visit(const char* path, void* user)
{
    if (SDL_strlen(path) > 1023)
        abort();
    ++*static_cast<int*>(user);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so that any read past the end is caught.
    char* text = static_cast<char*>(malloc(size ? size : 1));
    if (!text)
        return 0;
    if (size)
        memcpy(text, data, size);
    int count = 0;
    if (SteamLibraryForEachPath(text, size, Visit, &count))
        abort();   // Visit never stops the scan
    free(text);
    return 0;
}
