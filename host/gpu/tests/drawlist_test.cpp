// Recording into the draw list, without a GPU: merging, limits, the overrides, passes and fill
// rectangles. The list here has its CPU arrays only; the GPU tests submit real lists.
#include "host/gpu/drawlist.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

namespace {

// Builds a draw list by hand from zeroed CPU arrays and inspects the records, blocks and flags
// that the recording calls leave in it. Uniform copies the fixture's two blocks into the list and
// Add records a draw with the fixture's m_State, so a test changes those members first and then
// calls the helpers. Texture handles are made-up values that are compared and never used.
// DrawListReset separates the parts of a test: it empties records, blocks and passes, and
// numbering starts at 0 again.
class DrawListRecording : public ::testing::Test {
public:
    void SetUp() override
    {
        // Settings and the view are global, so the settings are saved here and put back in
        // TearDown; otherwise a change would leak into later tests.
        m_Saved = *Settings();
        // A 4:3 window, so the picture has no extra width at the sides. The fill rectangle test
        // computes a wide view of its own.
        GpuViewCompute(1024, 768, 0, 0, 1);
        m_pList = static_cast<SDrawListSDL*>(SDL_calloc(1, sizeof(SDrawListSDL)));
        ASSERT_NE(m_pList, nullptr);
        m_Gpu.m_pPicture = Fake(1);
        m_pList->m_pGpu = &m_Gpu;
        // Deliberately small, so that one call can overflow either array: 65 vertices or 97
        // indices are already too many. The record and uniform arrays below have their full size,
        // because tests fill them to the limit.
        m_pList->m_lVertexCapacity = 64;
        m_pList->m_lIndexCapacity = 96;
        m_pList->m_pVertices = static_cast<SDrawVertexSDL*>(SDL_calloc(64, sizeof(SDrawVertexSDL)));
        m_pList->m_pIndices = static_cast<uint32_t*>(SDL_calloc(96, 4));
        m_pList->m_pCalls = static_cast<SDrawCallSDL*>(SDL_calloc(kDrawRecordMax, sizeof(SDrawCallSDL)));
        m_pList->m_pVertexUniforms = static_cast<SDrawUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SDrawUniformsSDL)));
        m_pList->m_pFragmentUniforms =
            static_cast<SFragmentUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SFragmentUniformsSDL)));
        m_pList->m_pWhite = Fake(2);
        // The reset runs once the arrays and capacities are in place and gives the list its
        // starting state, as at the beginning of a frame.
        DrawListReset(m_pList);
        DrawStateOpaque(&m_State);
        DrawUniformsDefault(&m_Vertex);
        SDL_zero(m_Fragment);
    }
    void TearDown() override
    {
        // The arrays go before the list itself, since their pointers are stored in it.
        SDL_free(m_pList->m_pVertices);
        SDL_free(m_pList->m_pIndices);
        SDL_free(m_pList->m_pCalls);
        SDL_free(m_pList->m_pVertexUniforms);
        SDL_free(m_pList->m_pFragmentUniforms);
        SDL_free(m_pList);
        *Settings() = m_Saved;
        GpuViewCompute(0, 0, 0, 0, 1);
    }
    // A stand-in texture handle (never used as one).
    static SDL_GPUTexture* Fake(uintptr_t n) { return reinterpret_cast<SDL_GPUTexture*>(n * 16); }
    // The blocks are stored as they are at this call. Later changes to m_Vertex or m_Fragment
    // affect the next block and not the one whose index was returned.
    uint32_t Uniform() { return DrawListAddUniforms(m_pList, &m_Vertex, &m_Fragment); }
    SDrawVertexSDL* Add(uint32_t uniform, uint32_t count = 3, SDL_GPUTexture* texture = nullptr, uint32_t sampler = 0,
                        uint32_t constant = 0)
    {
        return DrawListAddVertices(m_pList, &m_State, texture, sampler, uniform, constant, count);
    }

    SSettingsSDL m_Saved;
    // Zeroed, so there is no device, and a list that asks to grow cannot do so.
    SGpuSDL m_Gpu{};
    SDrawListSDL* m_pList = nullptr;
    SDrawStateSDL m_State;
    SDrawUniformsSDL m_Vertex;
    SFragmentUniformsSDL m_Fragment;
};

