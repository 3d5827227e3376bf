// The animation merge on two arbitrary members: the input's first two bytes give the length of
// the console member, the rest is the PC member. Each is read from an exact-size copy, and a
// merged member must pass the check.
#include "host/pcdata/pcanimations.h"

#include <SDL3/SDL_log.h>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void SDLCALL Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t split = size_t(data[0]) | size_t(data[1]) << 8;
    if (split > size - 2)
        split = size - 2;
    std::vector<uint8_t> console(data + 2, data + 2 + split);
    std::vector<uint8_t> pc(data + 2 + split, data + size);
    uint8_t* out = nullptr;
    size_t outSize = 0;
    SPcAnimMergeReport report;
    if (PcMergeAnimations(console.data(), console.size(), pc.data(), pc.size(), &out, &outSize, &report)) {
        if (!PcCheckAnimations(out, outSize, nullptr))
            std::abort();
        std::free(out);
    } else if (out || report.szError[0] == '\0') {
        std::abort();
    }
    return 0;
}
