// The post filter's settings record, its clamped setters and the palette write protocol, on the
// base and on the desktop post filter.
#include "engine/render/postfilter.h"
#include "engine/render/postfilterbinds.h"
#include "host/input/actionmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(RenderPostFilter, ConstructionValues)
{
    ZPostFilter f;
    EXPECT_EQ(f.m_fLastFrame, 1.0f);
    EXPECT_EQ(f.m_fZoomX, 1.0f);
    EXPECT_EQ(f.m_fZoomY, 1.0f);
    EXPECT_EQ(f.m_fNoiseScale, 1.0f);
    // Of the colour offsets just elements 0 and 5 are looked at, as samples of the array.
    const float zeros[] = {f.m_fDepthBlurriness, f.m_fLastBlur,    f.m_fLastAmount,      f.m_fAngleX,
                           f.m_fAngleY,          f.m_fFinishAmount, f.m_fFinishSelect,   f.m_fFinishBlur,
                           f.m_fNoiseMin,        f.m_fNoiseMax,     f.m_afNoiseColor[0], f.m_afNoiseColor[1],
                           f.m_afNoiseColor[2],  f.m_fBloomAmount,  f.m_fBloomBlur,      f.m_fHeatShimmerSpeed,
                           f.m_fShimmerAmplitude, f.m_fShimmerDensity, f.m_afColorOffset[0], f.m_afColorOffset[5]};
    for (float v : zeros)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(f.m_bFirstPerson, 0);
    EXPECT_EQ(f.m_bExternalEditing, 0);
    EXPECT_EQ(f.m_BloomList.GetSize(), 768u);
    EXPECT_EQ(f.m_DepthBlurList.GetSize(), 256u);
    EXPECT_EQ(f.m_FirstPersonList.GetSize(), 256u);
}

TEST(RenderPostFilter, ClampedSettersStoreZeroBelowTheSmallestStep)
{
    const struct {
        // The smallest step is 1/8192, which a float holds exactly. It is kept itself, so the
        // bound is inclusive, while 0.0001 falls below it. NAN fails every ordered comparison, so
        // it becomes 0 only if a value must prove itself large enough to be kept.
        float in, out;
    } cases[] = {{0.0001f, 0.0f}, {0.0001220703125f, 0.0001220703125f}, {-1.0f, 0.0f}, {0.5f, 0.5f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        ZPostFilter f;
        f.SetDepthBlurriness(c.in);
        f.SetHeatShimmerSpeed(c.in);
        EXPECT_EQ(f.m_fDepthBlurriness, c.out) << c.in;
        EXPECT_EQ(f.m_fHeatShimmerSpeed, c.out) << c.in;
    }
}

TEST(RenderPostFilter, FlushEmptiesAndZeroesTheLists)
{
    ZPostFilter f;
    f.m_BloomList.m_lCount = 3;
    // Entry 2 is the last one in use with a count of 3, and entry 255 below is the last of a full
    // list, so zeroing that stops one short would be seen.
    f.m_BloomList.m_aEntries[2].m_lKey = 7;
    f.m_DepthBlurList.m_lCount = 1;
    f.m_FirstPersonList.m_lCount = 256;
    f.m_FirstPersonList.m_aEntries[255].m_lKey = 9;
    f.Flush();
    ZOldDrawSortListBase* lists[] = {&f.m_BloomList, &f.m_DepthBlurList, &f.m_FirstPersonList};
    for (ZOldDrawSortListBase* list : lists)
        EXPECT_EQ(list->Entries(), list->EntriesEnd());
    EXPECT_EQ(f.m_BloomList.m_aEntries[2].m_lKey, 0u);
    EXPECT_EQ(f.m_FirstPersonList.m_aEntries[255].m_lKey, 0u);
}

// A post filter that gives only some palettes and records the calls.
class RecordingPostFilter : public ZPostFilter {
public:
    // Red refuses set 1, blue refuses set 3 and the z-buffer palette is never given. Capital
    // letters in the record stand for getting a palette, small ones for unlocking it.
    uint32_t* GetRedPalette(int set) override { return Got("R", set, set != 1); }
    uint32_t* GetGreenPalette(int set) override { return Got("G", set, true); }
    uint32_t* GetBluePalette(int set) override { return Got("B", set, set != 3); }
    uint8_t* GetZBufferPalette() override
    {
        m_Calls += "Z ";
        return nullptr;
    }
    bool UnlockRedPalette(int set) override { return Unlocked("r", set); }
    bool UnlockGreenPalette(int set) override { return Unlocked("g", set); }
    bool UnlockBluePalette(int set) override { return Unlocked("b", set); }
    bool UnlockZBufferPalette() override
    {
        m_Calls += "z ";
        return true;
    }
    void UpdateCurvePalettes() override { m_Calls += "U"; }

    uint32_t* Got(const char* what, int set, bool give)
    {
        // The call is recorded before the answer, so a refused palette still shows in the record.
        m_Calls += what + std::to_string(set) + " ";
        // The sets share one buffer, which is enough because the tests look at the calls and not
        // at the contents.
        return give ? m_Palette : nullptr;
    }
    bool Unlocked(const char* what, int set)
    {
        m_Calls += what + std::to_string(set) + " ";
        return true;
    }
    std::string m_Calls;
    uint32_t m_Palette[256] = {};
};

TEST(RenderPostFilter, PaletteWritersSkipPalettesTheyDoNotGet)
{
    RecordingPostFilter f;
    int fills = 0;
    PostFilterWritePalettes(f, [&](int, int, uint32_t*) { ++fills; }, [&](uint8_t*) { ++fills; });
    // R1 and B3 have no unlock after them, since those palettes were refused. The z-buffer palette
    // differs: z follows Z although nothing was given. The curve update comes last and once.
    EXPECT_EQ(f.m_Calls, "R0 r0 R1 R2 r2 R3 r3 G0 g0 G1 g1 G2 g2 G3 g3 B0 b0 B1 b1 B2 b2 B3 Z z U");
    // Three colours with four sets make 12, less the two refused is 10; the z-buffer palette adds
    // no fill.
    EXPECT_EQ(fills, 10);
}

}  // namespace

TEST(RenderPostFilter, DebugHandlesNameTheEditorsActions)
{
    // The position in this table is the handle's index, so the order counts as much as the names.
    const char* const names[] = {"DDTUp",        "DDTDown",           "DDTLeft",          "DDTRight",
                                 "DDTSelect",    "DDTExit",           "DDTUpHold",        "DDTDownHold",
                                 "DDTLeftHold",  "DDTRightHold",      "DDTHideMenu",      "EPFViewFinishAlpha",
                                 "EPFViewZBufferAlpha", "EPFViewLast", "EPFViewBloom"};
    static_assert(std::size(names) == kPostFilterDebugHandles);
    for (int i = 0; i < kPostFilterDebugHandles; ++i) {
        ASSERT_NE(PostFilterDebugHandle(i), nullptr) << i;
        EXPECT_STREQ(PostFilterDebugHandle(i)->Name(), names[i]);
    }
    // The index one past the last handle gives null, not a read beyond the table.
    EXPECT_EQ(PostFilterDebugHandle(kPostFilterDebugHandles), nullptr);
}
