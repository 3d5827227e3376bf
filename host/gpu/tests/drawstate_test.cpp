// Draw states without a GPU: console material states, their conversion, samplers, blend factors
// and the pipeline cache's key hash (checked against an FNV-1a written in Python).
#include "host/gpu/drawlist.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

namespace {

// Packs an expected blend word: four two-bit selectors from bit 0 up and the fixed factor from bit
// 32. Alpha(0, 2, 2, 1, 0x80) is 0x8 + 0x20 + 0x40 = 0x68 in the low half with 0x80 in the high
// half. The parameters are 64-bit because shifting a 32-bit value by 32 would be undefined.
uint64_t Alpha(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint64_t fix)
{
    return a | (b << 2) | (c << 4) | (d << 6) | (fix << 32);
}

TEST(DrawState, ConsoleMaterialsGiveTheirGsState)
{
    // One row holds the arguments of GsCalcMaterialState and then every field expected from it, so
    // a new material flag is covered by adding a row.
    struct SCase {
        const char* what;
        uint32_t flags, kind, texture, alphaRef;
        bool visible;
        // The test word 0x5340d reads as alpha test on (bit 0), compare 6 (bits 1 to 3), reference
        // 0x40 = 64 (bits 4 to 11), fail mode 3 (bits 12 and 13), depth test on (bit 16) and depth
        // compare 2 (bits 17 and 18).
        uint64_t test, alpha;
        // The blend flag is separate from the blend word: the two "bit 8" rows and the invisible
        // row carry a word that is not the plain one, yet expect blending off.
        uint8_t blend, depthWrite, fog;
        uint32_t fogColour;
    };
    // A nonzero colour, so that rows expecting 0 prove the fog was replaced by black and not just
    // passed through.
    const uint32_t fog = 0x112233;
    // Several rows differ in one input. Flag 0x2 blends with the fixed factor for kind 1 but with
    // source alpha for kind 0. Flag 0x8 gets an alpha test only with a texture. The invisible row
    // repeats the inputs of "alpha blend, ref 64" apart from visibility, and its test word turns
    // to compare 0, which never passes.
    const SCase cases[] = {
        {"plain", 0, 0, 5, 128, true, 0x50000, Alpha(2, 2, 2, 0, 0x80), 0, 1, 1, fog},
        {"additive strip", 0x2, 1, 5, 128, true, 0x50000, Alpha(0, 2, 2, 1, 0x80), 1, 1, 1, 0},
        {"alpha blend, ref 64", 0x200, 0, 5, 64, true, 0x5340d, Alpha(0, 1, 0, 1, 0), 1, 1, 1, fog},
        {"subtract", 0x2000, 0, 5, 128, true, 0x50000, Alpha(1, 0, 2, 2, 0x80), 1, 1, 1, fog},
        {"additive alpha", 0x2, 0, 5, 200, true, 0x50000, Alpha(0, 2, 0, 1, 0), 1, 1, 1, 0},
        {"multiply", 0x01000000, 0, 5, 128, true, 0x30000, Alpha(1, 2, 0, 2, 0x80), 1, 1, 1, 0},
        {"bit 8 textured", 0x8, 0, 5, 128, true, 0x5302d, Alpha(0, 2, 0, 1, 0), 0, 0, 1, 0},
        {"bit 8 untextured", 0x8, 0, 0, 128, true, 0x50000, Alpha(0, 2, 0, 1, 0), 0, 0, 1, 0},
        {"bit 0x20", 0x20, 0, 5, 128, true, 0x50000, Alpha(1, 0, 1, 0, 0), 1, 1, 1, fog},
        {"depth always", 0x20000, 0, 5, 128, true, 0x30000, Alpha(2, 2, 2, 0, 0x80), 0, 1, 1, fog},
        {"depth only", 0x10000, 0, 5, 128, true, 0x3e001, Alpha(2, 2, 2, 0, 0x80), 0, 1, 1, fog},
        {"no depth write", 0x100, 0, 5, 128, true, 0x50000, Alpha(2, 2, 2, 0, 0x80), 0, 0, 1, fog},
        {"invisible", 0x200, 0, 5, 64, false, 0x3e001, Alpha(0, 2, 2, 2, 0x80), 0, 1, 1, fog},
        {"never writes depth", 0x10000000, 0, 5, 128, true, 0x50000, Alpha(2, 2, 2, 0, 0x80), 0, 0, 1, fog},
        {"no fog", 0x100000, 2, 5, 128, true, 0x50000, Alpha(2, 2, 2, 0, 0x80), 0, 1, 0, fog},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SGsStateSDL gs;
        // Nothing is preset in gs, so the values compared below have to come from this call.
        GsCalcMaterialState(&gs, fog, c.flags, c.kind, c.texture, c.alphaRef, c.visible);
        EXPECT_EQ(gs.m_lTest, c.test) << std::hex << gs.m_lTest;
        EXPECT_EQ(gs.m_lAlpha, c.alpha) << std::hex << gs.m_lAlpha;
        EXPECT_EQ(gs.m_bBlend, c.blend);
        EXPECT_EQ(gs.m_bDepthWrite, c.depthWrite);
        EXPECT_EQ(gs.m_bFog, c.fog);
        EXPECT_EQ(gs.m_lFogColor, c.fogColour);
        EXPECT_EQ(gs.m_bTextured, c.texture != 0);
        // The top byte of the mask is alpha, so no material in the table writes the alpha channel.
        EXPECT_EQ(gs.m_lFrameMask, 0xFF000000u);
    }
    SGsStateSDL gs;
    // Texture 0x800 has only bit 11 set, so its low 11 bits are 0 and the material counts as
    // untextured.
    GsCalcMaterialState(&gs, 0, 0x4000 | 0x8000, 3, 0x800, 128, true);
    EXPECT_EQ(gs.m_bClampU, 1);
    EXPECT_EQ(gs.m_bClampV, 1);
    EXPECT_EQ(gs.m_bLines, 1);
    EXPECT_EQ(gs.m_bTextured, 0);   // only the low 11 bits count
    // The same index that DrawSampler gives for three true arguments; the sampler test below pins
    // that number.
    EXPECT_EQ(GsSampler(&gs, true), 3u);
    EXPECT_EQ(GsRoomFogColor(), 0u);
}

TEST(DrawState, GsStatesConvertToDrawStatesAndFragmentBlocks)
{
    // The additive strip blends source x min(128 / 128, 1) + destination.
    SGsStateSDL gs;
    GsCalcMaterialState(&gs, 0, 0x2, 1, 1, 128, true);
    SDrawStateSDL s;
    SFragmentUniformsSDL f;
    uint32_t constant = 0;
    // Splits one console state three ways: fixed-function state into s, shader values into f, and
    // the fixed blend factor into constant, which is not part of s.
    GsToDrawState(&gs, &s, &f, &constant);
    EXPECT_EQ(s.blend, 1);
    EXPECT_EQ(s.blendA, 0);
    EXPECT_EQ(s.blendB, 2);
    EXPECT_EQ(s.blendC, 2);
    EXPECT_EQ(s.blendD, 1);
    // The fixed factor is taken from the upper half of the blend word, where 0x80 = 128 stands for
    // 1.0.
    EXPECT_EQ(constant, 128u);
    // The depth compare comes from bits 17 and 18 of the test word: 0x50000 >> 17 is binary 10,
    // which is 2.
    EXPECT_EQ(s.depthTest, 2);
    EXPECT_EQ(s.colorMask, 7);     // the frame mask keeps alpha unwritten
    EXPECT_EQ(f.Modulate[0], 1.0f);

    // Alpha test "greater" 64 with the colour-only fail mode travels in the fragment block.
    GsCalcMaterialState(&gs, 0x204080, 0x200, 0, 1, 64, true);
    GsToDrawState(&gs, &s, &f, &constant);
    EXPECT_EQ(f.AlphaTest[0], 6.0f);
    // Alpha references are scaled by 128, not 255: 64 / 128 = 0.5.
    EXPECT_EQ(f.AlphaTest[1], 0.5f);
    EXPECT_EQ(s.alphaFail, 3);
    // Red is the highest of the three bytes of 0x204080, and colours are divided by 255, unlike
    // the alpha reference.
    EXPECT_NEAR(f.FogColor[0], 0x20 / 255.0f, 1e-6);
    EXPECT_NEAR(f.FogColor[1], 0x40 / 255.0f, 1e-6);
    EXPECT_NEAR(f.FogColor[2], 0x80 / 255.0f, 1e-6);
    EXPECT_EQ(f.FogColor[3], 1.0f);

    // Alpha test "never": the fail mode decides what is written.
    struct SNever {
        // Goes into bits 12 and 13 of the test word.
        uint32_t fail;
        uint8_t colorMask, depthWrite;
    };
    // In the colour mask red is 1, green 2, blue 4 and alpha 8. Mode 1 therefore writes all four
    // channels (15) without depth, and mode 3 the same without alpha (7).
    for (const SNever& n : {SNever{0, 0, 1}, SNever{1, 15, 0}, SNever{2, 0, 1}, SNever{3, 7, 0}}) {
        SGsStateSDL never{};
        // Bit 0 turns the alpha test on and the compare bits stay 0, which is "never". Fail mode 3
        // gives 0x53001.
        never.m_lTest = 1 | (uint64_t(n.fail) << 12) | 0x50000;
        never.m_bDepthWrite = 1;
        // No channel is masked by the frame, so a reduced colour mask can only come from the fail
        // mode.
        never.m_lFrameMask = 0;
        GsToDrawState(&never, &s, &f, &constant);
        EXPECT_EQ(s.colorMask, n.colorMask) << "fail mode " << n.fail;
        EXPECT_EQ(s.depthWrite, n.depthWrite) << "fail mode " << n.fail;
        // A test that never passes is settled by the write masks, so neither the draw state nor
        // the fragment block carries an alpha test any more.
        EXPECT_EQ(s.alphaFail, 0) << "fail mode " << n.fail;
        EXPECT_EQ(f.AlphaTest[0], 0.0f);
    }
    // Depth test off means always; each frame-mask byte of 0xFF masks its channel.
    SGsStateSDL plain{};
    // Byte 0 (red) and byte 2 (blue) are masked, which leaves green 2 and alpha 8.
    plain.m_lFrameMask = 0x00FF00FF;
    GsToDrawState(&plain, &s, &f, &constant);
    EXPECT_EQ(s.depthTest, 1);
    EXPECT_EQ(s.colorMask, 2 | 8);
}

TEST(DrawState, SamplersFollowTheAddressModeTable)
{
    EXPECT_EQ(DrawSamplerMode(true, 2, 1), 11u);
    // Rows are the U mode and columns the V mode. The nine entries are the even numbers 0 to 16,
    // and a true first argument adds one, so the 18 combinations give 18 different samplers. The
    // order is not a plain u * 3 + v, because the indices 0 to 3 are the wrap and clamp pairs.
    const uint32_t expected[3][3] = {{0, 6, 12}, {4, 2, 14}, {8, 10, 16}};
    for (int u = 0; u < 3; ++u) {
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(DrawSamplerMode(false, u, v), expected[u][v]);
            EXPECT_EQ(DrawSamplerMode(true, u, v), expected[u][v] + 1);
        }
    }
    // DrawSampler is the two-mode form of the table: a true flag means mode 1 on that axis. For
    // example (true, false, true) is expected[0][1] + 1 = 7.
    EXPECT_EQ(DrawSampler(false, false, false), 0u);
    EXPECT_EQ(DrawSampler(true, true, true), 3u);
    EXPECT_EQ(DrawSampler(false, true, false), 4u);
    EXPECT_EQ(DrawSampler(true, false, true), 7u);
    EXPECT_EQ(DrawSampler(false, true, false), DrawSamplerMode(false, 1, 0));
    EXPECT_EQ(DrawSampler(false, false, true), DrawSamplerMode(false, 0, 1));
}

