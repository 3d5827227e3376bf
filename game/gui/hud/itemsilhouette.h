// Item silhouettes for the mod HUD: an item's model seen from its best side (longest extent left
// to right, a weapon's muzzle on the right) as a soft white RGBA texture on the SDL GPU device,
// cached by item type. Main thread only; the cache lives until forgotten or shut down.
#pragma once

#include <cstdint>

struct SDL_GPUDevice;
struct SDL_GPUTexture;
class ZItem;

struct SSilhouetteTextureSDL {
    SDL_GPUTexture* m_pTexture;
    int32_t m_lWidth;
    int32_t m_lHeight;
};

// The silhouette of the item (or, with a null item, of the entry made earlier under `name`)
// fitting a box of width x height pixels; null for a box under 4 x 4, without a device or key,
// when the table is full, or while the outline cannot be made.
SSilhouetteTextureSDL* ItemSilhouette(SDL_GPUDevice* device, ZItem* item, const char* name, float width, float height);
// The next ItemSilhouette call empties the cache (releasing textures needs the device).
void ItemSilhouetteForget();
// Releases every texture (when a device is given) and outline and empties the cache.
void ItemSilhouetteShutdown(SDL_GPUDevice* device);
