// The item silhouettes' steps without a GPU: the coverage raster cell for cell against numpy on
// random triangle sets, the image sides, the view chosen for an outline (longest extent across,
// a muzzle on the right, a flat outline refused), and an item without a mesh waiting 30 calls.
#include "game/gui/hud/itemsilhouettesteps.h"

#include "game/gui/hud/itemsilhouette.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string SilHex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Triangles of a box from lo to hi (12 triangles, 9 floats each).
std::vector<float> SilBox(const float* lo, const float* hi)
{
    std::vector<float> out;
    auto corner = [&](int i, float* p) {
        p[0] = (i & 1) ? hi[0] : lo[0];
        p[1] = (i & 2) ? hi[1] : lo[1];
        p[2] = (i & 4) ? hi[2] : lo[2];
    };
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        const int tris[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
        for (const auto& t : tris)
            for (int c = 0; c < 3; ++c) {
                float p[3];
                corner(t[c], p);
                out.insert(out.end(), p, p + 3);
            }
    }
    return out;
}

void SilFree(SSilhouetteEntrySDL& e)
{
    SDL_free(e.m_pVertices);
    e.m_pVertices = nullptr;
}

TEST(ItemSilhouetteCover, EqualsTheNumpyRasterOnRandomTriangleSets)
{
    std::mt19937 rng(1371);
    std::uniform_real_distribution<float> coord(-3.0f, 5.0f);
    std::uniform_int_distribution<int> side(6, 48), count(1, 9), margin(0, 4);
    std::ostringstream input;
    std::vector<std::vector<uint8_t>> ours;
    std::vector<uint32_t> covered;
    std::uniform_real_distribution<float> tilt(-0.05f, 0.05f);
    auto addSet = [&](int w, int h, int m, const std::vector<float>& corners, const float* lo, const float* hi) {
        std::vector<uint8_t> raster(size_t(w) * size_t(h));
        covered.push_back(Cover(corners.data(), uint32_t(corners.size() / 6), lo, hi, raster.data(), w, h, m));
        ours.push_back(raster);
        input << "{\"w\": " << w << ", \"h\": " << h << ", \"margin\": " << m << ", \"corners\": \""
              << SilHex(corners.data(), corners.size() * 4) << "\", \"min\": \"" << SilHex(lo, 8) << "\", \"max\": \""
              << SilHex(hi, 8) << "\"}\n";
    };
    for (int c = 0; c < 300; ++c) {
        int w = side(rng), h = side(rng), m = margin(rng), n = count(rng);
        std::vector<float> corners(size_t(n) * 6);
        for (float& v : corners)
            v = coord(rng);
        // Some sets share corners and edges, where the edge rule decides.
        if (c % 4 == 0 && n >= 2)
            std::memcpy(&corners[6], &corners[0], 4 * sizeof(float));
        // After the 200 random sets: corners on a half-unit grid, whose upright and level edges
        // bound whole columns and rows, and thin needles whose span ends jump far between rows.
        if (c >= 200 && c % 2 == 0)
            for (float& v : corners)
                v = std::round(v * 2.0f) / 2.0f;
        if (c >= 200 && c % 2 == 1)
            for (int t = 0; t < n; ++t)
                corners[6 * size_t(t) + 3] = corners[6 * size_t(t) + 1] + tilt(rng);
        // And a far corner in a raster narrower than its margins, whose scale turns negative: the
        // corners map to huge values, the crossings are many cells off and the ends are found by
        // long steps.
        if (c >= 200 && c % 4 == 3) {
            corners[0] = -1e30f;
            h = 3;
            m = 2;
        }
        float lo[2] = {corners[0], corners[1]}, hi[2] = {corners[0], corners[1]};
        for (int i = 0; i < 3 * n; ++i)
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], corners[2 * i + k]);
                hi[k] = std::max(hi[k], corners[2 * i + k]);
            }
        addSet(w, h, m, corners, lo, hi);
    }
    // Cells mapped one to one (bounds 0 to the raster's sides, no margin) with one corner far out.
    // A far edge's crossing estimate misses by the whole box, and on a row through a finite
    // corner set on a cell centre its row term is an exact zero, so the span ends at a cell the
    // edge's own test finds by walking, forward or back, to the box's bound or past it. Infinite
    // and NaN corners have no finite area and cover nothing, beside a finite triangle that does.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    static const struct {
        int w, h;
        std::vector<float> corners;
    } farSets[] = {
        {3, 5, {1.5f, 0.5f, -0.5f, 4.5f, 1e30f, 1.0f}},
        {4, 4, {0.0f, 2.5f, 5.0f, 2.5f, 3e38f, 3.0f}},
        {3, 3, {2.5f, 0.5f, -3e38f, 2.0f, 2.0f, 0.0f}},
        {3, 3, {2.5f, -0.5f, 1.5f, 0.5f, 3e38f, 2.0f}},
        {3, 9, {3.0f, 0.0f, -1e30f, 1.0f, 3.5f, 6.5f}},
        {3, 4, {1.0f, 0.5f, 3.5f, 0.5f, -3e38f, 1.0f}},
        {5, 5, {inf, 1.0f, 0.5f, 4.5f, 4.5f, 2.5f, 0.5f, 0.5f, 4.5f, 0.5f, 0.5f, 4.5f}},
        {5, 5, {1.0f, -inf, 4.5f, 4.5f, 0.5f, 2.5f, 1.5f, 1.5f, 3.5f, 1.5f, 1.5f, 3.5f}},
        {5, 5, {1.0f, 1.0f, nan, 4.5f, 4.5f, 2.5f, 4.5f, 4.5f, 0.5f, 4.5f, 4.5f, 0.5f}},
    };
    for (const auto& f : farSets) {
        const float lo[2] = {0.0f, 0.0f}, hi[2] = {float(f.w), float(f.h)};
        addSet(f.w, f.h, 0, f.corners, lo, hi);
    }
    kvntest::SProcessOptions options;
    options.input = input.str();
    const kvntest::SProcessResult r = kvntest::RunPython({kvntest::FixturePath("silhouettecover.py")}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    int total = 0;
    for (size_t c = 0; c < ours.size(); ++c) {
        ASSERT_TRUE(std::getline(lines, line)) << c;
        EXPECT_EQ(line, SilHex(ours[c].data(), ours[c].size())) << "set " << c;
        uint32_t sum = 0;
        for (uint8_t b : ours[c])
            sum += b;
        EXPECT_EQ(covered[c], sum);
        total += int(sum);
    }
    EXPECT_GT(total, 2000) << "the sets cover something";

    // A flat extent covers nothing.
    const float flat[6] = {0, 0, 1, 0, 2, 0};
    const float lo[2] = {0, 0}, hi[2] = {2, 0};
    uint8_t cells[16] = {};
    EXPECT_EQ(Cover(flat, 1, lo, hi, cells, 4, 4, 0), 0u);
}

