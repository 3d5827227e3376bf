// The GPU texture cache on Mesa's software Vulkan: a decoded texture drawn nearest-sampled reads
// back texel for texel; a frame takes 512 new textures and the next one waits a frame.
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using kvntest::PixelNear;
using kvntest::SPicture;

// Console texture buffer: one record of 32-bit linear texels (record at 0, texels at 96).
std::vector<uint8_t> TextureBuffer(uint32_t w, uint32_t h, uint16_t number, uint32_t seed)
{
    // Everything not written below stays zero, including the format word. The size_t cast makes
    // the product 64-bit on a 64-bit host before it can wrap. A 16 x 8 texture takes 96 + 512 =
    // 608 bytes.
    std::vector<uint8_t> b(96 + size_t(w) * h * 4);
    const uint16_t sides[2] = {uint16_t(w), uint16_t(h)};
    std::memcpy(&b[0], sides, 4);
    std::memcpy(&b[64], &number, 2);
    const uint32_t pixels = 96;
    std::memcpy(&b[76], &pixels, 4);
    b[84] = 1;
    uint32_t s = seed * 2654435761u + 1;
    // The generator relies on unsigned wrap-around, so a given seed yields the same texels in each
    // run. Because 96 is a multiple of 4, i % 4 == 3 picks the alpha byte, which stays 255.
    for (size_t i = 96; i < b.size(); ++i) {
        s = s * 1103515245u + 12345u;
        b[i] = (i % 4 == 3) ? 255 : uint8_t(s >> 16);
    }
    return b;
}

class TextureCacheGpu : public kvntest::GpuDrawTest {
protected:
    void SetUp() override
    {
        kvntest::GpuDrawTest::SetUp();
        // The settings are written before the reset, so that pack state is rebuilt from these
        // values and nothing an earlier test loaded can replace the generated texels.
        Settings()->m_szTexturePack[0] = '\0';
        Settings()->m_bMipmaps = false;
        TexturePackReset();
    }

    // A quad of picture pixels sampling the whole texture, vertex colour 128 (full intensity).
    static void TexturedQuad(SDL_GPUTexture* texture, float x0, float y0, float x1, float y1)
    {
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        state.depthTest = 1;
        SFragmentUniformsSDL fragment{};
        fragment.Modulate[0] = 1.0f;
        SDrawVertexSDL* v = DrawListAddVertices(&s_DrawList, &state, texture, DrawSampler(false, true, true),
                                                Uniforms(fragment), 0, 6);
        // A fatal assertion returns from this helper alone, which is why it has to return void;
        // the calling test goes on to its next line.
        ASSERT_NE(v, nullptr);
        // Two triangles share the diagonal from (x1, y0) to (x0, y1). The u and v arrays follow
        // the same corner order, so texel (0, 0) lands at (x0, y0) and the picture is not flipped.
        const float xs[6] = {x0, x1, x0, x1, x1, x0};
        const float ys[6] = {y0, y0, y1, y0, y1, y1};
        const float us[6] = {0, 1, 0, 1, 1, 0};
        const float vs[6] = {0, 0, 1, 0, 1, 1};
        for (int i = 0; i < 6; ++i)
            v[i] = SDrawVertexSDL{xs[i], ys[i], 0.0f, 1.0f, us[i], vs[i], 128, 128, 128, 128};
    }
};

TEST_F(TextureCacheGpu, ANearestSampledQuadReadsBackTexelForTexel)
{
    std::vector<uint8_t> buffer = TextureBuffer(16, 8, 3, 1);
    ZTextureSDL texture;
    texture.Load(buffer.data(), buffer.data(), uint32_t(buffer.size()));
    // Starts as the opposite of the expected answer, so the check below proves that the call wrote
    // it.
    bool linear = true;
    SDL_GPUTexture* gpu = TextureForDraw(&s_DrawList, &texture, &linear);
    ASSERT_NE(gpu, nullptr) << SDL_GetError();
    EXPECT_FALSE(linear);
    EXPECT_EQ(texture.m_bUploadState, 1);
    EXPECT_EQ(TextureForDraw(&s_DrawList, &texture, &linear), gpu);   // once a texture, always it
    EXPECT_EQ(TextureLiveCount(), 1u);
    // Drawn twice as large too: every 2 x 2 pixels show one texel.
    TexturedQuad(gpu, 100, 100, 116, 108);
    TexturedQuad(gpu, 200, 100, 232, 116);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_FALSE(TextureUploadsQueued(&s_DrawList));
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
            // Rows are 16 texels wide without padding: texel (3, 2) starts at 96 + (2 * 16 + 3) *
            // 4 = 236.
            const uint8_t* texel = &buffer[96 + (size_t(y) * 16 + x) * 4];
            ASSERT_TRUE(PixelNear(p.At(100 + x, 100 + y), texel, 2, false)) << x << "," << y;
            // Reads the right column and top row of the 2 x 2 block: texel (3, 2) is checked at
            // pixel (207, 104). That pixel's centre lies a quarter texel off the texel's centre in
            // both directions, so linear filtering would mix in neighbours and fail the
            // comparison.
            ASSERT_TRUE(PixelNear(p.At(200 + 2 * x + 1, 100 + 2 * y), texel, 2, false)) << x << "," << y;
        }
    }
    TextureRelease(s_Gpu.m_pDevice, &texture);
    EXPECT_EQ(texture.m_pGpuTexture, nullptr);
    EXPECT_EQ(texture.m_bUploadState, 0);
    EXPECT_EQ(TextureLiveCount(), 0u);
}

