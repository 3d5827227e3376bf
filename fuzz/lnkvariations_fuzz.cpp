// The variation data of an animation collection, found in a damaged animation chunk file: the
// input is the chunk file; the collection name is taken from its last bytes. What is found goes
// through the variation table and every list it names is resolved.
#include "engine/actors/lnkobj.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/chunkfile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint32_t> words(size / 4 + 2, 0);
    std::memcpy(words.data(), data, size);
    const CHUNKFILE* file = CHUNKFILE::Bounded(words.data(), size);
    const size_t tail = size < 12 ? size : 12;
    std::string name(reinterpret_cast<const char*>(data) + size - tail, tail);
    name = name.c_str();   // up to the first NUL
    for (const char* candidate : {name.c_str(), "Scenes\\Anims\\Body", "x"}) {
        uint32_t found = 0;
        const unsigned char* variations = ZLNKOBJ::FindAnimVariations(file, candidate, &found);
        if (!variations)
            continue;
        ZAnimVariationBuffer buffer;
        if (!buffer.SetBuffer(variations, found))
            continue;
        for (int16_t h = -1; h < 40; ++h) {
            ZAnimVariationHandle handle;
            handle.m_iHandle = h;
            ZAnimVariation variation;
            if (buffer.GetAnimVariation(variation, handle)) {
                (void)variation.GetAnimOffset(0xFFFFFFFFu, 0.5f);
                (void)variation.GetAnimOffset(0x18u, 0.99f);
            }
        }
    }
    return 0;
}