TEST(ItemSilhouetteOutline, LongestExtentAcrossAndSides)
{
    // A rod 1 long (z), 0.25 high (x), 0.1 deep (y): z runs across, x up.
    const float lo[3] = {0.0f, 0.0f, -0.5f}, hi[3] = {0.25f, 0.1f, 0.5f};
    const std::vector<float> box = SilBox(lo, hi);
    SSilhouetteEntrySDL e{};
    SSilhouettePoints none{};
    ASSERT_TRUE(SilhouetteOutline(box.data(), 12, none, 1.0f, &e));
    EXPECT_EQ(e.m_lTriangles, 12u);
    EXPECT_FLOAT_EQ(e.m_aBounds[2] - e.m_aBounds[0], 1.0f);
    EXPECT_FLOAT_EQ(e.m_aBounds[3] - e.m_aBounds[1], 0.25f);
    // In a 100 x 100 box the scale is 100: 100 + 2 by 25 + 2.
    const float ex = e.m_aBounds[2] - e.m_aBounds[0], ey = e.m_aBounds[3] - e.m_aBounds[1];
    const float s = std::min(100.0f / ex, 100.0f / ey);
    EXPECT_EQ(SilhouetteSide(ex * s), 102);
    EXPECT_EQ(SilhouetteSide(ey * s), 27);
    SilFree(e);

    // The aspect comes from the caller's box: a huge, infinite or undefined one still gives an
    // outline along the longest extent (the up axis is chosen in the smallest or largest test
    // raster).
    for (float aspect : {1e12f / 4.0f, INFINITY, NAN, -1.0f}) {
        SSilhouetteEntrySDL odd{};
        ASSERT_TRUE(SilhouetteOutline(box.data(), 12, none, aspect, &odd)) << aspect;
        EXPECT_FLOAT_EQ(odd.m_aBounds[2] - odd.m_aBounds[0], 1.0f) << aspect;
        SilFree(odd);
    }

    // Sides: 4 up to 1 pixel, 768 from 767, else the pixels plus 2.
    for (auto [scaled, side] : std::vector<std::pair<float, int>>{{0.2f, 4}, {1.0f, 4}, {1.01f, 4}, {2.0f, 4}, {2.5f, 5},
                                                                 {766.0f, 768}, {767.0f, 768}, {5000.0f, 768}})
        EXPECT_EQ(SilhouetteSide(scaled), side) << scaled;

    // A flat set of triangles gives no outline and leaves the entry without triangles.
    const float flat[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    EXPECT_FALSE(SilhouetteOutline(flat, 1, none, 1.0f, &e));
    EXPECT_EQ(e.m_lTriangles, 0u);
    EXPECT_EQ(e.m_pVertices, nullptr);
}

TEST(ItemSilhouetteOutline, TheMuzzleEndsOnTheRight)
{
    // A pistol along x: a barrel 2 long and a grip hanging below one end. The muzzle at either end.
    for (float muzzleX : {2.0f, -2.0f}) {
        const float barrelLo[3] = {-2.0f, 0.0f, -0.1f}, barrelHi[3] = {2.0f, 0.5f, 0.1f};
        const float gripX = muzzleX > 0 ? -2.0f : 1.4f;
        const float gripLo[3] = {gripX, -1.0f, -0.1f}, gripHi[3] = {gripX + 0.6f, 0.0f, 0.1f};
        std::vector<float> tris = SilBox(barrelLo, barrelHi);
        const std::vector<float> grip = SilBox(gripLo, gripHi);
        tris.insert(tris.end(), grip.begin(), grip.end());
        SSilhouettePoints points{};
        points.m_bMuzzle = true;
        points.m_vMuzzle[0] = muzzleX;
        points.m_vMuzzle[1] = 0.25f;
        points.m_bMainPos = true;
        points.m_vMainPos[0] = gripX + 0.3f;
        points.m_vMainPos[1] = -0.5f;
        points.m_bFirearm = true;
        SSilhouetteEntrySDL e{};
        ASSERT_TRUE(SilhouetteOutline(tris.data(), uint32_t(tris.size() / 9), points, 0.5f, &e));
        // The grip's corners (the second box) lie at the left end and at the bottom (largest y).
        float gripMaxX = -1e9f, gripMaxY = -1e9f;
        for (uint32_t c = 36; c < 72; ++c) {
            gripMaxX = std::max(gripMaxX, e.m_pVertices[2 * c]);
            gripMaxY = std::max(gripMaxY, e.m_pVertices[2 * c + 1]);
        }
        EXPECT_LT(gripMaxX, e.m_aBounds[0] + 0.7f) << "muzzle at " << muzzleX;
        EXPECT_FLOAT_EQ(gripMaxY, e.m_aBounds[3]) << "the grip hangs down, muzzle at " << muzzleX;
        SilFree(e);
    }
}

}  // namespace


