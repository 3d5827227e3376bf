// The desktop post filter's own palette storage and depth table.
#include "host/gpu/postfiltersdl.h"

#include <gtest/gtest.h>

namespace {

TEST(GpuPostFilterSDL, StartsWithIdentitySets)
{
    ZPostFilterSDL f;
    for (int set = 0; set < 4; ++set) {
        ASSERT_NE(f.GetRedPalette(set), nullptr);
        EXPECT_EQ(f.GetRedPalette(set)[200], 200u);
        EXPECT_EQ(f.GetGreenPalette(set)[200], 200u << 8);
        EXPECT_EQ(f.GetBluePalette(set)[200], 200u << 16);
    }
    ASSERT_NE(f.GetZBufferPalette(), nullptr);
    f.GetZBufferPalette()[10] = 255;
    f.UpdateCurvePalettes();
    EXPECT_EQ(f.m_afDepthTable[10], 1.0f);
    EXPECT_EQ(f.m_afDepthTable[11], 0.0f);
}

}  // namespace
