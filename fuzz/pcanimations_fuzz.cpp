// The animation member check (and the checked copy with a sound mapping) on arbitrary bytes,
// read from an exact-size copy; a member that passes must copy byte for byte.
#include "host/pcdata/pcanimations.h"

#include <SDL3/SDL_log.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

bool Map(void*, int sound, int* converted)
{
    *converted = sound ^ 1;
    return (sound & 0xFF) != 0x7F;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> member(data, data + size);
    SPcAnimationsReport report;
    const bool ok = PcCheckAnimations(member.data(), member.size(), &report);
    if (!ok && report.szError[0] == '\0')
        std::abort();
    uint8_t* out = nullptr;
    size_t outSize = 0;
    if (PcConvertAnimations(member.data(), member.size(), nullptr, nullptr, &out, &outSize, &report) != ok)
        std::abort();
    if (ok && (outSize != size || std::memcmp(out, data, size) != 0))
        std::abort();
    std::free(out);
    if (PcConvertAnimations(member.data(), member.size(), Map, nullptr, &out, &outSize, &report))
        std::free(out);
    return 0;
}