namespace {

class ItemSilhouetteItems : public kvntest::TK3ItemTest {
protected:
    void TearDown() override
    {
        ItemSilhouetteShutdown(nullptr);
        kvntest::TK3ItemTest::TearDown();
    }
    // The paths below never reach the device: any non-null handle stands for one.
    static SDL_GPUDevice* Device() { return reinterpret_cast<SDL_GPUDevice*>(uintptr_t(16)); }
};

// An item without a drawn mesh has no outline: null, then 30 calls without a new try, then one.
TEST_F(ItemSilhouetteItems, AnItemWithoutAMeshRetriesAfter30Calls)
{
    auto* templ = Template<ZTK3ItemTemplate>("Gun_Test");
    ZItem* item = Make<ZItem>(templ);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ItemSilhouette(Device(), item, nullptr, 50.0f, 50.0f), nullptr);
    SSilhouetteEntrySDL* e = ItemSilhouetteEntry("Gun_Test", false);
    ASSERT_NE(e, nullptr) << "keyed by the template's name";
    EXPECT_EQ(e->m_lRetry, 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(ItemSilhouette(Device(), item, "ignored", 50.0f, 50.0f), nullptr);
    EXPECT_EQ(e->m_lRetry, 0);
    EXPECT_EQ(ItemSilhouette(Device(), item, nullptr, 50.0f, 50.0f), nullptr);
    EXPECT_EQ(e->m_lRetry, 30) << "tried again";
    EXPECT_EQ(ItemSilhouetteEntryCount(), 1);
}

}  // namespace
