// Item silhouettes on arbitrary meshes: the input is a header (aspect, flags, main position and
// muzzle point) and then triangles of nine floats, NaN and infinity included as a decoded mesh
// may hold them before the gathering drops them. The outline is chosen and rasterised at a
// size taken from the input, as the cache does.
#include "game/gui/hud/itemsilhouettesteps.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    (void)quiet;
    constexpr size_t kHeader = 4 + 1 + 1 + 2 + 24;
    if (size < kHeader || size > (1u << 20))
        return 0;
    float aspect;
    std::memcpy(&aspect, data, 4);
    const uint8_t flags = data[4];
    const int side = 4 + data[5] % 96;
    SSilhouettePoints points{};
    points.m_bMainPos = flags & 1;
    points.m_bMuzzle = flags & 2;
    points.m_bFirearm = flags & 4;
    std::memcpy(points.m_vMainPos, data + 8, 12);
    std::memcpy(points.m_vMuzzle, data + 20, 12);
    const uint32_t n = uint32_t((size - kHeader) / 36);
    if (n == 0 || n > kSilhouetteMaxTriangles)
        return 0;
    auto* triangles = static_cast<float*>(std::malloc(size_t(n) * 36));
    std::memcpy(triangles, data + kHeader, size_t(n) * 36);
    SSilhouetteEntrySDL entry{};
    if (SilhouetteOutline(triangles, n, points, aspect, &entry)) {
        if (!entry.m_pVertices || entry.m_lTriangles != n)
            std::abort();
        const float min[2] = {entry.m_aBounds[0], entry.m_aBounds[1]};
        const float max[2] = {entry.m_aBounds[2], entry.m_aBounds[3]};
        const int w = 4 * side, h = 4 * (4 + (side * 7) % 60);
        auto* raster = static_cast<uint8_t*>(std::calloc(size_t(w) * size_t(h), 1));
        const uint32_t covered = Cover(entry.m_pVertices, n, min, max, raster, w, h, 4);
        if (covered > uint32_t(w) * uint32_t(h))
            std::abort();
        std::free(raster);
    } else if (entry.m_lTriangles != 0 || entry.m_pVertices) {
        std::abort();
    }
    SDL_free(entry.m_pVertices);
    std::free(triangles);
    return 0;
}