TEST_F(TextureCacheGpu, The513thNewTextureOfAFrameUploadsAFrameLater)
{
    // The 512 filler textures share this one buffer but still count as 512 uploads, since the
    // cache works per ZTextureSDL and not per content.
    std::vector<uint8_t> buffer = TextureBuffer(2, 2, 1, 7);
    std::vector<uint8_t> red = TextureBuffer(1, 1, 2, 0);
    // Sets the colour bytes of the single texel; its alpha at 99 stays 255. The colour is far from
    // white, so the two frames cannot be mistaken for one another.
    red[96] = 250;
    red[97] = 10;
    red[98] = 20;
    std::unique_ptr<ZTextureSDL[]> textures(new ZTextureSDL[kTextureUploadsPerFrame + 1]);
    for (uint32_t i = 0; i < kTextureUploadsPerFrame; ++i)
        textures[i].Load(buffer.data(), buffer.data(), uint32_t(buffer.size()));
    ZTextureSDL& last = textures[kTextureUploadsPerFrame];
    last.Load(red.data(), red.data(), uint32_t(red.size()));
    bool linear = false;
    for (uint32_t i = 0; i < kTextureUploadsPerFrame; ++i)
        ASSERT_NE(TextureForDraw(&s_DrawList, &textures[i], &linear), nullptr) << i;
    // The budget is spent by the loop above, so this request gets no texture. It also sets
    // `linear` to true, where the nearest-sampled textures before it left it false.
    EXPECT_EQ(TextureForDraw(&s_DrawList, &last, &linear), nullptr);
    EXPECT_TRUE(linear);
    EXPECT_EQ(last.m_bUploadState, 0);   // deferred, not failed
    // Drawn untextured this frame (the white texture modulated by the vertex colour).
    TexturedQuad(nullptr, 10, 10, 20, 20);
    SPicture first = Frame();
    ASSERT_FALSE(first.pixels.empty());
    EXPECT_TRUE(PixelNear(first.At(15, 15), std::array<uint8_t, 4>{255, 255, 255, 255}.data(), 2, false));

    // The list must be reset before the texture is asked for again: the retry belongs to the next
    // frame, which has a fresh upload budget.
    DrawListReset(&s_DrawList);
    SDL_GPUTexture* gpu = TextureForDraw(&s_DrawList, &last, &linear);
    ASSERT_NE(gpu, nullptr);
    TexturedQuad(gpu, 10, 10, 20, 20);
    SPicture second = Frame();
    EXPECT_TRUE(PixelNear(second.At(15, 15), std::array<uint8_t, 4>{250, 10, 20, 255}.data(), 2, false));
    EXPECT_EQ(TextureLiveCount(), kTextureUploadsPerFrame + 1);
    // The bound is inclusive because the array holds one texture more than the budget, and the
    // live count reaches 0 only when that last one is released too.
    for (uint32_t i = 0; i <= kTextureUploadsPerFrame; ++i)
        TextureRelease(s_Gpu.m_pDevice, &textures[i]);
    EXPECT_EQ(TextureLiveCount(), 0u);
}

TEST_F(TextureCacheGpu, ReleasedWithoutADeviceTheTextureStaysLiveForReleaseAll)
{
    std::vector<uint8_t> buffer = TextureBuffer(4, 4, 1, 5);
    ZTextureSDL texture;
    texture.Load(buffer.data(), buffer.data(), uint32_t(buffer.size()));
    bool linear = false;
    ASSERT_NE(TextureForDraw(&s_DrawList, &texture, &linear), nullptr);
    ASSERT_EQ(TextureLiveCount(), 1u);
    // Only the texture's fields are reset; the GPU texture is still listed, so releasing
    // everything later frees it.
    TextureRelease(nullptr, &texture);
    EXPECT_EQ(texture.m_pGpuTexture, nullptr);
    EXPECT_EQ(texture.m_bUploadState, 0);
    EXPECT_EQ(TextureLiveCount(), 1u);
    TextureReleaseAll(s_Gpu.m_pDevice);
    EXPECT_EQ(TextureLiveCount(), 0u);
    // No frame is drawn in this test, so this shows that no upload stays queued for a texture that
    // was released before it could be sent.
    EXPECT_FALSE(TextureUploadsQueued(&s_DrawList));
}

TEST_F(TextureCacheGpu, AFailedTextureIsNeverTriedAgain)
{
    std::vector<uint8_t> buffer = TextureBuffer(4, 4, 1, 3);
    buffer[84] = 13;   // more than 12 levels: not decodable
    ZTextureSDL texture;
    texture.Load(buffer.data(), buffer.data(), uint32_t(buffer.size()));
    bool linear = false;
    EXPECT_EQ(TextureForDraw(&s_DrawList, &texture, &linear), nullptr);
    // State 2 means failed, as against 0 for a texture that is merely waiting and 1 for one that
    // has its GPU texture.
    EXPECT_EQ(texture.m_bUploadState, 2);
    EXPECT_TRUE(linear);
    buffer[84] = 1;   // even when it could be decoded now
    EXPECT_EQ(TextureForDraw(&s_DrawList, &texture, &linear), nullptr);
    EXPECT_EQ(TextureLiveCount(), 0u);
    EXPECT_FALSE(TextureUploadsQueued(&s_DrawList));
    // A null texture is a valid argument and yields no GPU texture.
    EXPECT_EQ(TextureForDraw(&s_DrawList, nullptr, &linear), nullptr);
}

}  // namespace
