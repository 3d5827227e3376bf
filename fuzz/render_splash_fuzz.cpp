// A room's rain-splash triangle data on arbitrary bytes: the strips are walked for their
// materials and the splash textures collected, within the data and within the output's room,
// and for the random words a room's entry keeps (their count, then the words themselves).
// The input's first byte is the maximum of textures asked for; the rest is the splash data.
#include "engine/render/drawentries.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/splashstrips.h"
#include "engine/render/texturebase.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class SFuzzModule : public ZRenderBaseDll {
public:
    ZTextureBase* GetTexture(unsigned id) override { return id < 8 ? &m_aTextures[id] : nullptr; }
    ZTextureBase m_aTextures[8];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_bQuiet = [] {
        SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
        return true;
    }();
    (void)s_bQuiet;
    if (size < 1)
        return 0;
    static SFuzzModule s_Module;
    g_pRenderDll = &s_Module;
    const uint32_t max = data[0] % 20;
    // A copy of exactly the given bytes, so that reads past them are caught.
    std::vector<uint8_t> splash(data + 1, data + size);
    static const int32_t s_aMaterials[] = {0, 1, -1, 3, 4, 9, 6, 7};
    ZRoomDrawEntry room;
    room.m_pSplashData = splash.empty() ? nullptr : splash.data();
    room.m_lSplashDataBytes = uint32_t(splash.size());
    room.m_pSplashMaterialTextures = s_aMaterials;
    room.m_lSplashMaterials = 8;
    std::vector<ZTextureBase*> out(max + 1, nullptr);
    const uint32_t count = room.GetSplashTextures(out.data(), max);
    if (count > max)
        __builtin_trap();
    g_pRenderDll = nullptr;

    // Every strip that counts lies in the data: at most 3 × 65,535 + 3 words a strip, and no
    // more strips than 32-byte steps fit behind 0x210.
    const uint32_t words = SplashRandomWordCount(splash.empty() ? nullptr : splash.data(), uint32_t(splash.size()));
    const uint64_t strips = splash.size() > kSplashStripsAt ? (splash.size() - kSplashStripsAt) / 32 : 0;
    if (words > strips * (3ull * 65535 + 3))
        __builtin_trap();
    if (words && words <= 4096) {
        std::vector<uint32_t> out(words);
        uint32_t seed = kSplashSeedStart;
        SplashRandomFill(out.data(), words, seed);
    }
    return 0;
}
