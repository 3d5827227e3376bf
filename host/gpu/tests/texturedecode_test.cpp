// Console texture records decoded to RGBA: indexed levels in chip order and linear against a
// Python transcription of the format (tests/fixtures/consoletexture.py), PC blocks of a
// converted scene-kit member, the sampler fields and the mip-chain operations.
#include "host/gpu/texturedecode.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pctextures.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {
namespace {

STextureRecordPS2 Record(uint32_t w, uint32_t h, uint32_t levels, uint32_t format, uint32_t palette, uint32_t pixels)
{
    STextureRecordPS2 r = {};
    r.nWidth = static_cast<uint16_t>(w);
    r.nHeight = static_cast<uint16_t>(h);
    r.bLevels = static_cast<uint8_t>(levels);
    r.lFormat = format;
    r.lPalette = palette;
    r.lPixels = pixels;
    return r;
}

TEST(TextureDecode, ConsoleLevelsMatchTheTranscription)
{
    TempDir dir;
    SProcessResult r = RunPython({FixturePath("consoletexture.py"), dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string name;
    uint32_t w, h, levels, format, palette, pixels;
    int cases = 0;
    while (lines >> name >> w >> h >> levels >> format >> palette >> pixels) {
        ++cases;
        std::string buffer, expected;
        ASSERT_TRUE(ReadFile(dir / (name + ".bin"), &buffer));
        ASSERT_TRUE(ReadFile(dir / (name + ".rgba"), &expected));
        const STextureRecordPS2 rec = Record(w, h, levels, format, palette, pixels);
        ASSERT_EQ(TextureDecodedSize(&rec), expected.size()) << name;
        std::vector<uint8_t> out(expected.size());
        STextureDecoded d;
        ASSERT_TRUE(DecodeTexture(&rec, buffer.data(), buffer.size(), &d, out.data())) << name;
        EXPECT_EQ(std::memcmp(out.data(), expected.data(), out.size()), 0) << name;
        EXPECT_EQ(d.lStorage, (format & 0x1FFF) > 16 ? 19u : 20u) << name;
        EXPECT_EQ(d.bNoGeneratedMips, (format & 0x2000) ? 1 : 0) << name;
        // A buffer one byte short of the last level is refused.
        EXPECT_FALSE(DecodeTexture(&rec, buffer.data(), buffer.size() - 1, &d, out.data())) << name;
    }
    EXPECT_EQ(cases, 14);
}

TEST(TextureDecode, SamplerFieldsSizesAndRefusals)
{
    const uint32_t texel = 0x11223344;
    std::vector<uint8_t> buffer(16 + 4 * 4 * 2 * 2, 0);
    SDL_memcpy(buffer.data() + 16, &texel, 4);
    struct SCase {
        uint32_t m_lFormat, m_lLevels;
        uint8_t m_bMag, m_bMin;
        uint32_t m_lMip, m_lAddress;
        float m_fBias;
    } cases[] = {
        {0x0FF00000, 1, 0, 0, 0, 0, -1.0f},
        {0x70000000, 2, 1, 0, 2, 0, 0},       // mode 3: nearest with linear mips
        {0x70000000, 1, 1, 0, 0, 0, 0},       // one level: no mip filter
        {0xB001C000, 2, 1, 1, 2, 3, 0.0625f},
        {0x30000000, 1, 1, 1, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        const STextureRecordPS2 rec = Record(4, 2, c.m_lLevels, c.m_lFormat, 0, 16);
        std::vector<uint8_t> out(TextureDecodedSize(&rec));
        STextureDecoded d;
        ASSERT_TRUE(DecodeTexture(&rec, reinterpret_cast<const char*>(buffer.data()), buffer.size(), &d, out.data()));
        EXPECT_EQ(d.bMagLinear, c.m_bMag) << std::hex << c.m_lFormat;
        EXPECT_EQ(d.bMinLinear, c.m_bMin) << std::hex << c.m_lFormat;
        EXPECT_EQ(d.lMipFilter, c.m_lMip) << std::hex << c.m_lFormat;
        EXPECT_EQ(d.lAddressMode, c.m_lAddress) << std::hex << c.m_lFormat;
        EXPECT_EQ(d.fBias, c.m_fBias) << std::hex << c.m_lFormat;
        EXPECT_EQ(d.lStorage, 0u);
        EXPECT_EQ(std::memcmp(out.data(), &texel, 4), 0);
    }
    STextureRecordPS2 rec = Record(16, 8, 0, 0, 0, 16);
    EXPECT_EQ(TextureDecodedSize(&rec), 16u * 8 * 4);
    rec.bLevels = 13;
    EXPECT_EQ(TextureDecodedSize(&rec), 0u);
    rec = Record(0, 8, 1, 0, 0, 16);
    EXPECT_EQ(TextureDecodedSize(&rec), 0u);
    rec = Record(8, 8, 1, 0, 0, 0);
    EXPECT_EQ(TextureDecodedSize(&rec), 0u);
    // Sides whose levels need 4 GiB or more have no size (the count would wrap).
    rec = Record(65535, 65535, 1, 0, 0, 16);
    EXPECT_EQ(TextureDecodedSize(&rec), 0u);
    rec = Record(65535, 16384, 2, 0, 0, 16);
    EXPECT_EQ(TextureDecodedSize(&rec), 0u);
    rec = Record(32768, 16384, 1, 0, 0, 16);
    EXPECT_EQ(TextureDecodedSize(&rec), 2147483648u);
    rec = Record(4, 2, 1, 0, 0, 16);
    std::vector<uint8_t> out(32);
    STextureDecoded d;
    EXPECT_FALSE(DecodeTexture(&rec, reinterpret_cast<const char*>(buffer.data()), 16 + 31, &d, out.data()));
    rec.lPixels = 0xFFFFFFF0;
    EXPECT_FALSE(DecodeTexture(&rec, reinterpret_cast<const char*>(buffer.data()), buffer.size(), &d, out.data()));
}

// A converted PC member: its records point at PCTX blocks, decoded through the PC level decoder.
TEST(TextureDecode, PcBlocksOfAConvertedMember)
{
    TempDir dir;
    SProcessOptions options;
    options.input = R"([{"id": 1, "format": "RGBA", "width": 4, "height": 4, "levels": 3},
                        {"id": 2, "format": "U8V8", "width": 2, "height": 2, "flags": 64}])";
    SProcessResult r = RunPython({FixturePath("scenekit/pctexturemember.py"), dir / "kit.tex"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ASSERT_TRUE(ReadFile(dir / "kit.tex", &member));
    uint8_t* file = nullptr;
    size_t size = 0;
    ASSERT_TRUE(PcConvertTextures(reinterpret_cast<const uint8_t*>(member.data()), member.size(), &file, &size, nullptr));
    for (unsigned id = 1; id <= 2; ++id) {
        const uint8_t* found = PcTexturesFindRecord(file, size, id);
        ASSERT_NE(found, nullptr);
        STextureRecordPS2 rec;
        SDL_memcpy(&rec, found, sizeof rec);
        // Install the record as the loader does: the block handle becomes its offset.
        rec.lPixels = ReadLE32(file + ReadLE32(file + 4) + 16 * rec.lPixels);
        std::vector<uint8_t> out(TextureDecodedSize(&rec));
        STextureDecoded d;
        ASSERT_TRUE(DecodeTexture(&rec, reinterpret_cast<const char*>(file), size, &d, out.data())) << id;
        EXPECT_EQ(d.lStorage, 0u);
        EXPECT_EQ(d.bNoGeneratedMips, id == 2 ? 1 : 0);
        EXPECT_EQ(d.lMipFilter, id == 1 ? 2u : 0u);   // 0xB0000000: linear mips
        if (id == 1) {
            EXPECT_EQ(d.lLevels, 3u);
            EXPECT_EQ(d.aLevels[2].lOffset, 4u * 16 + 4 * 4);
            // Level 0 is the member's bytes, copied.
            for (size_t i = 0; i < 64; ++i)
                ASSERT_EQ(out[i], static_cast<uint8_t>((i * 37 + 11) & 0xFF)) << i;
        }
        // A record whose size disagrees with its block is refused; so is a block that runs past.
        STextureRecordPS2 other = rec;
        other.nWidth = static_cast<uint16_t>(rec.nWidth * 2);
        std::vector<uint8_t> big(TextureDecodedSize(&other));
        EXPECT_FALSE(DecodeTexture(&other, reinterpret_cast<const char*>(file), size, &d, big.data())) << id;
        other = rec;
        other.bLevels = 2;
        EXPECT_FALSE(DecodeTexture(&other, reinterpret_cast<const char*>(file), size, &d, big.data())) << id;
    }
    std::free(file);
}

TEST(TextureDecode, MipLayoutBuildAndCutout)
{
    STextureImageSDL image;
    EXPECT_EQ(TextureMipLayout(12, 5, &image), (60u + 12 + 3 + 1) * 4);
    ASSERT_EQ(image.lLevels, 4u);
    const uint32_t widths[4] = {12, 6, 3, 1}, heights[4] = {5, 2, 1, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(image.alWidths[i], widths[i]);
        EXPECT_EQ(image.alHeights[i], heights[i]);
    }
    EXPECT_EQ(image.alOffsets[3], (60u + 12 + 3) * 4);
    TextureMipLayout(4096, 1, &image);
    EXPECT_EQ(image.lLevels, 12u);

    // Cut-out: 50 clear, 40 solid and 10 half texels of 100 is one; one solid fewer is not.
    for (int solid : {40, 39}) {
        std::vector<uint8_t> px(400, 0);
        for (int i = 50; i < 50 + solid; ++i)
            px[4 * i + 3] = 255;
        for (int i = 50 + solid; i < 100; ++i)
            px[4 * i + 3] = 128;
        EXPECT_EQ(TextureIsCutout(px.data(), 10, 10), solid == 40) << solid;
    }

    // A 3 x 2 image: the box filter clamps at the edges and rounds.
    TextureMipLayout(3, 2, &image);
    image.lLevels = 1;
    uint8_t* px = static_cast<uint8_t*>(SDL_malloc(3 * 2 * 4));
    const uint8_t values[6] = {0, 10, 21, 30, 40, 255};
    for (int i = 0; i < 6; ++i)
        SDL_memset(px + 4 * i, values[i], 4);
    px = TextureGenerateMips(px, &image);
    ASSERT_EQ(image.lLevels, 2u);
    EXPECT_EQ(px[image.alOffsets[1]], (0 + 10 + 30 + 40 + 2) >> 2);
    SDL_free(px);

    // Coverage: a checker of clear and solid texels keeps half its texels solid down the chain.
    TextureMipLayout(8, 8, &image);
    image.lLevels = 1;
    px = static_cast<uint8_t*>(SDL_malloc(8 * 8 * 4));
    for (int i = 0; i < 64; ++i) {
        SDL_memset(px + 4 * i, 200, 3);
        px[4 * i + 3] = (i + i / 8) % 2 ? 255 : 0;
    }
    px = TextureGenerateMips(px, &image);
    ASSERT_EQ(image.lLevels, 4u);
    for (uint32_t k = 1; k < image.lLevels; ++k) {
        // Every texel averages to 128 (alpha 127.5 rounded), which the scale lifts to solid.
        const uint8_t* level = px + image.alOffsets[k];
        EXPECT_GE(level[3], 128) << k;
    }
    SDL_free(px);
}

}  // namespace
}  // namespace kvntest
