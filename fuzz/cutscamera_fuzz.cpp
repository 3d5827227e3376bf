// The cut-sequence camera's "CUTS" chunk: the input is the chunk itself (header and data), read
// through the bounded chunk root as scene data enters; every cut's keys, the interpolation of
// each pair of neighbouring keys and the fade of each cut are then touched.
#include "engine/events/cutsequencecuts.h"
#include "engine/scene/chunkfile.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_SetLogOutputFunction(Quiet, nullptr);
    std::vector<uint8_t> bytes(data, data + size);
    const CHUNKFILE* chunk = CHUNKFILE::Bounded(bytes.data(), bytes.size());
    uint32_t count = 0;
    SCut* cuts = CutsRead(chunk, &count);
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const SCut& cut = cuts[i];
        for (uint32_t k = 0; k + 1 < cut.m_lKeys && k < 64; ++k) {
            const SCutKey a = cut.Key(k);
            const SCutKey b = cut.Key(k + 1);
            float position[3], matrix[9], fov;
            CutsInterpolate(a, b, float(a.m_lFrame) + 0.5f, position, matrix, &fov);
            sum += position[0];
        }
        uint32_t color = 0;
        bool over = false;
        if (CutsFadeColor(cut, 1.0f, &color, &over))
            sum += float(color >> 24);
    }
    delete[] cuts;
    return sum == 12345.0f ? 1 : 0;
}
