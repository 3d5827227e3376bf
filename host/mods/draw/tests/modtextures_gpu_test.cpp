// Mod textures on Mesa's software Vulkan: RGBA uploads read back (row padding dropped, pitch and
// size refusals), PNGs of zlib up to 4096 x 4096 with the warning past it, and the GLB texture
// cache: letter case, failures cached, the 65-path bound and a reload after the GPU shutdown.
#include "host/mods/draw/modtextures.h"

#include "host/gpu/tests/gputestsupport.h"
#include "host/mods/draw/tests/glbtestsupport.h"
#include "host/mods/modmodels.h"
#include "host/tests/hosttestsupport.h"

#include <SDL3/SDL_gpu.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvntest::SPicture;

// Uploads textures to the fixture's device and reads texels back to compare them with the source.
// The direct RGBA and PNG uploads return textures that the caller releases. Those from the GLB
// cache stay owned by the cache and go with ModModelsShutdownGpu, which the tear-down also calls.
// The cache test first fills a mod with GLB files, then walks one cache from empty to full,
// through a shutdown and into a reload, so its counts depend on the order of the calls.
class ModTexturesGpu : public kvntest::GpuDrawTest {
protected:
    void TearDown() override { ModModelsShutdownGpu(); }
    static SDL_GPUDevice* Device() { return s_DrawList.m_pGpu->m_pDevice; }
};