TEST(DrawState, BlendFieldsBecomeBlendFactors)
{
    struct SCase {
        uint8_t a, b, c, d, preset;
        SDL_GPUBlendFactor src, dst;
        SDL_GPUBlendOp op;
    };
    // The selectors mean (a - b) * c + d, where 0 is source, 1 destination and 2 zero, and c picks
    // source alpha, destination alpha or the constant. Row 0,1,0,1 is (S - D) * As + D = S * As +
    // D * (1 - As). Row 1,0,2,2 is D * F - S * F, hence the reversed subtraction. The last four
    // rows leave the selectors at 0, so their results come from the preset alone.
    const SCase cases[] = {
        {0, 1, 0, 1, 0, SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
        {0, 2, 2, 1, 0, SDL_GPU_BLENDFACTOR_CONSTANT_COLOR, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_ADD},
        {1, 0, 2, 2, 0, SDL_GPU_BLENDFACTOR_CONSTANT_COLOR, SDL_GPU_BLENDFACTOR_CONSTANT_COLOR,
         SDL_GPU_BLENDOP_REVERSE_SUBTRACT},
        {0, 2, 0, 1, 0, SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_ADD},
        {1, 2, 0, 2, 0, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
        {1, 0, 1, 0, 0, SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA, SDL_GPU_BLENDFACTOR_DST_ALPHA, SDL_GPU_BLENDOP_ADD},
        {2, 2, 2, 0, 0, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDOP_ADD},
        {0, 1, 2, 2, 0, SDL_GPU_BLENDFACTOR_CONSTANT_COLOR, SDL_GPU_BLENDFACTOR_CONSTANT_COLOR,
         SDL_GPU_BLENDOP_SUBTRACT},
        {0, 0, 0, 0, 1, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_GPU_BLENDOP_ADD},
        {0, 0, 0, 0, 2, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_COLOR, SDL_GPU_BLENDOP_ADD},
        {0, 0, 0, 0, 3, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDFACTOR_ONE, SDL_GPU_BLENDOP_MAX},
        {0, 0, 0, 0, 4, SDL_GPU_BLENDFACTOR_ZERO, SDL_GPU_BLENDFACTOR_SRC_COLOR, SDL_GPU_BLENDOP_ADD},
    };
    for (const SCase& c : cases) {
        // The casts matter: a uint8_t would be streamed as a character, not as a number.
        SCOPED_TRACE(testing::Message() << int(c.a) << int(c.b) << int(c.c) << int(c.d) << " preset " << int(c.preset));
        SDrawStateSDL s{};
        s.blend = 1;
        s.blendA = c.a;
        s.blendB = c.b;
        s.blendC = c.c;
        s.blendD = c.d;
        s.blendPreset = c.preset;
        SDL_GPUColorTargetBlendState blend{};
        DrawBlendFactors(s, &blend);
        EXPECT_EQ(blend.src_color_blendfactor, c.src);
        EXPECT_EQ(blend.dst_color_blendfactor, c.dst);
        EXPECT_EQ(blend.color_blend_op, c.op);
        // Alpha does not follow the colour equation: the source alpha replaces the stored one in
        // every row.
        EXPECT_EQ(blend.src_alpha_blendfactor, SDL_GPU_BLENDFACTOR_ONE);
        EXPECT_EQ(blend.dst_alpha_blendfactor, SDL_GPU_BLENDFACTOR_ZERO);
        EXPECT_EQ(blend.alpha_blend_op, SDL_GPU_BLENDOP_ADD);
    }
}

TEST(DrawState, TheKeyHashIsFnv1aThenTheTailBytesBy403)
{
    // The reference reads one hex line per state. The first 12 bytes use the FNV prime 16777619
    // (0x01000193) and the next three use 403 (0x193), the low 16 bits of that prime. The mask
    // after each product imitates 32-bit overflow.
    const char* script =
        "import sys\n"
        "for line in sys.stdin.read().split():\n"
        "    b = bytes.fromhex(line)\n"
        "    h = 0x811c9dc5\n"
        "    for x in b[:12]: h = ((h ^ x) * 16777619) & 0xffffffff\n"
        "    for x in b[12:15]: h = ((h ^ x) * 403) & 0xffffffff\n"
        "    print(h)\n";
    std::string input, expected;
    // A fixed seed makes a failing state come back on the next run.
    SDL_srand(7);
    for (int i = 0; i < 20; ++i) {
        SDrawStateSDL s;
        // The hash works on raw bytes, so random bytes in every position also cover values that no
        // real draw state holds.
        uint8_t* bytes = reinterpret_cast<uint8_t*>(&s);
        for (size_t k = 0; k < sizeof s; ++k) {
            bytes[k] = uint8_t(SDL_rand(256));
            char hex[3];
            SDL_snprintf(hex, sizeof hex, "%02x", bytes[k]);
            input += hex;
        }
        input += "\n";
        expected += std::to_string(DrawStateHash(&s)) + "\n";
    }
    kvntest::SProcessOptions options;
    options.input = input;
    kvntest::SProcessResult r = kvntest::RunPython({"-c", script}, options);
    // Stops here with Python's error text, since comparing the output of a failed script would
    // only hide the cause.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

TEST(DrawState, ThePipelineCacheFindsEachStateOnceAndStopsAt256)
{
    // Without a device every creation fails: the failed pipelines are remembered, never retried.
    SGpuSDL gpu{};
    // Zeroed memory gives an empty cache: a count of 0 and every slot 0, which the tally at the
    // end treats as unused.
    SDrawListSDL* list = static_cast<SDrawListSDL*>(SDL_calloc(1, sizeof(SDrawListSDL)));
    ASSERT_NE(list, nullptr);
    list->m_pGpu = &gpu;
    SDrawStateSDL s;
    for (uint32_t i = 0; i < kPipelineMax; ++i) {
        DrawStateOpaque(&s);
        // Program and colour mask together number the states, as i = program + 25 * mask. The last
        // one, 255, is program 5 with mask 10, so no two keys are equal.
        s.program = uint8_t(i % 25);
        s.colorMask = uint8_t(i / 25);
        EXPECT_EQ(FindPipeline(list, &s), nullptr);
        EXPECT_EQ(list->m_lPipelineCount, i + 1);
        // Both calls return null, so only the count can tell a remembered failure from a second
        // attempt.
        EXPECT_EQ(FindPipeline(list, &s), nullptr);
        EXPECT_EQ(list->m_lPipelineCount, i + 1) << "a state is looked up, not made again";
    }
    DrawStateOpaque(&s);
    // The loop above never set this field, so the lookup is for a state that was not stored.
    s.cull = 2;
    EXPECT_EQ(FindPipeline(list, &s), nullptr);
    EXPECT_EQ(list->m_lPipelineCount, kPipelineMax) << "a full cache stores nothing";
    uint32_t used = 0;
    // One used slot per pipeline: a state overwritten by a collision or entered twice would change
    // the tally.
    for (uint16_t slot : list->m_aPipelineSlots)
        used += slot != 0;
    EXPECT_EQ(used, kPipelineMax);
    SDL_free(list);
}

}  // namespace
