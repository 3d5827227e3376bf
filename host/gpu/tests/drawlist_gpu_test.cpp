// The draw list on Mesa's software Vulkan: frames are submitted and the picture read back, then
// compared with the console's formulas computed on the CPU (within 2/255).
#include "host/gpu/shaderblobs.h"
#include "host/gpu/tests/gputestsupport.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using kvntest::PixelNear;
using kvntest::SPicture;

// Draws coloured quads into the fixture's draw list, submits the list as a frame and checks pixels
// of the picture that comes back. A test first adds a uniform block, then passes its index to Quad
// with a state; Frame does the submit and the read back. Expected colours are worked out on the
// CPU, most of them with ConsoleAlpha and UnitToByte below. The list outlives a single test, so
// grown buffers carry over. A test that records a second, unrelated frame calls DrawListReset
// first, which also drops the uniform blocks, so blocks have to be added again after it.
class DrawListGpu : public kvntest::GpuDrawTest {};

// The general program's untextured alpha: the byte scaled so that 128 is 1.0.
float ConsoleAlpha(uint8_t a)
{
    // 1.9921875 is 255/128, so byte 128 gives exactly 1.0, 64 gives 0.5 and 32 gives 0.25. Bytes
    // above 128 would pass 1.0 and are held there.
    return std::min(float(a) * 1.9921875f / 255.0f, 1.0f);
}

