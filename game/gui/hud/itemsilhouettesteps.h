// The steps of the item silhouettes: the cache entry, the outline chosen from an item's
// triangles, and the coverage raster. The HUD's own callers go through itemsilhouette.h.
#pragma once

#include "game/gui/hud/itemsilhouette.h"

#include <cstdint>

struct SSilhouetteEntrySDL {
    char m_szName[96];
    float* m_pVertices;          // x, y per corner, three corners per triangle (SDL allocation)
    uint32_t m_lTriangles;       // 0 while no outline has been extracted
    float m_aBounds[4];          // min x, min y, max x, max y
    int32_t m_lRetry;            // calls left before a failed extraction is tried again
    SSilhouetteTextureSDL m_Texture;
};

constexpr int kSilhouetteEntries = 48;
constexpr uint32_t kSilhouetteMaxTriangles = 65536;
constexpr int kSilhouetteRetryCalls = 30;
constexpr int kSilhouetteMaxSide = 768;

// Points of the item template that decide the view, in the item's space.
struct SSilhouettePoints {
    bool m_bMainPos;
    float m_vMainPos[3];
    bool m_bMuzzle;
    float m_vMuzzle[3];
    bool m_bFirearm;
};

// Marks with 1 every cell of the width x height raster whose centre lies in one of the n
// triangles (2-D corners, x then y), the shape scaled to fit inside `margin` cells and centred;
// the number of covered cells, 0 for a flat extent.
uint32_t Cover(const float* corners, uint32_t n, const float* min, const float* max, uint8_t* raster, int width,
               int height, int margin);

// The view of n triangles (9 floats each, item space): the 2-D outline stored in the entry; false
// (the entry without triangles) when the outline is flat or memory fails.
bool SilhouetteOutline(const float* triangles, uint32_t n, const SSilhouettePoints& points, float aspect,
                       SSilhouetteEntrySDL* entry);
// Gathers the item's drawn triangles and known points, then SilhouetteOutline.
bool Extract(ZItem* item, SSilhouetteEntrySDL* entry, float aspect);

// The image side for an outline extent of `extent` scaled by s: 4, 768 or ceil + 2.
int SilhouetteSide(float scaled);

// The cached entry of a key; with `create`, a new zeroed one is appended when there is room.
SSilhouetteEntrySDL* ItemSilhouetteEntry(const char* key, bool create);
int ItemSilhouetteEntryCount();
