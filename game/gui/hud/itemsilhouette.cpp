// The item silhouette cache: 48 entries by item type, each with its outline and the texture of
// the last size asked for (kept while the size changes by at most a pixel).
#include "game/gui/hud/itemsilhouette.h"

#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "game/gui/hud/itemsilhouettesteps.h"
#include "host/mods/draw/modtextures.h"

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// The first s_lNrEntries slots are the ones in use, in order of creation. Slots are given up only
// all together, so an entry's address holds until SilhouetteRelease runs.
SSilhouetteEntrySDL s_aEntries[kSilhouetteEntries];
int s_lNrEntries = 0;
bool s_bForget = false;

void SilhouetteRelease(SDL_GPUDevice* device)
{
    for (int i = 0; i < s_lNrEntries; ++i) {
        SSilhouetteEntrySDL& e = s_aEntries[i];
        if (device && e.m_Texture.m_pTexture)
            SDL_ReleaseGPUTexture(device, e.m_Texture.m_pTexture);
        SDL_free(e.m_pVertices);
        std::memset(&e, 0, sizeof e);
    }
    s_lNrEntries = 0;
}

// With a template the caller's name is ignored and the template's own name is the key; a later
// call with a null item must pass that same name to find the entry.
const char* SilhouetteKey(ZItem* item, const char* name)
{
    ZItemTemplate* templ = item ? item->GetItemTemplate() : nullptr;
    if (templ) {
        const char* geomName = templ->GetName();
        return geomName && *geomName ? geomName : "<NONAME>";
    }
    return name;
}

// The image made anew for the size: the 4 x 4 cells of each pixel summed into its alpha.
bool SilhouetteUpload(SDL_GPUDevice* device, SSilhouetteEntrySDL& e, int w, int h)
{
    // The raster has 4w x 4h cells and must start zeroed, since Cover only sets cells and the loop
    // below sums them. The pixels need no clearing because each one is written.
    auto* raster = static_cast<uint8_t*>(SDL_calloc(size_t(16) * size_t(w) * size_t(h), 1));
    auto* pixels = static_cast<uint8_t*>(SDL_malloc(size_t(4) * size_t(w) * size_t(h)));
    SDL_GPUTexture* texture = nullptr;
    if (raster && pixels) {
        const float min[2] = {e.m_aBounds[0], e.m_aBounds[1]}, max[2] = {e.m_aBounds[2], e.m_aBounds[3]};
        // The margin of 4 cells is one pixel on each side, which matches the 2 pixels
        // SilhouetteSide adds.
        Cover(e.m_pVertices, e.m_lTriangles, min, max, raster, 4 * w, 4 * h, 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int r = 0; r < 4; ++r) {
                    const uint8_t* cells = raster + size_t(4 * y + r) * size_t(4 * w) + size_t(4 * x);
                    sum += cells[0] + cells[1] + cells[2] + cells[3];
                }
                uint8_t* p = pixels + 4 * (size_t(y) * size_t(w) + size_t(x));
                p[0] = p[1] = p[2] = 255;
                // The sum runs from 0 to 16, so 8 covered cells give 2040 >> 4 = 127 and all 16
                // give exactly 255.
                p[3] = uint8_t((sum * 255) >> 4);
            }
        texture = ModUploadRgbaTexture(device, pixels, 4 * w, w, h);
    }
    SDL_free(pixels);
    SDL_free(raster);
    // A failed upload stores null here, so the next ItemSilhouette call uploads again from the
    // kept outline.
    e.m_Texture.m_pTexture = texture;
    e.m_Texture.m_lWidth = w;
    e.m_Texture.m_lHeight = h;
    return texture != nullptr;
}

}  // namespace

// Rounds up and adds a one-pixel border on both sides: 20.3 becomes 21 + 2 = 23. The negated test
// also sends NaN to the minimum of 4, and both limits are checked before the cast to int.
int SilhouetteSide(float scaled)
{
    const float c = std::ceil(scaled);
    if (!(c > 1.0f))
        return 4;
    if (c >= float(kSilhouetteMaxSide - 1))
        return kSilhouetteMaxSide;
    return int(c) + 2;
}

SSilhouetteEntrySDL* ItemSilhouetteEntry(const char* key, bool create)
{
    if (!key || !*key)
        return nullptr;
    for (int i = 0; i < s_lNrEntries; ++i)
        if (std::strcmp(s_aEntries[i].m_szName, key) == 0)
            return &s_aEntries[i];
    if (!create || s_lNrEntries >= kSilhouetteEntries)
        return nullptr;
    SSilhouetteEntrySDL& e = s_aEntries[s_lNrEntries++];
    std::memset(&e, 0, sizeof e);
    SDL_strlcpy(e.m_szName, key, sizeof e.m_szName);
    return &e;
}

int ItemSilhouetteEntryCount()
{
    return s_lNrEntries;
}

SSilhouetteTextureSDL* ItemSilhouette(SDL_GPUDevice* device, ZItem* item, const char* name, float width, float height)
{
    if (!device || !(width >= 4.0f) || !(height >= 4.0f))
        return nullptr;
    // A pending forget is carried out here because a device is at hand; texture pointers returned
    // by earlier calls are stale afterwards.
    if (s_bForget) {
        SilhouetteRelease(device);
        s_bForget = false;
    }
    SSilhouetteEntrySDL* e = ItemSilhouetteEntry(SilhouetteKey(item, name), item != nullptr);
    if (!e)
        return nullptr;
    // No triangles means no outline yet. After a failed Extract, the next kSilhouetteRetryCalls
    // calls for this key return null before the model is read again. The aspect of the box counts
    // only when the outline is made, not for later sizes.
    if (e->m_lTriangles == 0) {
        if (e->m_lRetry > 0) {
            --e->m_lRetry;
            return nullptr;
        }
        if (!item)
            return nullptr;
        if (!Extract(item, e, height / width)) {
            e->m_lRetry = kSilhouetteRetryCalls;
            return nullptr;
        }
    }
    const float ex = e->m_aBounds[2] - e->m_aBounds[0], ey = e->m_aBounds[3] - e->m_aBounds[1];
    // The smaller ratio makes both extents fit: extents 2 x 0.5 in a 40 x 20 box give s = 20, so
    // 40 x 10 pixels, and 42 x 12 with the border.
    const float s = std::fmin(width / ex, height / ey);
    const int w = SilhouetteSide(ex * s), h = SilhouetteSide(ey * s);
    SSilhouetteTextureSDL& t = e->m_Texture;
    if (t.m_pTexture) {
        // The comparison is with the texture's real size, not the last one asked for, so slow
        // growth cannot creep past one pixel: a width of 42 serves 43 and is remade at 44.
        if (std::abs(t.m_lWidth - w) <= 1 && std::abs(t.m_lHeight - h) <= 1)
            return &t;
        SDL_ReleaseGPUTexture(device, t.m_pTexture);
        t.m_pTexture = nullptr;
    }
    return SilhouetteUpload(device, *e, w, h) ? &t : nullptr;
}

void ItemSilhouetteForget()
{
    if (s_lNrEntries > 0)
        s_bForget = true;
}

void ItemSilhouetteShutdown(SDL_GPUDevice* device)
{
    SilhouetteRelease(device);
    s_bForget = false;
}
