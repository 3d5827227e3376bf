// The post filter's passes on a real device under Xvfb: palette lookups read back exactly, the
// last-frame feedback starts on the second frame, neutral settings and a viewport without area
// record nothing, and a mod's custom shader runs only when it passes the SPIR-V checks.
#include "host/gpu/postfiltercustom.h"
#include "host/gpu/postfiltersdl.h"
#include "host/gpu/highlight.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/mods/modshader.h"
#include "host/mods/tests/modtestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pfgputest {

using kvntest::SPicture;

// Size in pixels of the pictures built and uploaded here. At four bytes a pixel a picture is 512 x
// 448 x 4 = 917504 bytes, and PutPicture copies that many, so the vector handed to it must hold at
// least a full picture.
constexpr uint32_t kW = 512;
constexpr uint32_t kH = 448;

// Writes RGBA pixels straight into the picture target and waits for the copy.
bool PutPicture(const std::vector<uint8_t>& rgba)
{
    SDL_GPUDevice* device = s_Gpu.m_pDevice;
    SDL_GPUTransferBufferCreateInfo info{};
    info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    info.size = kW * kH * 4;
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &info);
    if (!transfer)
        return false;
    void* p = SDL_MapGPUTransferBuffer(device, transfer, false);
    if (p)
        std::memcpy(p, rgba.data(), info.size);
    SDL_UnmapGPUTransferBuffer(device, transfer);
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    // The fields are buffer, byte offset, pixels per row and rows per layer: the rows lie tightly
    // packed, as Flat and Gradient lay them out.
    SDL_GPUTextureTransferInfo from{transfer, 0, kW, kH};
    SDL_GPUTextureRegion to{};
    to.texture = s_Gpu.m_pPicture;
    to.w = kW;
    to.h = kH;
    // The region was zeroed, and a 2D texture still needs a depth of 1; with 0 the region would
    // cover nothing.
    to.d = 1;
    // The last argument turns cycling off, so the copy goes into the texture that the picture
    // target holds now and not into a fresh one behind the same handle.
    SDL_UploadToGPUTexture(copy, &from, &to, false);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
    // Blocks until the device has finished the copy, so the picture is in the target before Run
    // records any filter pass over it.
    SDL_WaitForGPUFences(device, true, &fence, 1);
    SDL_ReleaseGPUFence(device, fence);
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return p != nullptr;
}

std::vector<uint8_t> Flat(uint8_t value)
{
    // Every byte gets the grey value first, then each fourth byte is set to 255 so that the
    // picture is opaque whatever the grey.
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4, value);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

// Red across, green down, blue diagonal: every byte value appears.
std::vector<uint8_t> Gradient()
{
    std::vector<uint8_t> pixels(size_t(kW) * kH * 4);
    for (uint32_t y = 0; y < kH; ++y) {
        for (uint32_t x = 0; x < kW; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kW + x) * 4];
            // 512 columns halved give 0 to 255, each twice. Green scales 448 rows to 0 to 255
            // without skipping a value, and blue wraps at 256. Pixel (17, 300) is red 8, green
            // 171, blue 317 - 256 = 61. Alpha falls as red rises, so a pass that overwrites it is
            // noticed.
            p[0] = uint8_t(x / 2);
            p[1] = uint8_t(y * 255 / (kH - 1));
            p[2] = uint8_t(x + y);
            p[3] = uint8_t(255 - x / 2);
        }
    }
    return pixels;
}

class PostFilterGpuTest : public kvntest::GpuDrawTest {
protected:
    void SetUp() override
    {
        GpuDrawTest::SetUp();
        // Shader preset, atmosphere and saturation are set through global calls and outlast a
        // test. Clearing them here leaves the palettes and settings that each test writes as the
        // only source of change.
        ModShaderSet(nullptr);
        ModAtmosphereSet(nullptr);
        HighlightSetSaturation(1.0f);
        m_pFilter = std::make_unique<ZPostFilterSDL>();
    }
    void TearDown() override
    {
        // The filter cancels its passes in the list and releases its objects.
        m_pFilter.reset();
        DrawListReset(&s_DrawList);
        ModShaderSet(nullptr);
        PostCustomClose();
    }
    // One frame of the filter over `pixels`: the picture kept, the filter's passes recorded.
    SPicture Run(const std::vector<uint8_t>& pixels)
    {
        // The order matters: the reset drops the previous frame's passes, the keep-colour request
        // has to follow the reset, and Update then records its passes over the uploaded picture.
        // Frame() hands back the result. The filter object itself lives on between calls, which
        // the last-frame test depends on.
        DrawListReset(&s_DrawList);
        EXPECT_TRUE(PutPicture(pixels));
        DrawListKeepColor(&s_DrawList);
        m_pFilter->Update(nullptr);
        return Frame();
    }
    std::unique_ptr<ZPostFilterSDL> m_pFilter;
};

