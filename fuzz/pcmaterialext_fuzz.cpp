// Random prim blocks in the handle table with PC data active, searched for PC material records
// the way the renderer finds them: every record start a block offers (and a few bytes past each
// block's start) asked for its PMFX record, which is then read whole into the vertex rows. The
// first byte gives the number of blocks (1-8), the next bytes their lengths (two bytes each,
// little-endian, at most 2,048); the rest is their contents. A block whose content is short is
// padded with a tag and a kind so that the lookup gets past its first refusals.
#include "fuzz/fuzzdispatch.h"
#include "engine/render/primhandles.h"
#include "host/disc.h"
#include "host/gpu/drawuniforms.h"
#include "host/gpu/pcmaterial.h"
#include "fuzz/primblockfuzzsupport.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPmfxFuzzBlocks = 8;

// Reads every field of a found record so that the sanitizers see each byte.
float TouchExtension(const SPcMaterialExtension* ext)
{
    SDrawUniformsSDL block{};
    VertexRows(ext, &block);
    float sum = PcSkinTakesExtension(ext) ? 1.0f : 0.0f;
    const auto* bytes = reinterpret_cast<const unsigned char*>(ext);
    for (uint32_t i = 0; i < kPcMaterialExtensionSize; ++i)
        sum += float(bytes[i]);
    for (const float* f = &block.Material[0][0]; f < &block.Material[0][0] + 44; ++f)
        sum += *f == *f ? 0.0f : 1.0f;
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder with a scene archive counts as a PC installation.
    const char* folder = FuzzTempFolder();
    if (!folder)
        return 0;
    const std::string scenes = std::string(folder) + "/Scenes";
    SDL_CreateDirectory(scenes.c_str());
    if (SDL_IOStream* archive = SDL_IOFromFile((scenes + "/TeskerAshenTally.ZIP").c_str(), "wb"))
        SDL_CloseIO(archive);
    DiscOpen(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t count = 1 + data[0] % kPmfxFuzzBlocks;
    if (size < 1 + 2 * size_t(count))
        return 0;
    size_t at = 1 + 2 * size_t(count);
    std::vector<std::vector<unsigned char>> blocks(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t wanted;
        std::memcpy(&wanted, data + 1 + 2 * i, 2);
        const size_t length = wanted % 2049;
        const size_t taken = std::min(length, size - at);
        blocks[i].assign(length, 0);
        if (taken)
            std::memcpy(blocks[i].data(), data + at, taken);
        at += taken;
        // Short inputs still reach the record: a kind from the length, the tag where it goes.
        if (taken < length && length >= 4) {
            const uint16_t kind = uint16_t((wanted >> 12) % 3 == 0 ? 0 : ((wanted >> 12) % 3 == 1 ? 1 : 6));
            std::memcpy(blocks[i].data() + 2, &kind, 2);
            const uint32_t tagAt = PcMaterialExtensionOffset(kind);
            if (length >= tagAt + 4 && taken <= tagAt)
                std::memcpy(blocks[i].data() + tagAt, "PMFX", 4);
        }
    }
    PcMaterialBlocksForget();
    kvnfuzz::FuzzPrimBlocksInstall(blocks, kPmfxFuzzBlocks);
    volatile float sink = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const std::vector<unsigned char>& b = blocks[i];
        // Records the prim store hands out hold at least the kind word.
        for (size_t k = 0; k + 4 <= b.size() && k < 16; k += 4) {
            const auto* prim = reinterpret_cast<const SPrims*>(b.data() + k);
            if (const SPcMaterialExtension* ext = PcMaterialExtension(prim))
                sink = sink + TouchExtension(ext);
            if (const SPcMaterialExtension* ext = PcMaterialExtensionIn(b.data() + k, uint32_t(b.size() - k)))
                sink = sink + TouchExtension(ext);
        }
    }
    kvnfuzz::FuzzPrimBlocksClear(kPmfxFuzzBlocks);
    PcMaterialBlocksForget();
    (void)sink;
    return 0;
}
