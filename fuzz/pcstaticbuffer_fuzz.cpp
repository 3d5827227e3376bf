// The crowd static-buffer scan on arbitrary bytes, read from an exact-size copy; the output is
// always as long as the input.
#include "host/pcdata/pcconverter.h"

#include <SDL3/SDL_log.h>
#include <cstdint>
#include <cstdlib>
#include <vector>

static void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> member(data, data + size);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    if (!ConvertStaticBuffer(member.data(), member.size(), nullptr, nullptr, &out, &outSize) || outSize != size)
        std::abort();
    std::free(out);
    return 0;
}