// Makes a one-colour opaque PNG by running a short Python program that gets the fixture folder and
// the output path as arguments. Python builds the pixels itself, so the 64 MiB of a 4096 square
// need not be passed in. A failed run is reported but does not stop the caller, who then gets
// whatever could be read.
std::string Png(int width, int height, int r, int g, int b)
{
    kvntest::TempDir dir;
    const std::string program = "import sys; sys.path.insert(0, sys.argv[1]); import pngfile; w, h = " +
                                std::to_string(width) + ", " + std::to_string(height) +
                                "; open(sys.argv[2], 'wb').write(pngfile.write(bytes([" + std::to_string(r) + ", " +
                                std::to_string(g) + ", " + std::to_string(b) + ", 255]) * (w * h), w, h))";
    const kvntest::SProcessResult made = kvntest::RunPython({"-c", program, kvntest::FixturePath(""), dir / "p.png"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    std::string data;
    EXPECT_TRUE(kvntest::ReadFile(dir / "p.png", &data));
    return data;
}

// The pointer borrows the string's bytes and is valid only while the string lives unchanged.
const uint8_t* U8(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST_F(ModTexturesGpu, RgbaRowsArePackedAndBadPitchesOrSizesRefused)
{
    // Two rows of two texels, 12 bytes apart: the last four bytes of each row are padding.
    const uint8_t pixels[24] = {1, 2, 3, 255, 4, 5, 6, 255, 99, 99, 99, 99, 7, 8, 9, 255, 10, 11, 12, 255, 99, 99, 99, 99};
    // A row of two texels takes 8 bytes, so 7 is one short.
    EXPECT_EQ(ModUploadRgbaTexture(Device(), pixels, 7, 2, 2), nullptr) << "pitch below width x 4";
    EXPECT_EQ(ModUploadRgbaTexture(nullptr, pixels, 8, 2, 2), nullptr);
    EXPECT_EQ(ModUploadRgbaTexture(Device(), nullptr, 8, 2, 2), nullptr);
    EXPECT_EQ(ModUploadRgbaTexture(Device(), pixels, 8, 0, 2), nullptr);
    EXPECT_EQ(ModUploadRgbaTexture(Device(), pixels, 8, 2, 4097), nullptr);
    // With a pitch of 12, the second row starts at byte 12. A 99 in the read-back would mean that
    // padding was uploaded.
    SDL_GPUTexture* texture = ModUploadRgbaTexture(Device(), pixels, 12, 2, 2);
    ASSERT_NE(texture, nullptr);
    SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(texture, 2, 2, &p));
    const uint8_t expected[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255};
    EXPECT_EQ(std::vector<uint8_t>(p.pixels.begin(), p.pixels.end()), std::vector<uint8_t>(expected, expected + 16));
    SDL_ReleaseGPUTexture(Device(), texture);
}

TEST_F(ModTexturesGpu, PngsOfAtMost4096ASideUpload)
{
    // The limit is inclusive, so a picture of exactly 4096 a side must load.
    const std::string big = Png(4096, 4096, 30, 60, 90);
    int w = 0, h = 0;
    SDL_GPUTexture* texture = ModUploadPngTexture(Device(), U8(big), uint32_t(big.size()), &w, &h);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(w, 4096);
    EXPECT_EQ(h, 4096);
    SDL_ReleaseGPUTexture(Device(), texture);

    const std::string small = Png(3, 2, 200, 100, 50);
    // The size outputs are optional and may be null.
    texture = ModUploadPngTexture(Device(), U8(small), uint32_t(small.size()), nullptr, nullptr);
    ASSERT_NE(texture, nullptr);
    SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(texture, 3, 2, &p));
    // The last texel of the last row, which a wrong row length would miss.
    EXPECT_EQ(p.At(2, 1)[0], 200);
    EXPECT_EQ(p.At(2, 1)[1], 100);
    EXPECT_EQ(p.At(2, 1)[2], 50);
    SDL_ReleaseGPUTexture(Device(), texture);

    // A header of 4097 x 4096 is refused with the warning, before anything is decoded.
    std::string wide = small;
    // A PNG holds its width in bytes 16 to 19, high byte first: 00 00 10 01 is 4097. The height is
    // left at 2, so the width alone breaks the limit.
    wide[16] = 0;
    wide[17] = 0;
    wide[18] = 0x10;
    wide[19] = 0x01;
    hosttest::LogCapture log;
    w = h = -1;
    EXPECT_EQ(ModUploadPngTexture(Device(), U8(wide), uint32_t(wide.size()), &w, &h), nullptr);
    EXPECT_EQ(w, -1) << "sizes are written on success only";
    EXPECT_EQ(log.Count("mods: image is not a PNG of at most 4096x4096"), 1) << log.All();
    // The width field begins at byte 16, so 15 bytes cannot hold it. This refusal is silent, which
    // is why the count below stays at 1.
    EXPECT_EQ(ModUploadPngTexture(Device(), U8(small), 15, nullptr, nullptr), nullptr) << "fewer than 16 bytes";
    EXPECT_EQ(log.Count("mods: image"), 1) << "too short to be looked at";
}

TEST_F(ModTexturesGpu, GlbTexturesAreCachedByPathFailuresIncluded)
{
    // Left without braces so that each member can add its own image keys before closing the
    // object.
    const std::string tri = R"("positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]])";
    std::vector<modtest::SMember> members = {
        {"models/red.glb", glbtest::Model("{" + tri + R"(, "image": [220, 20, 20, 255]})")},
        {"models/plain.glb", glbtest::Model("{" + tri + "}")},
        {"models/wide.glb", glbtest::Model("{" + tri + R"(, "image_header": [4097, 4096]})")},
    };
    const glbtest::GlbMod mod(members);
    ASSERT_TRUE(mod.ready());
    // A null device or an empty path is turned away before an entry is made, so the count stays 0.
    EXPECT_EQ(GetOrCacheGlbTexture(nullptr, "models/red.glb"), nullptr);
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), ""), nullptr);
    EXPECT_EQ(ModGlbTextureCount(), 0u);
    SDL_GPUTexture* red = GetOrCacheGlbTexture(Device(), "models/red.glb");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(ModGlbDevice(), Device());
    // The same pointer comes back, so callers share one texture and must not release it.
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "MODELS/Red.GLB"), red) << "one entry for both spellings";
    EXPECT_EQ(ModGlbTextureCount(), 1u);
    SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(red, 4, 4, &p));
    EXPECT_EQ(p.At(3, 3)[0], 220);

    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/plain.glb"), nullptr) << "no image";
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/missing.glb"), nullptr);
    // red, plain and missing: a file without an image and a file that does not exist each take an
    // entry.
    EXPECT_EQ(ModGlbTextureCount(), 3u) << "failures are cached";
    hosttest::LogCapture log;
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/wide.glb"), nullptr);
    // Answered from the cached failure without reading the file again, so the warning is not
    // repeated.
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/wide.glb"), nullptr);
    EXPECT_EQ(log.Count("mods: image is not a PNG"), 1) << "logged once a path";

    // Four paths are stored by now, so i runs from 4 to 63 and adds 60 more.
    for (int i = ModGlbTextureCount(); i < 64; ++i)
        EXPECT_EQ(GetOrCacheGlbTexture(Device(), ("models/none" + std::to_string(i) + ".glb").c_str()), nullptr);
    EXPECT_EQ(ModGlbTextureCount(), 64u);
    // Null would come back for this absent file in any case; the unchanged count is what shows it
    // was not stored.
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/none64.glb"), nullptr);
    EXPECT_EQ(ModGlbTextureCount(), 64u) << "the 65th path is not cached";
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/red.glb"), red) << "earlier paths keep theirs";

    // This releases the cached textures, so the pointer in red must not be used from here on.
    ModModelsShutdownGpu();
    EXPECT_EQ(ModGlbTextureCount(), 0u);
    EXPECT_EQ(ModGlbDevice(), nullptr);
    EXPECT_EQ(GetOrCacheGlbTexture(Device(), "models/wide.glb"), nullptr);
    // The capture has run since before the first warning, so the second one brings the total to 2.
    EXPECT_EQ(log.Count("mods: image is not a PNG"), 2) << "read again after the shutdown";
    EXPECT_NE(GetOrCacheGlbTexture(Device(), "models/red.glb"), nullptr);
}

}  // namespace