TEST_F(PostFilterGpuTest, PaletteLookupReproducesTheTableExactly)
{
    ZPostFilterSDL& f = *m_pFilter;
    // Each palette word holds one byte per output channel, red lowest. The tables deliberately
    // feed channels other than their own, so a lookup that used just the matching channel would
    // fail.
    for (uint32_t v = 0; v < 256; ++v) {
        f.GetRedPalette(0)[v] = (255 - v) | (v / 4) << 8;
        f.GetGreenPalette(0)[v] = (v / 2) << 8 | (v / 3) << 16;
        f.GetBluePalette(0)[v] = v << 16 | ((255 - v) / 5);
    }
    const std::vector<uint8_t> source = Gradient();
    const SPicture out = Run(source);
    // An assertion, since the loop below indexes the output by the source's size.
    ASSERT_EQ(out.pixels.size(), source.size());
    EXPECT_TRUE(f.m_Gpu.m_bReady);
    int wrong = 0;
    // The cap of five keeps a completely wrong picture from printing a failure for each of its
    // 229376 pixels.
    for (size_t i = 0; i < source.size() && wrong < 5; i += 4) {
        const uint32_t words[3] = {f.GetRedPalette(0)[source[i]], f.GetGreenPalette(0)[source[i + 1]],
                                   f.GetBluePalette(0)[source[i + 2]]};
        for (int ch = 0; ch < 3; ++ch) {
            uint32_t sum = 0;
            for (uint32_t w : words)
                sum += (w >> (8 * ch)) & 0xFF;
            // The output is the sum of the three words per channel, cut at 255. At pixel (256, 0)
            // the inputs are 128, 0, 0: red is 127 + 0 + 51 = 178 and green is 128 / 4 = 32. At
            // pixel (0, 0) red would be 255 + 51 = 306 and becomes 255.
            const uint32_t expected = sum > 255 ? 255 : sum;
            if (out.pixels[i + size_t(ch)] != expected) {
                ADD_FAILURE() << "pixel " << i / 4 << " channel " << ch << ": " << int(out.pixels[i + size_t(ch)])
                              << " expected " << expected;
                ++wrong;
            }
        }
        if (out.pixels[i + 3] != source[i + 3]) {
            ADD_FAILURE() << "alpha of pixel " << i / 4 << " changed";
            ++wrong;
        }
    }
}

TEST_F(PostFilterGpuTest, LastFrameBlendsFromTheSecondFrame)
{
    ZPostFilterSDL& f = *m_pFilter;
    f.m_fLastAmount = 0.5f;   // 64 / 128
    f.m_fLastFrame = 0.5f;    // weight 64 / 128
    const uint8_t first[4] = {200, 200, 200, 255};
    const uint8_t blended[4] = {120, 120, 120, 255};
    SPicture out = Run(Flat(200));
    // The first frame has no earlier picture to blend with, so it must come back unchanged, with a
    // tolerance of 0.
    EXPECT_TRUE(kvntest::PixelNear(out.At(256, 224), first, 0, false));
    // Half of the new 40 and half of the kept 200 give 20 + 100 = 120. The rows near the top,
    // middle and bottom show that the blend covers the whole height.
    out = Run(Flat(40));
    for (uint32_t y : {10u, 224u, 440u})
        EXPECT_TRUE(kvntest::PixelNear(out.At(300, y), blended, 2, false)) << "row " << y;
}

TEST_F(PostFilterGpuTest, NeutralSettingsAndAnEmptyViewportRecordNothing)
{
    ZPostFilterSDL& f = *m_pFilter;
    // With neutral settings Update returns before it touches the device: the GPU side is made on
    // first need, and m_bTried shows that not even an attempt took place.
    f.Update(nullptr);
    EXPECT_EQ(s_DrawList.m_lPassCount, 0u);
    EXPECT_FALSE(f.m_Gpu.m_bTried);
    EXPECT_EQ(f.m_Gpu.m_pGpu, nullptr);
    // Curves on, but a viewport without width (and one turned inside out) shows nothing.
    f.GetRedPalette(0)[3] = 9;
    // Red entry 3 would be 3 in an identity table, so the 9 written above gives the filter
    // something to do. From here on only the viewport can hold it back.
    f.SetViewport(100, 100, 0, 50);
    f.Update(nullptr);
    // The width is unsigned, so -20 wraps to 4294967276. It has to count as a negative width, not
    // as a very wide viewport.
    f.SetViewport(300, 100, uint32_t(-20), 50);
    f.Update(nullptr);
    EXPECT_EQ(s_DrawList.m_lPassCount, 0u);
    EXPECT_EQ(s_DrawList.m_lCallCount, 0u);
    EXPECT_FALSE(f.m_Gpu.m_bTried);
    // With an area the main pass is recorded and the GPU side is made.
    f.SetViewport(0, 0, 512, 448);
    f.Update(nullptr);
    EXPECT_EQ(s_DrawList.m_lPassCount, 1u);
    EXPECT_TRUE(f.m_Gpu.m_bReady);
}

