// A scene's texture file on arbitrary bytes: texture ids freed, the file compacted and installed,
// then every texture slot read through the render module (record fields, image and frame list).
// The input's first byte counts the freed ids that follow it (two bytes each); the rest is the
// texture file.
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/texturesdl.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    (void)quiet;
    if (size < 1 || size > (1u << 20))
        return 0;
    const size_t freed = data[0] % 9;
    if (size < 1 + 2 * freed)
        return 0;
    const uint8_t* file = data + 1 + 2 * freed;
    const unsigned length = static_cast<unsigned>(size - 1 - 2 * freed);

    ZRenderDllSDL module;
    for (size_t i = 0; i < freed; ++i)
        module.FreeTextureData(uint32_t(data[1 + 2 * i]) | (uint32_t(data[2 + 2 * i]) << 8));
    auto* buffer = new uint8_t[length ? length : 1];
    if (length)
        std::memcpy(buffer, file, length);
    const unsigned used = module.CompactTextureBuffer(buffer, length);
    if (used > length)
        __builtin_trap();
    module.InstallTextureBuffer(buffer, used);
    volatile uint32_t sink = 0;
    for (unsigned id = 1; id < 4096; id += 7) {
        const ZTextureBase* t = module.GetTexture(id);
        if (!t)
            continue;
        sink = sink + uint32_t(t->m_iWidth) + t->m_lFormat + uint32_t(t->GetName()[0]);
        if (t->m_pImage)
            sink = sink + *t->m_pImage;
        if (t->m_pAnimation)
            sink = sink + t->m_pAnimation[0];
    }
    (void)sink;
    return 0;
}
