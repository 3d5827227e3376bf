// The item silhouette cache on Mesa's software Vulkan: box limits, texture reuse within a pixel,
// lookups by key without an item, the 48-entry table, the retry countdown, forgetting, and an
// uploaded image read back with the raster's alpha.
#include "game/gui/hud/itemsilhouette.h"
#include "game/gui/hud/itemsilhouettesteps.h"

#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL_gpu.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ItemSilhouetteGpu : public kvntest::GpuDrawTest {
protected:
    void TearDown() override { ItemSilhouetteShutdown(Device()); }
    static SDL_GPUDevice* Device() { return s_DrawList.m_pGpu->m_pDevice; }
    // An entry whose outline is a rectangle w x h and a triangle beside it.
    static SSilhouetteEntrySDL* Outline(const char* key, float w, float h)
    {
        SSilhouetteEntrySDL* e = ItemSilhouetteEntry(key, true);
        if (!e)
            return nullptr;
        const float tris[3 * 9] = {0, 0, 0, w, 0, 0, w, h, 0,   // lower right half of the rectangle
                                   0, 0, 0, w, h, 0, 0, h, 0,   // upper left half
                                   0, 0, 0, 0, 0, 0.001f, w, 0, 0.001f};
        SSilhouettePoints points{};
        points.m_bFirearm = true;
        return SilhouetteOutline(tris, 2, points, 1.0f, e) ? e : nullptr;
    }
};

TEST_F(ItemSilhouetteGpu, BoxesReuseWithinAPixelAndKeysWithoutItems)
{
    ASSERT_NE(Outline("rod", 1.0f, 0.25f), nullptr);
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "rod", 3.0f, 100.0f), nullptr);
    EXPECT_EQ(ItemSilhouette(nullptr, nullptr, "rod", 100.0f, 100.0f), nullptr);
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "", 100.0f, 100.0f), nullptr);
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "never made", 100.0f, 100.0f), nullptr) << "no item, no new entry";
    SSilhouetteTextureSDL* small = ItemSilhouette(Device(), nullptr, "rod", 4.0f, 4.0f);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->m_lWidth, 6);
    EXPECT_EQ(small->m_lHeight, 4);

    SSilhouetteTextureSDL* t = ItemSilhouette(Device(), nullptr, "rod", 100.0f, 100.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_lWidth, 102);
    EXPECT_EQ(t->m_lHeight, 27);
    SDL_GPUTexture* first = t->m_pTexture;
    t = ItemSilhouette(Device(), nullptr, "rod", 101.0f, 101.0f);
    EXPECT_EQ(t->m_pTexture, first) << "one pixel larger: the same texture";
    EXPECT_EQ(t->m_lWidth, 102);
    t = ItemSilhouette(Device(), nullptr, "rod", 102.0f, 102.0f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_lWidth, 104) << "two pixels larger: a new one";

    // The image: white, alpha from the 4 x 4 cells of the raster (margin 4, centred).
    const int w = t->m_lWidth, h = t->m_lHeight;
    SSilhouetteEntrySDL* e = ItemSilhouetteEntry("rod", false);
    ASSERT_NE(e, nullptr);
    std::vector<uint8_t> raster(size_t(16) * size_t(w) * size_t(h));
    const float lo[2] = {e->m_aBounds[0], e->m_aBounds[1]}, hi[2] = {e->m_aBounds[2], e->m_aBounds[3]};
    Cover(e->m_pVertices, e->m_lTriangles, lo, hi, raster.data(), 4 * w, 4 * h, 4);
    kvntest::SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(t->m_pTexture, uint32_t(w), uint32_t(h), &p));
    int partial = 0, full = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    sum += raster[size_t(4 * y + r) * size_t(4 * w) + size_t(4 * x + c)];
            const uint8_t* px = p.At(x, y);
            ASSERT_EQ(px[3], (sum * 255) >> 4) << x << "," << y;
            ASSERT_EQ(px[0], 255);
            ASSERT_EQ(px[2], 255);
            partial += sum > 0 && sum < 16;
            full += sum == 16;
        }
    EXPECT_EQ(p.At(0, 0)[3], 0) << "the margin stays clear";
    EXPECT_GT(full, 100 * 20);
    EXPECT_GT(partial, 0) << "soft edges";
}

TEST_F(ItemSilhouetteGpu, TheTableHolds48AndForgettingEmptiesIt)
{
    for (int i = 0; i < kSilhouetteEntries; ++i)
        ASSERT_NE(Outline(("item" + std::to_string(i)).c_str(), 1.0f + float(i), 1.0f), nullptr) << i;
    EXPECT_EQ(ItemSilhouetteEntry("item48", true), nullptr) << "the 49th type";
    EXPECT_EQ(ItemSilhouetteEntryCount(), 48);
    for (int i : {0, 47})
        EXPECT_NE(ItemSilhouette(Device(), nullptr, ("item" + std::to_string(i)).c_str(), 50.0f, 50.0f), nullptr) << i;

    // An entry without an outline counts its retries down, then (without an item) stays null.
    ItemSilhouetteShutdown(Device());
    SSilhouetteEntrySDL* e = ItemSilhouetteEntry("broken", true);
    ASSERT_NE(e, nullptr);
    e->m_lRetry = 2;
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "broken", 50.0f, 50.0f), nullptr);
    EXPECT_EQ(e->m_lRetry, 1);
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "broken", 50.0f, 50.0f), nullptr);
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "broken", 50.0f, 50.0f), nullptr);
    EXPECT_EQ(e->m_lRetry, 0);

    // Forgetting takes effect on the next call, which then finds nothing.
    ASSERT_NE(Outline("kept", 2.0f, 1.0f), nullptr);
    ASSERT_NE(ItemSilhouette(Device(), nullptr, "kept", 50.0f, 50.0f), nullptr);
    ItemSilhouetteForget();
    EXPECT_EQ(ItemSilhouetteEntryCount(), 2);
    EXPECT_EQ(ItemSilhouette(Device(), nullptr, "kept", 50.0f, 50.0f), nullptr);
    EXPECT_EQ(ItemSilhouetteEntryCount(), 0);
}

}  // namespace
