// Replacement PNG decoding on fuzzed files: sizes checked before anything is decoded, every
// read inside the file, and the decoded buffer exactly width x height x 4 bytes.
#include "host/gpu/texturecache.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <cstdint>

static void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t width = 0;
    uint32_t height = 0;
    char error[128];
    uint8_t* pixels = TexturePngDecode(data, size, &width, &height, error, sizeof error);
    if (pixels) {
        // Touch the last texel: the buffer must hold the whole image.
        volatile uint8_t last = pixels[size_t(width) * height * 4 - 1];
        (void)last;
        SDL_free(pixels);
    }
    return 0;
}
