/*
 * Checks the palette routines on 256-entry tables against hand-worked results. Colour merging and
 * copying stand alone, while depth blending runs in two stages, scaling bytes into 16-bit words
 * and then reducing those to bytes. Depth mixing updates its table in place, so later checks there
 * depend on earlier calls leaving it unchanged.
 */
#include "engine/foundation/palettekernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(FoundationPaletteKernel, MergeAndCopy)
{
    uint8_t recs[256 * 9];
    // Fills the six bytes per record that the merge must ignore as well, so picking a wrong offset
    // shows up.
    for (int j = 0; j < 256; ++j)
        for (int b = 0; b < 9; ++b)
            recs[j * 9 + b] = uint8_t(j * 7 + b * 31);
    recs[0] = 1, recs[3] = 2, recs[6] = 3;
    uint32_t out[256];
    MergePalette(recs, out);
    EXPECT_EQ(out[0], 197121u);  // bytes 1, 2, 3, 0 from the lowest
    for (int j = 1; j < 256; ++j)
        ASSERT_EQ(out[j], recs[j * 9] | (recs[j * 9 + 3] << 8) | (recs[j * 9 + 6] << 16)) << j;

    uint8_t a[256], b[256];
    for (int j = 0; j < 256; ++j)
        a[j] = uint8_t(255 - j);
    CopyPalette(b, a);
    EXPECT_EQ(std::memcmp(a, b, 256), 0);
}

TEST(FoundationPaletteKernel, DepthBlend)
{
    uint8_t in[256], back[256];
    for (int j = 0; j < 256; ++j)
        in[j] = uint8_t(j);
    uint16_t words[256];
    BlendZPaletteAsm(words, in, 256);
    EXPECT_EQ(words[255], 65280);
    // With factor 256 each word is j * 256, so its high byte gives back j.
    BlendZPaletteFinish(back, words);
    EXPECT_EQ(std::memcmp(in, back, 256), 0);
    BlendZPaletteAsm(words, in, 1);
    for (uint16_t w : words)
        ASSERT_EQ(w, 0);
    BlendZPaletteAsm(words, in, 65535);  // factor / 2 = 32767: clamped at 2·32767
    EXPECT_EQ(words[1], 65534);
    EXPECT_EQ(words[255], 65534);
    // 10 * 150 * 2 = 3000, whereas an unhalved factor would give 3010.
    BlendZPaletteAsm(words, in, 301);  // factor / 2 rounds down to 150
    EXPECT_EQ(words[10], 3000);
}

TEST(FoundationPaletteKernel, MixDepth)
{
    uint8_t in[256], table[256];
    for (int j = 0; j < 256; ++j)
        in[j] = uint8_t(j);
    std::memset(table, 0, sizeof table);
    // 255 * 32767 / 32768 truncates to 254, hence the allowance of one below.
    MixPaletteDepth(table, in, 0x7fff);
    EXPECT_EQ(table[255], 254);
    for (int j = 1; j < 256; ++j)
        ASSERT_GE(table[j], j - 1);
    uint8_t before[256];
    for (int j = 0; j < 256; ++j)
        table[j] = before[j] = uint8_t((j * 37) & 0xFF);
    MixPaletteDepth(table, in, 0);
    EXPECT_EQ(std::memcmp(table, before, 256), 0);
    MixPaletteDepth(table, in, 0x8000);  // -1.0: never raises
    EXPECT_EQ(std::memcmp(table, before, 256), 0);
    MixPaletteDepth(table, in, 0x12344000);  // only the low 16 bits count: 0.5
    EXPECT_EQ(table[200], std::max<uint8_t>(before[200], 100));
    EXPECT_EQ(table[255], std::max<uint8_t>(before[255], 127));
}

}  // namespace