uint8_t UnitToByte(float v)
{
    // Rounds to nearest with halves going up, as a value of 0.5 is 127.5 and becomes 128.
    // Out-of-range blend results are clamped before the cast, since a negative float has no valid
    // uint8_t value.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDrawStateSDL Opaque(uint8_t depthTest = 1, uint8_t depthWrite = 0)
{
    // The defaults suit quads that must land whatever was drawn before: with depth test 1 a quad
    // at depth 0 still draws over a cleared depth of 0. Tests that depend on depth pass their own
    // codes, such as 3 for a strict "greater".
    SDrawStateSDL s;
    DrawStateOpaque(&s);
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
    return s;
}

TEST_F(DrawListGpu, AllProgramsAreCreatedAndMakePipelines)
{
    for (int32_t i = 0; i < g_lNrShaderBlobs; ++i) {
        EXPECT_NE(s_DrawList.m_apVertexShaders[i], nullptr) << g_aShaderBlobs[i].m_pName;
        EXPECT_NE(s_DrawList.m_apFragmentShaders[i], nullptr) << g_aShaderBlobs[i].m_pName;
        // Two lookups are made for one program. The second changes extended vertices, lines, blend
        // and stencil on the same struct, so it asks for a different pipeline than the plain one.
        // SDL_GetError is printed because a null pipeline alone does not say why creation failed.
        SDrawStateSDL s = Opaque(2, 1);
        s.program = uint8_t(i);
        EXPECT_NE(FindPipeline(&s_DrawList, &s), nullptr) << g_aShaderBlobs[i].m_pName << ": " << SDL_GetError();
        s.extVertex = 1;
        s.lines = 1;
        s.blend = 1;
        s.stencil = 3;
        EXPECT_NE(FindPipeline(&s_DrawList, &s), nullptr) << g_aShaderBlobs[i].m_pName << ": " << SDL_GetError();
    }
    for (SDL_GPUSampler* sampler : s_DrawList.m_apSamplers)
        EXPECT_NE(sampler, nullptr);
    EXPECT_NE(s_DrawList.m_pWhite, nullptr);
}

TEST_F(DrawListGpu, AnEmptyFrameIsOpaqueBlackWithDepthZero)
{
    // A full red picture comes first, so the black found in the next frame must come from clearing
    // and not from a target that was black already.
    const uint8_t red[4] = {255, 0, 0, 128};
    Quad(Opaque(), Uniforms(), 0, 0, 512, 448, red);
    SPicture before = Frame();
    ASSERT_FALSE(before.pixels.empty());
    ASSERT_TRUE(PixelNear(before.At(10, 10), std::array<uint8_t, 4>{255, 0, 0, 255}.data()));

    DrawListReset(&s_DrawList);
    SPicture empty = Frame();
    const uint8_t black[4] = {0, 0, 0, 255};
    // Steps of 7 give 64 rows of 74 samples, enough to catch a leftover area without comparing all
    // pixels. The tolerance is 0 because a clear involves no rounding.
    for (uint32_t y = 0; y < 448; y += 7) {
        for (uint32_t x = 0; x < 512; x += 7)
            ASSERT_TRUE(PixelNear(empty.At(x, y), black, 0)) << x << "," << y;
    }
    // The depth is 0: a quad at depth 0 does not pass "greater", one just above it does.
    DrawListReset(&s_DrawList);
    const uint8_t green[4] = {0, 255, 0, 128};
    // The left half sits exactly at the cleared depth and must be rejected by code 3, while the
    // right half at 0.002 must pass. Together they pin the clear value to 0 and the comparison to
    // a strict one.
    Quad(Opaque(3), Uniforms(), 0, 0, 256, 448, green, 0.0f);
    Quad(Opaque(3), Uniforms(), 256, 0, 512, 448, green, 0.002f);
    SPicture depth = Frame();
    EXPECT_TRUE(PixelNear(depth.At(100, 200), black, 0));
    EXPECT_TRUE(PixelNear(depth.At(400, 200), std::array<uint8_t, 4>{0, 255, 0, 255}.data()));
    // Keep-colour frames draw over the last picture.
    DrawListReset(&s_DrawList);
    // The reset clears the keep-colour flag as well, so this call has to come after it. The frame
    // has no draws, and green at x 400 can only be left from the frame before.
    DrawListKeepColor(&s_DrawList);
    SPicture kept = Frame();
    EXPECT_TRUE(PixelNear(kept.At(400, 200), std::array<uint8_t, 4>{0, 255, 0, 255}.data()));
}

TEST_F(DrawListGpu, GsBlendsAndBlendConstantsMatchTheConsoleFormula)
{
    struct SBlend {
        uint8_t a, b, c, d;
    };
    // In a, b and d, code 0 is the source colour, 1 the destination colour and 2 zero. In c, code
    // 0 is source alpha, 1 destination alpha and 2 the blend constant. The first entry is
    // therefore (Cs - Cd) x As + Cd, ordinary alpha blending, and {2, 2, 2, 0} leaves the plain
    // source.
    const SBlend blends[] = {{0, 1, 0, 1}, {0, 2, 2, 1}, {1, 0, 2, 2}, {0, 2, 0, 1},
                             {1, 2, 0, 2}, {1, 0, 1, 0}, {2, 2, 2, 0}, {0, 1, 2, 2}, {0, 2, 1, 1}};
    // 128 stands for 1.0, so 64 is a half and 255 is clamped to the same factor as 128.
    const uint32_t constants[] = {64, 128, 255};
    struct SColours {
        uint8_t src[4], dst[4];
    };
    const SColours colours[] = {{{200, 100, 50, 40}, {60, 120, 240, 100}}, {{30, 220, 90, 120}, {250, 10, 130, 20}}};
    const int cell = 12;
    int n = 0;
    struct SExpect {
        int x, y;
        uint8_t rgba[4];
        int blend;
    };
    std::vector<SExpect> expected;
    for (size_t bi = 0; bi < std::size(blends); ++bi) {
        for (uint32_t k : constants) {
            for (const SColours& col : colours) {
                // Nine blends, three constants and two colour pairs make 54 cells, 40 to a row.
                // Cell 45, for example, starts at x 60, y 12. No two cells overlap, so a single
                // frame holds all the results.
                const int x = (n % 40) * cell, y = (n / 40) * cell;
                ++n;
                // The destination colour must be laid down before the blended quad, because the
                // blend reads what the target holds at that moment.
                Quad(Opaque(), Uniforms(), float(x), float(y), float(x + cell), float(y + cell), col.dst);
                SDrawStateSDL s = Opaque();
                s.blend = 1;
                s.blendA = blends[bi].a;
                s.blendB = blends[bi].b;
                s.blendC = blends[bi].c;
                s.blendD = blends[bi].d;
                Quad(s, Uniforms(), float(x), float(y), float(x + cell), float(y + cell), col.src, 0.0f, k);
                // The console's (A - B) x C + D, with the values the target holds.
                const float sa = ConsoleAlpha(col.src[3]);
                // Destination alpha is rounded to a byte first, since the blend reads it back from
                // an 8-bit target: 100 becomes 199.2, is stored as 199 and is read as 199/255.
                const float da = float(UnitToByte(ConsoleAlpha(col.dst[3]))) / 255.0f;
                const float fix = std::min(float(k) / 128.0f, 1.0f);
                const float c = blends[bi].c == 0 ? sa : blends[bi].c == 1 ? da : fix;
                SExpect e{x + cell / 2, y + cell / 2, {}, int(bi)};
                for (int ch = 0; ch < 3; ++ch) {
                    const float sv = col.src[ch] / 255.0f, dv = col.dst[ch] / 255.0f;
                    auto pick = [&](uint8_t code) { return code == 0 ? sv : code == 1 ? dv : 0.0f; };
                    // For the first blend and colour pair the source alpha 40 is 0.3125, so red is
                    // (200 - 60) x 0.3125 + 60 = 103.75, stored as 104. Blends that subtract can
                    // go below zero, and UnitToByte clamps them as the target does.
                    e.rgba[ch] = UnitToByte((pick(blends[bi].a) - pick(blends[bi].b)) * c + pick(blends[bi].d));
                }
                // Alpha does not go through the blend formula: the target takes the source alpha
                // as it is, 40 becoming 80.
                e.rgba[3] = UnitToByte(sa);
                expected.push_back(e);
            }
        }
    }
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    for (const SExpect& e : expected)
        EXPECT_TRUE(PixelNear(p.At(uint32_t(e.x), uint32_t(e.y)), e.rgba)) << "blend " << e.blend << " at " << e.x << ","
                                                                               << e.y;
}

TEST_F(DrawListGpu, AlphaTestsFogAndConsoleColourScaling)
{
    // Alpha tests: vertex alpha 32, 64 and 96 (0.25, 0.5, 0.75) against a reference of 0.5.
    const uint8_t alphas[3] = {32, 64, 96};
    int n = 0;
    struct SCell {
        int x, y;
        bool drawn;
    };
    std::vector<SCell> cells;
    for (int code = 0; code < 8; ++code) {
        SFragmentUniformsSDL f{};
        // The test code travels to the shader as a float in the uniform block, so eight codes need
        // eight blocks. The pipeline state stays the same for all of them.
        f.AlphaTest[0] = float(code);
        f.AlphaTest[1] = 0.5f;
        const uint32_t u = Uniforms(f);
        for (uint8_t a : alphas) {
            // Eight codes with three alphas fill exactly one row of 24 cells, 480 pixels wide,
            // clear of the quads drawn from y 300 down.
            const int x = (n % 24) * 20, y = (n / 24) * 20;
            ++n;
            const uint8_t colour[4] = {255, 255, 255, a};
            Quad(Opaque(), u, float(x), float(y), float(x + 20), float(y + 20), colour);
            const float v = ConsoleAlpha(a);
            bool pass = true;
            // Codes 0 and 1 take the default and draw. The equality codes allow about half a byte
            // step, 0.00196, so that 64 counts as equal to 0.5 despite float rounding. Code 5 thus
            // draws alphas 64 and 96, and code 2 draws 32 alone.
            switch (code) {
            case 2: pass = v < 0.5f; break;
            case 3: pass = v <= 0.5f; break;
            case 4: pass = std::fabs(v - 0.5f) <= 0.00196f; break;
            case 5: pass = v >= 0.5f; break;
            case 6: pass = v > 0.5f; break;
            case 7: pass = std::fabs(v - 0.5f) > 0.00196f; break;
            default: break;
            }
            cells.push_back({x + 10, y + 10, pass});
        }
    }
    // Fog: clip w is 1 here, so the factor is clamp(1 x 0.5 - 0.25) = 0.25, towards blue.
    SDrawUniformsSDL fogVertex;
    DrawUniformsDefault(&fogVertex);
    DrawPixelToClip(fogVertex.ObjectToClip, 512, 448);
    fogVertex.FogDepth[0] = 0.5f;
    fogVertex.FogDepth[1] = -0.25f;
    SFragmentUniformsSDL fogFragment{};
    fogFragment.FogColor[2] = 1.0f;
    fogFragment.FogColor[3] = 1.0f;
    const uint8_t fogged[4] = {200, 100, 50, 64};
    Quad(Opaque(), DrawListAddUniforms(&s_DrawList, &fogVertex, &fogFragment), 0, 300, 40, 340, fogged);
    // Textured with the white texture: vertex colour 128 gives full intensity, 64 half.
    SFragmentUniformsSDL textured{};
    textured.Modulate[0] = 1.0f;
    const uint8_t full[4] = {128, 64, 0, 32};
    Quad(Opaque(), Uniforms(textured), 60, 300, 100, 340, full);
    // ColorScale multiplies the vertex colour.
    SDrawUniformsSDL scaled;
    DrawUniformsDefault(&scaled);
    DrawPixelToClip(scaled.ObjectToClip, 512, 448);
    // Halves red alone; green and blue keep their default scale and show that the components are
    // scaled separately.
    scaled.ColorScale[0] = 0.5f;
    SFragmentUniformsSDL plain{};
    const uint8_t white[4] = {255, 255, 255, 128};
    Quad(Opaque(), DrawListAddUniforms(&s_DrawList, &scaled, &plain), 120, 300, 160, 340, white);

    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    for (const SCell& c : cells) {
        const uint8_t* px = p.At(uint32_t(c.x), uint32_t(c.y));
        // A drawn cell is white and a rejected one keeps the black clear, so any threshold between
        // them tells the two apart.
        EXPECT_EQ(px[0] > 128, c.drawn) << "cell at " << c.x << "," << c.y;
    }
    // A factor of 0.25 keeps three quarters of the vertex colour: 200 gives 150 and 100 gives 75.
    // Blue also gains a quarter of the fog's full blue, 37.5 + 63.75 = 101.25.
    const uint8_t fogExpect[4] = {150, 75, UnitToByte(50 / 255.0f * 0.75f + 0.25f), 128};
    EXPECT_TRUE(PixelNear(p.At(20, 320), fogExpect));
    // 3.96881103515625 is 1.9921875 squared: on the textured path alpha is scaled twice, so 32
    // ends at 127 where the untextured path would give 64. Colour is scaled once, and green 64
    // becomes 128.
    const uint8_t fullExpect[4] = {255, UnitToByte(64 * 1.9921875f / 255.0f), 0, UnitToByte(32 * 3.96881103515625f / 255.0f)};
    EXPECT_TRUE(PixelNear(p.At(80, 320), fullExpect));
    const uint8_t scaledExpect[4] = {128, 255, 255, 255};
    EXPECT_TRUE(PixelNear(p.At(140, 320), scaledExpect));
}

TEST_F(DrawListGpu, AlphaFailModeTwoWritesDepthWhereTheTestFails)
{
    SFragmentUniformsSDL f{};
    f.AlphaTest[0] = 6.0f;   // greater
    f.AlphaTest[1] = 0.5f;
    const uint32_t u = Uniforms(f);
    // Mode 2 uses the top half of the picture and mode 0 the lower half, so both can be compared
    // in one frame.
    for (int mode : {2, 0}) {
        const float y = mode == 2 ? 0.0f : 224.0f;
        SDrawStateSDL s = Opaque(2, 1);
        s.alphaFail = uint8_t(mode);
        // Alpha 32 is 0.25 and fails "greater than 0.5"; 120 is about 0.94 and passes.
        const uint8_t failing[4] = {255, 0, 0, 32};
        const uint8_t passing[4] = {255, 0, 0, 120};
        Quad(s, u, 0, y, 256, y + 224, failing, 0.5f);
        Quad(s, u, 256, y, 512, y + 224, passing, 0.5f);
        // A nearer-than-cleared probe shows where depth was written.
        const uint8_t green[4] = {0, 255, 0, 128};
        // The probe at 0.25 passes over the cleared depth 0 but not over a written 0.5. Green
        // therefore means that no depth was written, and black means depth without colour. It must
        // be drawn after the two red quads.
        Quad(Opaque(3, 0), Uniforms(), 0, y, 512, y + 224, green, 0.25f);
    }
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t black[4] = {0, 0, 0, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    EXPECT_TRUE(PixelNear(p.At(100, 100), black, 2, false)) << "mode 2: depth only where the test fails";
    EXPECT_TRUE(PixelNear(p.At(400, 100), red, 2, false)) << "mode 2: colour where it passes";
    EXPECT_TRUE(PixelNear(p.At(100, 300), green, 2, false)) << "no mode: nothing where the test fails";
    EXPECT_TRUE(PixelNear(p.At(400, 300), red, 2, false));
}

TEST_F(DrawListGpu, EqualDrawsMergeAndAScissorChangeSplitsThem)
{
    const uint32_t u = Uniforms();
    const uint8_t blue[4] = {0, 0, 255, 128};
    Quad(Opaque(), u, 0, 0, 100, 100, blue);
    Quad(Opaque(), u, 100, 0, 200, 100, blue);
    EXPECT_EQ(s_DrawList.m_lCallCount, 1u);
    // Logical 250 is picture pixel 249 on this 8:7 window.
    DrawListSetScissor(&s_DrawList, 0, 0, 250, 448);
    // This quad has the same state, uniform block and colour as the two before it, so the scissor
    // is the sole reason for a second record. The samples at 240 and 270 stay well away from the
    // cut, where rounding would matter.
    Quad(Opaque(), u, 200, 0, 300, 100, blue);
    EXPECT_EQ(s_DrawList.m_lCallCount, 2u);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    const uint8_t b[4] = {0, 0, 255, 255};
    const uint8_t black[4] = {0, 0, 0, 255};
    EXPECT_TRUE(PixelNear(p.At(50, 50), b));
    EXPECT_TRUE(PixelNear(p.At(150, 50), b));
    EXPECT_TRUE(PixelNear(p.At(240, 50), b));
    EXPECT_TRUE(PixelNear(p.At(270, 50), black)) << "cut by the scissor";
}

TEST_F(DrawListGpu, TheDrawOfThe8193rdUniformBlockIsAbsent)
{
    const uint8_t white[4] = {255, 255, 255, 128};
    uint32_t last = 0;
    // Blocks are numbered from 0, so after 8,192 calls the last index is 8,191. The assertion
    // would also fail if the list did not start empty.
    for (uint32_t i = 0; i < kDrawUniformMax; ++i)
        last = Uniforms();
    ASSERT_EQ(last, kDrawUniformMax - 1);
    EXPECT_NE(Quad(Opaque(), last, 0, 0, 100, 100, white), nullptr);
    const uint32_t over = Uniforms();
    // A refused block must cost its own draw and nothing else: the quad using block 8,191 still
    // shows at x 50, and the area at x 250 stays black.
    EXPECT_EQ(Quad(Opaque(), over, 200, 0, 300, 100, white), nullptr);
    EXPECT_TRUE(s_DrawList.m_bOverflow);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_EQ(p.At(50, 50)[0], 255);
    EXPECT_EQ(p.At(250, 50)[0], 0);
}

TEST_F(DrawListGpu, CancelledPassesSkipTheirDrawsAndCallbacks)
{
    // The callback is passed as a plain function pointer, so the lambda cannot capture a local
    // counter. A static keeps its value between runs of the test and is set back to zero here.
    static int s_iCalls = 0;
    s_iCalls = 0;
    auto callback = [](void*, SDL_GPUCommandBuffer*) { ++s_iCalls; };
    int owner = 0;
    const uint32_t u = Uniforms();
    const uint8_t red[4] = {255, 0, 0, 128};
    const uint8_t green[4] = {0, 255, 0, 128};
    DrawListAddPass(&s_DrawList, callback, &owner, s_Gpu.m_pFrameCopy, true);
    Quad(Opaque(), u, 0, 0, 512, 448, red);
    // A null target switches back to the picture. Without this pass the green quad would belong to
    // the texture pass and vanish with it.
    DrawListAddPass(&s_DrawList, callback, &owner, nullptr, false);
    Quad(Opaque(), u, 0, 0, 100, 100, green);
    // Both passes share the owner, and both lose their callback. The first drew into a texture and
    // is skipped with its red quad; the second targets the picture, so its green quad remains.
    DrawListCancelPasses(&s_DrawList, &owner);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_EQ(s_iCalls, 0);
    EXPECT_EQ(p.At(50, 50)[1], 255) << "the switch to the picture still draws";
    EXPECT_EQ(p.At(200, 200)[0], 0);
    SPicture copy;
    ASSERT_TRUE(kvntest::GpuReadTexture(s_Gpu.m_pFrameCopy, 512, 448, &copy));
    EXPECT_EQ(copy.At(200, 200)[0], 0) << "the cancelled pass drew nothing";

    // Uncancelled, the callback runs and the draws land in the pass's target.
    DrawListReset(&s_DrawList);
    // The reset emptied the uniform blocks, so the quad below needs a new one and cannot go on
    // using u.
    const uint32_t v = Uniforms();
    DrawListAddPass(&s_DrawList, callback, &owner, s_Gpu.m_pFrameCopy, true);
    Quad(Opaque(), v, 0, 0, 512, 448, red);
    Frame();
    EXPECT_EQ(s_iCalls, 1);
    ASSERT_TRUE(kvntest::GpuReadTexture(s_Gpu.m_pFrameCopy, 512, 448, &copy));
    EXPECT_EQ(copy.At(200, 200)[0], 255);
}

TEST_F(DrawListGpu, MovieFramesAreShownAtFourToThreeInTheCentre)
{
    std::vector<uint8_t> movie(640 * 480 * 4);
    for (size_t i = 0; i < movie.size(); i += 4) {
        movie[i] = 250;
        movie[i + 3] = 255;
    }
    int dummy = 0;
    // With a width of 0 there is no frame to take, and the call hands the same pointer back.
    EXPECT_EQ(GpuMovieFrame(&dummy, 0, 480), &dummy);
    ASSERT_NE(GpuMovieFrame(movie.data(), 640, 480), nullptr);
    // The next frame uploads it.
    ASSERT_NE(GpuBeginFrame(&s_Gpu), nullptr);
    // Nothing is recorded, but the frame still has to be begun and ended for the movie to reach
    // the GPU before the blit below.
    DrawListSubmit(&s_DrawList, s_Gpu.m_pFrame);
    GpuEndFrame(&s_Gpu);

    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = 1280;
    info.height = 720;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    // An offscreen texture takes the place of the window's image, which allows a fixed 1280 by 720
    // size and a read back.
    SDL_GPUTexture* window = SDL_CreateGPUTexture(s_Gpu.m_pDevice, &info);
    ASSERT_NE(window, nullptr);
    // GpuEndFrame has finished the earlier frame, so the blit gets a command buffer of its own. It
    // is submitted by hand, and the pointer is cleared because SDL forbids using a command buffer
    // after its submit.
    s_Gpu.m_pFrame = SDL_AcquireGPUCommandBuffer(s_Gpu.m_pDevice);
    BlitPicture(&s_Gpu, window, 1280, 720);
    SDL_SubmitGPUCommandBuffer(s_Gpu.m_pFrame);
    s_Gpu.m_pFrame = nullptr;
    SPicture p;
    ASSERT_TRUE(kvntest::GpuReadTexture(window, 1280, 720, &p));
    SDL_ReleaseGPUTexture(s_Gpu.m_pDevice, window);
    GpuMovieStop();
    const uint8_t black[4] = {0, 0, 0, 255};
    const uint8_t red[4] = {250, 0, 0, 255};
    // At 720 lines a 4:3 picture is 960 wide, which leaves bars of (1280 - 960) / 2 = 160. Red
    // must run from x 160 to 1120, and the samples lie 10 pixels to either side of those edges.
    // Rows 0 and 719 show that it fills the height.
    for (uint32_t y : {0u, 360u, 719u}) {
        EXPECT_TRUE(PixelNear(p.At(150, y), black)) << y;
        EXPECT_TRUE(PixelNear(p.At(170, y), red)) << y;
        EXPECT_TRUE(PixelNear(p.At(640, y), red)) << y;
        EXPECT_TRUE(PixelNear(p.At(1110, y), red)) << y;
        EXPECT_TRUE(PixelNear(p.At(1130, y), black)) << y;
    }
}

// Last in the suite: the list keeps its grown capacity.
TEST_F(DrawListGpu, ZCapacityDoublesAfterOverflowUpTo2097152Vertices)
{
    const uint32_t u = Uniforms();
    const SDrawStateSDL state = Opaque();
    uint32_t expected = kDrawVertexStart;
    for (int step = 0; step < 4; ++step) {
        ASSERT_EQ(s_DrawList.m_lVertexCapacity, expected);
        ASSERT_EQ(s_DrawList.m_lIndexCapacity, expected / 2 * 3);
        // One vertex more than fits is refused. The list does not grow at once, while records may
        // point into its buffers; the larger size appears after the reset.
        EXPECT_EQ(DrawListAddVertices(&s_DrawList, &state, nullptr, 2, u, 0, expected + 1),
                  nullptr);
        EXPECT_TRUE(s_DrawList.m_bOverflow);
        DrawListReset(&s_DrawList);
        // At the top size a further overflow is still flagged, but the capacity stays where it is.
        if (expected < kDrawVertexTop)
            expected *= 2;
        // The reset dropped the blocks. Adding one makes index u valid again for the next round,
        // so the refusal there comes from the vertex count and not from a missing block.
        Uniforms();
    }
    EXPECT_EQ(s_DrawList.m_lVertexCapacity, 2097152u);
    // Indices keep the ratio of three for two vertices: 2,097,152 / 2 x 3 = 3,145,728.
    EXPECT_EQ(s_DrawList.m_lIndexCapacity, 3145728u);
    // The grown buffers draw.
    const uint8_t white[4] = {255, 255, 255, 128};
    Quad(Opaque(), Uniforms(), 0, 0, 64, 64, white);
    SPicture p = Frame();
    ASSERT_FALSE(p.pixels.empty());
    EXPECT_EQ(p.At(10, 10)[0], 255);
}

}  // namespace
