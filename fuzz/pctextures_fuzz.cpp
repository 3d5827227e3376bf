// The PC texture conversion on arbitrary members, read from an exact-size copy; a converted file
// is then walked, its blocks validated against their lengths and every level decoded, and one
// RGBA texture appended.
#include "host/pcdata/pctextures.h"
#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_log.h>
#include <algorithm>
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
    SPcTexturesReport report;
    if (!PcConvertTextures(member.data(), member.size(), &out, &outSize, &report))
        return 0;
    if (outSize != report.lOutputSize || ReadLE32(out + 8) != outSize)
        std::abort();
    const uint32_t table = ReadLE32(out + 4);
    for (unsigned id = 0; id < 2048; ++id) {
        const uint8_t* r = PcTexturesFindRecord(out, outSize, id);
        if (!r)
            continue;
        const uint8_t* entry = out + table + 16 * size_t(ReadLE32(r + 76));
        const SPcTextureBlock* b = PcTextureBlock(ReadLE32(r + 52), out + ReadLE32(entry), ReadLE32(entry + 4));
        if (!b || ReadLE32(entry + 4) != ReadLE32(r + 56))
            std::abort();
        for (unsigned k = 0; k < PcTextureBlockLevels(b); ++k) {
            const size_t w = std::max(PcTextureBlockWidth(b) >> k, 1u), h = std::max(PcTextureBlockHeight(b) >> k, 1u);
            std::vector<uint8_t> rgba(w * h * 4);
            if (!PcTextureDecodeLevel(b, k, rgba.data()))
                std::abort();
        }
    }
    // A converted file always takes one more texture, unless the id is already there.
    const uint8_t icon[(4 + 1) * 4] = {};
    const bool present = PcTexturesFindRecord(out, outSize, 2047) != nullptr;
    if (PcTexturesAppendRgba(&out, &outSize, 2047, "icon", 2, 2, 2, icon) == present ||
        !PcTexturesFindRecord(out, outSize, 2047))
        std::abort();
    std::free(out);
    return 0;
}
