// The PC texture road end to end: a kit-written PC texture member converted by the hub's texture
// converter, compacted and installed by the render module, and decoded for upload, the pad
// button icons included.
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/pcdata/pcconverter.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(TexturePcPath, ConvertedTexturesInstallAndDecodeForUpload)
{
    const SSettingsSDL saved = *Settings();
    Settings()->m_szTexturePack[0] = '\0';
    Settings()->m_bMipmaps = false;
    TexturePackReset();
    kvntest::TempDir dir;
    kvntest::SProcessOptions options;
    options.input = R"([{"id": 5, "format": "RGBA", "width": 4, "height": 2, "levels": 2},
                        {"id": 6, "format": "DXT1", "width": 8, "height": 8}])";
    kvntest::SProcessResult r =
        kvntest::RunPython({kvntest::FixturePath("scenekit/pctexturemember.py"), dir / "kit.tex"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string member;
    ASSERT_TRUE(kvntest::ReadFile(dir / "kit.tex", &member));
    uint8_t* converted = nullptr;
    size_t size = 0;
    ASSERT_TRUE(ConvertTextures(reinterpret_cast<const uint8_t*>(member.data()), member.size(), nullptr, nullptr,
                                &converted, &size));
    // The module owns the file as the scene loader hands it over (new[]).
    uint8_t* file = new uint8_t[size];
    std::memcpy(file, converted, size);
    std::free(converted);
    ZRenderDllSDL module;
    const unsigned used = module.CompactTextureBuffer(file, unsigned(size));
    ASSERT_GT(used, 0u);
    module.InstallTextureBuffer(file, used);

    STextureImageSDL image;
    uint8_t* five = TextureDecodeImage(module.GetTexture(5), &image);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(image.lWidth, 4u);
    EXPECT_EQ(image.lHeight, 2u);
    EXPECT_EQ(image.lLevels, 2u);
    EXPECT_EQ(image.lBytes, (8u + 2) * 4);
    SDL_free(five);
    uint8_t* six = TextureDecodeImage(module.GetTexture(6), &image);
    ASSERT_NE(six, nullptr);
    EXPECT_EQ(image.lWidth, 8u);
    SDL_free(six);

    uint8_t* icons = TextureDecodeImage(module.GetTexture(2040), &image);
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(image.lWidth, 512u);
    EXPECT_EQ(image.lHeight, 64u);
    EXPECT_EQ(image.lLevels, 4u);
    const uint8_t* centre = icons + (32 * 512 + 32) * 4;
    EXPECT_EQ(centre[0], 89);
    EXPECT_EQ(centre[1], 89);
    EXPECT_EQ(centre[2], 89);
    EXPECT_EQ(centre[3], 255);
    SDL_free(icons);
    *Settings() = saved;
}

}  // namespace
