// The launcher preview's walk of a scene object table over arbitrary GMS and BUF members: the
// input's first u32 is the GMS member's length (clamped), the rest after it the BUF member.
#include "host/launcher/previewload.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t split;
    std::memcpy(&split, data, 4);
    const size_t rest = size - 4;
    const size_t gms = split % (rest + 1);
    // Copies, so that a read past either member is caught at its own end.
    auto* a = new uint8_t[gms ? gms : 1];
    auto* b = new uint8_t[rest - gms ? rest - gms : 1];
    std::memcpy(a, data + 4, gms);
    std::memcpy(b, data + 4 + gms, rest - gms);
    (void)PreviewFindPistol(a, gms, b, rest - gms);
    delete[] a;
    delete[] b;
    return 0;
}
