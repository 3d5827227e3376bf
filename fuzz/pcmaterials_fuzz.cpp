// The PC material parser on arbitrary bytes, read from an exact-size copy so that any read past
// the member shows up under AddressSanitizer; every present record is looked up.
#include "host/pcdata/pcmaterials.h"

#include <SDL3/SDL_log.h>
#include <cstdint>
#include <cstring>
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
    SPcMaterials table;
    char error[128];
    if (PcParseMaterials(member.data(), member.size(), &table, error, sizeof error)) {
        unsigned present = 0;
        for (uint32_t i = 0; i < table.slots; ++i)
            present += PcFindMaterial(&table, i) != nullptr;
        (void)present;
    }
    PcFreeMaterials(&table);
    return 0;
}
