// The property-stream walk and conversion on arbitrary bytes. The first four bytes of the input
// become the mesh member's handle count; the rest is the stream, read from an exact-size copy.
#include "host/pcdata/pcproperties.h"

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
    if (size < 4)
        return 0;
    std::vector<uint8_t> prm(16, 0);
    for (int i = 0; i < 4; ++i)
        prm[4 + i] = data[i];
    std::vector<uint8_t> stream(data + 4, data + size);
    SPcDecalSystems systems;
    char error[160];
    PcFindDecalSystems(stream.data(), stream.size(), &systems, error, sizeof error);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    SPcPropertiesReport report{};
    if (PcConvertProperties(stream.data(), stream.size(), prm.data(), prm.size(), &out, &outSize, &report) &&
        outSize != stream.size())
        std::abort();
    std::free(out);
    return 0;
}