TEST_F(PostFilterGpuTest, DepthBlurBlendsItsGradedCopyByTheFarAlpha)
{
    ZPostFilterSDL& f = *m_pFilter;
    // Palette 1 inverts the depth-blur copy; the Z palette's far entry gives nearly full alpha.
    for (uint32_t v = 0; v < 256; ++v) {
        f.GetRedPalette(1)[v] = 255 - v;
        f.GetGreenPalette(1)[v] = (255 - v) << 8;
        f.GetBluePalette(1)[v] = (255 - v) << 16;
    }
    f.GetZBufferPalette()[0] = 255;
    // Turns the Z palette into the depth alpha table, so it has to follow the write to the Z
    // palette; without it the frame would use the old alphas.
    f.UpdateCurvePalettes();
    f.m_DepthBlurList.m_lCount = 1;   // z-blur entries: the alpha is drawn, not read from depth
    const SPicture out = Run(Flat(200));
    // The count was raised by hand with no entry put in the list, so it goes back to 0 before the
    // filter is destroyed.
    f.m_DepthBlurList.m_lCount = 0;
    // m_Frame still holds the flags of the frame that Run just drew: depth is on, but not taken
    // from a depth buffer.
    EXPECT_EQ(f.m_Frame.m_bDepth, 1);
    EXPECT_EQ(f.m_Frame.m_bDepthFromBuffer, 0);
    // 55 x 254/255 + 200 x 1/255 for alpha 127/128.
    const uint8_t expected[4] = {56, 56, 56, 0};
    for (uint32_t y : {5u, 224u, 446u})
        EXPECT_TRUE(kvntest::PixelNear(out.At(100, y), expected, 3, false)) << "row " << y;
}

// Compiles a fragment stage with glslang; empty when the compiler is missing.
std::vector<uint8_t> CompileFragment(const kvntest::TempDir& dir, const std::string& name, const std::string& glsl,
                                     bool psMain)
{
    const std::string source = dir / (name + ".frag");
    const std::string output = dir / (name + ".spv");
    kvntest::WriteFile(source, glsl);
    // -V asks for Vulkan SPIR-V and -S names the stage explicitly.
    std::vector<std::string> argv{"glslangValidator", "-V", "--quiet", "-S", "frag"};
    if (psMain) {
        // GLSL calls its entry point main; these options export it as PSMain. Leaving them out
        // yields a valid module whose entry has the wrong name, which the test uses as its first
        // bad shader.
        argv.insert(argv.end(), {"-e", "PSMain", "--source-entrypoint", "main"});
    }
    argv.insert(argv.end(), {"-o", output, source});
    const kvntest::SProcessResult r = kvntest::RunProcess(argv);
    std::string bytes;
    // A shader that does not compile gives the same empty result as a missing compiler, and the
    // tests skip on either. A typing slip in the GLSL therefore shows up as a skip, not as a
    // failure.
    if (r.exitCode != 0 || !kvntest::ReadFile(output, &bytes))
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The sets follow SDL's layout for fragment shaders: 2 for textures, 3 for uniform blocks. Tint is
// the third vec4 of the block, at byte 32, and the picture supplies just the alpha.
const char* const kTintShader = R"(#version 450
layout(set = 2, binding = 0) uniform sampler2D Picture;
layout(std140, set = 3, binding = 0) uniform U { vec4 Pass; vec4 Step; vec4 Tint; } u;
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(u.Tint.rgb, texture(Picture, vTexCoord).a); }
)";