TEST_F(DrawListRecording, EqualDrawsMergeAndAnyDifferenceStartsANewRecord)
{
    const uint32_t u = Uniform();
    // A second block exists so that the "uniform" case, which adds 1 to the index, still names a
    // valid block. Otherwise the draw would be refused instead of starting a new record.
    const uint32_t u2 = Uniform();
    struct SCase {
        const char* what;
        // Runs between the two draws. It may change the second draw's arguments through the
        // pointers, or the list and m_State through the fixture.
        void (*change)(DrawListRecording&, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*);
        bool merges;
    };
    const SCase cases[] = {
        {"nothing", [](DrawListRecording&, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*) {}, true},
        {"null texture is the white one",
         [](DrawListRecording& t, uint32_t*, SDL_GPUTexture** tex, uint32_t*, uint32_t*) { *tex = t.m_pList->m_pWhite; },
         true},
        {"texture", [](DrawListRecording&, uint32_t*, SDL_GPUTexture** tex, uint32_t*, uint32_t*) { *tex = Fake(3); },
         false},
        {"sampler", [](DrawListRecording&, uint32_t*, SDL_GPUTexture**, uint32_t* s, uint32_t*) { *s = 1; }, false},
        {"uniform", [](DrawListRecording&, uint32_t* un, SDL_GPUTexture**, uint32_t*, uint32_t*) { *un += 1; }, false},
        {"blend constant", [](DrawListRecording&, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t* c) { *c = 64; }, false},
        {"state", [](DrawListRecording& t, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*) { t.m_State.cull = 2; },
         false},
        {"scissor",
         [](DrawListRecording& t, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*) {
             DrawListSetScissor(t.m_pList, 0, 0, 256, 448);
         },
         false},
        {"exact scissor",
         [](DrawListRecording& t, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*) {
             // The rectangle is the whole 512 by 448 picture and cuts nothing away, yet a new
             // record is still expected.
             DrawListSetScissorExact(t.m_pList, 0, 0, 512, 448);
         },
         false},
        {"target",
         [](DrawListRecording& t, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*) { DrawListSetTarget(t.m_pList, 1); },
         false},
        {"colour mask override",
         [](DrawListRecording& t, uint32_t*, SDL_GPUTexture**, uint32_t*, uint32_t*) {
             DrawListSetColorMaskOverride(t.m_pList, 1);
         },
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left in the list, such as a scissor, a target or a mask
        // override, so that each case differs from the first draw in one thing.
        DrawListReset(m_pList);
        // Both blocks are gone after the reset and are added again. The check on the index
        // confirms that u still names the first of them.
        const uint32_t first = Uniform();
        Uniform();
        ASSERT_EQ(first, u);
        // The "state" case leaves its cull value in m_State, which the list's reset does not
        // touch.
        DrawStateOpaque(&m_State);
        ASSERT_NE(Add(u), nullptr);
        uint32_t uniform = u, sampler = 0, constant = 0;
        SDL_GPUTexture* texture = nullptr;
        c.change(*this, &uniform, &texture, &sampler, &constant);
        ASSERT_NE(Add(uniform, 3, texture, sampler, constant), nullptr);
        EXPECT_EQ(m_pList->m_lCallCount, c.merges ? 1u : 2u);
        // Merged or not, the two draws take three vertices each; merging changes the number of
        // records and not the geometry.
        EXPECT_EQ(m_pList->m_lVertexCount, 6u);
        if (c.merges)
            EXPECT_EQ(m_pList->m_pCalls[0].m_lCount, 6u);
    }
    (void)u2;
    // Indexed draws, meshes, draws with extra textures and draws after reserved vertices never
    // take the next draw in.
    DrawListReset(m_pList);
    const uint32_t v = Uniform();
    uint32_t* indices = nullptr;
    ASSERT_NE(DrawListAddIndexed(m_pList, &m_State, nullptr, 0, v, 0, 3, 3, &indices), nullptr);
    ASSERT_NE(indices, nullptr);
    ASSERT_NE(Add(v), nullptr);
    SDL_GPUTexture* extra[1] = {nullptr};
    const uint32_t extraSampler[1] = {5};
    // Applies to the draw recorded last, here record 1. A null entry is replaced by the white
    // texture, as for the main texture.
    DrawListSetExtraTextures(m_pList, 1, extra, extraSampler);
    EXPECT_EQ(m_pList->m_pCalls[1].m_apExtra[0], m_pList->m_pWhite);
    ASSERT_NE(Add(v), nullptr);
    uint32_t first = 0;
    // Reserving takes vertices 9 to 11 but makes no record. The next draw has equal state but
    // starts at vertex 12, so joining it to record 2, which ends at vertex 8, would draw the
    // reserved ones too.
    ASSERT_NE(DrawListReserveVertices(m_pList, 3, &first), nullptr);
    EXPECT_EQ(first, 9u);
    ASSERT_NE(Add(v), nullptr);
    EXPECT_EQ(m_pList->m_lCallCount, 4u);
    EXPECT_EQ(m_pList->m_pCalls[0].m_lFirstIndex, 0u);
    EXPECT_EQ(m_pList->m_pCalls[3].m_lFirstVertex, 12u);
}

TEST_F(DrawListRecording, FullGeometryRecordsAndUniformsLoseTheDrawAndFlagOverflow)
{
    const uint32_t u = Uniform();
    // One vertex over the capacity of 64. The draw is lost whole, with no record left behind, and
    // both the overflow and the grow request are set.
    EXPECT_EQ(Add(u, 65), nullptr);
    EXPECT_TRUE(m_pList->m_bOverflow);
    EXPECT_TRUE(m_pList->m_bGrow);
    EXPECT_EQ(m_pList->m_lCallCount, 0u);
    uint32_t* indices = nullptr;
    // The three vertices would fit, but 97 indices do not fit in 96. The output pointer stays
    // null, so a caller has nothing to write through.
    EXPECT_EQ(DrawListAddIndexed(m_pList, &m_State, nullptr, 0, u, 0, 3, 97, &indices), nullptr);
    EXPECT_EQ(indices, nullptr);
    // Without a device the list cannot grow; the request is dropped at the reset.
    DrawListReset(m_pList);
    EXPECT_FALSE(m_pList->m_bGrow);
    EXPECT_FALSE(m_pList->m_bOverflow);
    EXPECT_EQ(m_pList->m_lVertexCapacity, 64u);

    // 8,192 uniform blocks a frame; the next is refused, and a draw naming it is lost rather than
    // drawn with another draw's block.
    for (uint32_t i = 0; i < kDrawUniformMax; ++i)
        ASSERT_EQ(Uniform(), i);
    EXPECT_FALSE(m_pList->m_bOverflow);
    const uint32_t none = Uniform();
    EXPECT_EQ(none, kDrawUniformNone);
    EXPECT_TRUE(m_pList->m_bOverflow);
    EXPECT_EQ(Add(none), nullptr);
    EXPECT_FALSE(DrawListAddMesh(m_pList, &m_State, nullptr, 0, none, 0, nullptr, nullptr, false, 0, 3, 0));
    // The overflow flag does not stop recording: a draw with the last valid block is still
    // accepted. The count of 1 also shows that the two refused draws left no record.
    EXPECT_NE(Add(kDrawUniformMax - 1), nullptr);
    EXPECT_EQ(m_pList->m_lCallCount, 1u);

    // 16,384 records; passes stop at 64.
    DrawListReset(m_pList);
    const uint32_t w = Uniform();
    for (uint32_t i = 0; i < 64; ++i)
        DrawListAddPass(m_pList, nullptr, nullptr, nullptr, false);
    EXPECT_FALSE(m_pList->m_bOverflow);
    // The 65th pass goes through the other function, which shows that both share one limit and
    // that the count stays at 64.
    DrawListAddTargetPass(m_pList, nullptr, false, nullptr, false);
    EXPECT_TRUE(m_pList->m_bOverflow);
    EXPECT_EQ(m_pList->m_lPassCount, 64u);
    DrawListReset(m_pList);
    // Puts a block back at index w, which the reset had removed; without it the meshes would be
    // refused for their uniform.
    Uniform();
    // Meshes suit this loop because they neither merge nor use the list's 64 vertices, so 16,384
    // calls fill exactly 16,384 records.
    for (uint32_t i = 0; i < kDrawRecordMax; ++i)
        ASSERT_TRUE(DrawListAddMesh(m_pList, &m_State, nullptr, 0, w, 0, nullptr, nullptr, true, 0, 3, 0));
    EXPECT_FALSE(m_pList->m_bOverflow);
    EXPECT_EQ(Add(w), nullptr);
    EXPECT_TRUE(m_pList->m_bOverflow);
}

TEST_F(DrawListRecording, OverridesChangeTheStatesAndBlocksOfFollowingDraws)
{
    SDrawOverrideSDL o{};
    o.m_afClipPlane[0] = 1.0f;
    o.m_afClipPlane[3] = -2.0f;
    o.m_afFogColor[0] = 0.25f;
    o.m_afFogColor[1] = 0.5f;
    o.m_afFogColor[2] = 0.75f;
    o.m_bFog = 1;
    o.m_bStencil = 2;
    o.m_bNoDestinationAlpha = 1;
    o.m_bFlipCull = 1;
    // Has to come before Uniform and Add, because the clip plane and fog colour are written into a
    // block when it is added, and the state changes into a record when it is made.
    DrawListSetOverride(m_pList, &o);
    // The override supplies three fog colour components; the fourth stays the draw's own, and this
    // value proves it.
    m_Fragment.FogColor[3] = 0.5f;
    const uint32_t u = Uniform();
    EXPECT_EQ(m_pList->m_pVertexUniforms[u].ClipPlane[0], 1.0f);
    EXPECT_EQ(m_pList->m_pVertexUniforms[u].ClipPlane[3], -2.0f);
    EXPECT_EQ(m_pList->m_pFragmentUniforms[u].FogColor[1], 0.5f);
    EXPECT_EQ(m_pList->m_pFragmentUniforms[u].FogColor[3], 0.5f);

    // Blending by destination alpha (blendC 1) is what the override rules out, so the recorded
    // blend must be 0. The cull flip turns 1 into 2 here, and the draw after it checks 2 into 1.
    m_State.blend = 1;
    m_State.blendC = 1;
    m_State.cull = 1;
    ASSERT_NE(Add(u), nullptr);
    const SDrawStateSDL& s = m_pList->m_pCalls[0].m_State;
    EXPECT_EQ(s.blend, 0) << "destination alpha blends are off";
    EXPECT_EQ(s.stencil, 2);
    EXPECT_EQ(s.cull, 2);
    // With source alpha as the factor the blend has to survive, which shows that the override does
    // not switch off blending as a whole.
    m_State.blendC = 0;
    m_State.cull = 2;
    ASSERT_NE(Add(u), nullptr);
    EXPECT_EQ(m_pList->m_pCalls[1].m_State.blend, 1);
    EXPECT_EQ(m_pList->m_pCalls[1].m_State.cull, 1);

    DrawListClearOverride(m_pList);
    const uint32_t plain = Uniform();
    EXPECT_EQ(m_pList->m_pVertexUniforms[plain].ClipPlane[0], 0.0f);
    EXPECT_EQ(m_pList->m_pFragmentUniforms[plain].FogColor[1], 0.0f);
    // A reset clears every override and scissor.
    DrawListSetColorMaskOverride(m_pList, 3);
    DrawListKeepColor(m_pList);
    // Reaches past the picture on all sides and is cut to the logical 512 by 448. An unclamped
    // rectangle could lie outside the render target.
    DrawListSetScissor(m_pList, -5, -5, 900, 900);
    EXPECT_EQ(m_pList->m_alScissor[0], 0);
    EXPECT_EQ(m_pList->m_alScissor[2], 512);
    EXPECT_EQ(m_pList->m_alScissor[3], 448);
    DrawListReset(m_pList);
    EXPECT_EQ(m_pList->m_bColorMaskOverride, 0);
    EXPECT_EQ(m_pList->m_bKeepColor, 0);
    EXPECT_EQ(m_pList->m_Override.m_bStencil, 0);
}

TEST_F(DrawListRecording, CancelledPassesSkipWhenTheyTargetedATexture)
{
    int owner = 0, other = 0;
    auto callback = [](void*, SDL_GPUCommandBuffer*) {};
    // Four cases: a texture target, the picture given as null, the picture given by its handle,
    // and a texture pass of another owner. The first alone may be marked cancelled; the next two
    // must go on switching to the picture.
    DrawListAddPass(m_pList, callback, &owner, Fake(9), true);
    DrawListAddPass(m_pList, callback, &owner, nullptr, true);
    DrawListAddPass(m_pList, callback, &owner, m_Gpu.m_pPicture, false);
    DrawListAddPass(m_pList, callback, &other, Fake(9), false);
    DrawListCancelPasses(m_pList, &owner);
    const SDrawPassSDL* p = m_pList->m_aPasses;
    EXPECT_EQ(p[0].m_bCancelled, 1);
    EXPECT_EQ(p[1].m_bCancelled, 0);
    EXPECT_EQ(p[2].m_bCancelled, 0);
    // All three entries of the owner lose their pointers, even those not marked cancelled, so the
    // submit cannot call into an owner that has gone or draw to its texture.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[i].m_pCallback, nullptr);
        EXPECT_EQ(p[i].m_pUserData, nullptr);
        EXPECT_EQ(p[i].m_pColorTarget, nullptr);
    }
    EXPECT_EQ(p[1].m_bClearColor, 1) << "an uncancelled entry keeps its clear flags";
    EXPECT_EQ(p[3].m_pUserData, &other);
    EXPECT_EQ(p[3].m_bCancelled, 0);
}