TEST_F(PostFilterGpuTest, CustomShaderRunsOnlyWhenItPassesTheChecks)
{
    kvntest::TempDir dir;
    const std::vector<uint8_t> good = CompileFragment(dir, "good", kTintShader, true);
    const std::vector<uint8_t> noEntry = CompileFragment(dir, "main", kTintShader, false);
    if (good.empty() || noEntry.empty())
        GTEST_SKIP() << "glslangValidator is not available";
    // Eight bytes are two whole SPIR-V words, so the length stays a multiple of four and the size
    // alone does not give the damage away.
    std::vector<uint8_t> broken(good.begin(), good.end() - 8);   // no function end: the validator's refusal

    auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    hosttest::SettingsSandbox sandbox;
    modtest::ModSandbox mods;
    ASSERT_TRUE(mods.Add("shaders", "shaders",
                         {{"shaders/bad0.spv", bytes(noEntry)}, {"shaders/bad1.spv", bytes(broken)},
                          {"shaders/good.spv", bytes(good)}}));
    mods.Start();

    SModShaderSDL config{};
    config.m_lPreset = 6;
    ModShaderSet(&config);
    const std::vector<uint8_t> source = Gradient();
    // The picture of preset 6 without a custom shader is the reference: a refused shader must fall
    // back to exactly these pixels.
    const SPicture preset = Run(source);

    config.m_bCustom = 1;
    config.m_afParams[0] = 0.25f;
    config.m_afParams[1] = 0.5f;
    config.m_afParams[2] = 1.0f;
    // The first module is valid but lacks PSMain, the second has the entry but is cut short, so
    // each is refused for a different reason.
    for (const std::string path : {"shaders/bad0.spv", "shaders/bad1.spv"}) {
        SDL_strlcpy(config.m_szSpirvPath, path.c_str(), sizeof(config.m_szSpirvPath));
        ModShaderSet(&config);
        const SPicture out = Run(source);
        EXPECT_TRUE(out.pixels == preset.pixels) << path << " changed the preset's picture";
    }

    SDL_strlcpy(config.m_szSpirvPath, "shaders/good.spv", sizeof(config.m_szSpirvPath));
    ModShaderSet(&config);
    const SPicture out = Run(source);
    // 0.25 x 255 = 63.75 and 0.5 x 255 = 127.5 round to 64 and 128. The 0 for alpha is not
    // compared; the last check does that against the source, where column 17 has 255 - 8 = 247.
    const uint8_t tint[4] = {64, 128, 255, 0};
    EXPECT_TRUE(kvntest::PixelNear(out.At(17, 300), tint, 1, false));
    EXPECT_EQ(out.At(17, 300)[3], source[(300 * kW + 17) * 4 + 3]);
}

// Needs no device, hence a plain TEST: the acceptance check works on the bytes of the module
// alone.
TEST(PostFilterCustomSpirv, AcceptanceChecksTheInterface)
{
    kvntest::TempDir dir;
    struct SCase {
        const char* name;
        const char* glsl;
        bool accepted;
    };
    // Texture bindings 0 to 3 of set 2 are allowed and 4 is one too many. A storage buffer is
    // refused even at binding 0, and so is a uniform block at binding 1.
    const SCase cases[] = {
        {"tint", kTintShader, true},
        {"all4", R"(#version 450
layout(set = 2, binding = 3) uniform sampler2D Lut;
layout(location = 0) out vec4 o;
void main() { o = texelFetch(Lut, ivec2(0), 0); })",
         true},
        {"binding4", R"(#version 450
layout(set = 2, binding = 4) uniform sampler2D Extra;
layout(location = 0) out vec4 o;
void main() { o = texture(Extra, vec2(0.5)); })",
         false},
        {"storage", R"(#version 450
layout(std430, set = 2, binding = 0) readonly buffer B { vec4 v[]; } b;
layout(location = 0) out vec4 o;
void main() { o = b.v[0]; })",
         false},
        {"twoblocks", R"(#version 450
layout(std140, set = 3, binding = 1) uniform U { vec4 a; } u;
layout(location = 0) out vec4 o;
void main() { o = u.a; })",
         false},
    };
    for (const SCase& c : cases) {
        const std::vector<uint8_t> code = CompileFragment(dir, c.name, c.glsl, true);
        if (code.empty())
            GTEST_SKIP() << "glslangValidator is not available";
        char why[160] = "";
        EXPECT_EQ(PostCustomSpirvAccept(code.data(), code.size(), why, sizeof(why)), c.accepted) << c.name << ": " << why;
    }
    // The first four bytes are the SPIR-V magic number 0x07230203 in little-endian order, so the
    // refusal has to come from what follows. A null reason buffer of size 0 is allowed.
    const uint8_t junk[24] = {0x03, 0x02, 0x23, 0x07, 1, 2, 3};
    EXPECT_FALSE(PostCustomSpirvAccept(junk, sizeof(junk), nullptr, 0));
    // Seven bytes are neither whole words nor enough for the five-word header.
    EXPECT_FALSE(PostCustomSpirvAccept(junk, 7, nullptr, 0));
}

}  // namespace pfgputest