TEST_F(DrawListRecording, FillRectanglesCoverTheWidePictureWithSixVertices)
{
    // At 16:9 the view is 512 x 4/3 = 682.67 logical units wide. The extra 170.67 is split between
    // the sides, which gives the left edge -85.33 and the right edge 597.33 checked below.
    GpuViewCompute(1920, 1080, 0, 0, 1);
    // Asks for x 0 to 512, the full logical width, which is widened to the sides of the picture; y
    // is left alone. The colour is packed as 0xRRGGBB, and alpha comes separately as the last
    // argument.
    SDrawVertexSDL* v = DrawListFillRect(m_pList, 0, 10, 512, 20, 0x102030, false, true, 77);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v[0].x, -85.3333f, 1e-3);
    EXPECT_NEAR(v[1].x, 597.3333f, 1e-3);
    EXPECT_EQ(v[0].y, 10.0f);
    EXPECT_EQ(v[2].y, 20.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].r, 0x10);
        EXPECT_EQ(v[i].g, 0x20);
        EXPECT_EQ(v[i].b, 0x30);
        EXPECT_EQ(v[i].a, 77);
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].w, 1.0f);
    }
    const SDrawCallSDL& c = m_pList->m_pCalls[0];
    EXPECT_EQ(c.m_State.blend, 0);
    EXPECT_EQ(c.m_State.depthTest, 1);
    EXPECT_EQ(c.m_State.depthWrite, 1);
    EXPECT_EQ(c.m_State.colorMask, 0);
    EXPECT_EQ(c.m_lSampler, 2u);
    EXPECT_EQ(c.m_lBlendConstant, 0u);
    EXPECT_EQ(c.m_pTexture, m_pList->m_pWhite);
    EXPECT_EQ(c.m_lCount, 6u);
    const SDrawUniformsSDL& u = m_pList->m_pVertexUniforms[c.m_lUniform];
    float m[16];
    // Uses the same view as the fill, so the matrices must agree exactly and need no tolerance.
    GpuScreenToClip(m, 0, 0);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(u.ObjectToClip[i], m[i]);
    EXPECT_EQ(u.ColorScale[0], 1.0f);
    float pm[16];
    // For 200 by 100 pixels the scales are 2/200 = 0.01 and -2/100 = -0.02, with offsets -1 and 1.
    // Pixel (0, 0) lands at clip (-1, 1) and (200, 100) at (1, -1), so y is flipped.
    DrawPixelToClip(pm, 200.0f, 100.0f);
    EXPECT_EQ(pm[0], 0.01f);
    EXPECT_EQ(pm[5], -0.02f);
    EXPECT_EQ(pm[12], -1.0f);
    EXPECT_EQ(pm[13], 1.0f);
    EXPECT_EQ(DrawSurfaceLightShader(), 22);
}

}  // namespace
