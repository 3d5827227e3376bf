// Projected static shadows on Mesa's software Vulkan: which meshes are recorded, what the flush
// builds from their projections (mask or additive draws, missing textures skipped), and the
// picture read back for a ground quad under a projection: darkened through the shadow mask by
// amount x (0.3 + 0.45 x facing) x texel, or brightened by the additive variant.
#include "host/gpu/staticprojection.h"

#include "engine/render/renderbasedll.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/drawstate.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/texturesdl.h"
#include "host/gpu/tests/gputestsupport.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kvntest {
namespace staticprojectiontest {

// Runs recorded meshes through the static projection pass with faked projections, then checks the
// counters, the prepared draws and the pixels. Each test puts a ground quad in the shared
// s_DrawList and projection records in the global s_Fake, and Record hands the quad over as a
// mesh. A flush then turns mesh and projections into draws, and Frame renders the list. DrawGround
// and SetProjection have to come before Record, because Record passes on the range DrawGround
// stored and FakeSource answers from s_Fake; Record in turn has to come before the flush.
constexpr uint32_t kFound = 5, kOther = 6, kMissing = 7;

// The projections every entry answers with (the test's stand-in for the sampled room data).
struct SFakeProjections {
    // Number of leading records FakeSource reports; records and fades are parallel arrays under
    // the same index.
    uint32_t count = 0;
    unsigned char records[kStaticShadowProjectionsMax][kStaticShadowProjectionBytes] = {};
    float fades[kStaticShadowProjectionsMax] = {};
};
SFakeProjections s_Fake;

// Reads s_Fake afresh at each call, so a test can change a fade between two calls and the next one
// sees it. The record and light pointers point into s_Fake itself, while texture, colour and fade
// are copied out. Record layout: a 64-byte matrix, the texture word at 64, three light floats at
// 68 and the colour at 80.
uint32_t FakeSource(const ZGeomDrawEntry* /*entry*/, SStaticShadowProjectionSDL* out)
{
    for (uint32_t i = 0; i < s_Fake.count; ++i) {
        out[i].m_pRecord = s_Fake.records[i];
        std::memcpy(&out[i].m_lTexture, s_Fake.records[i] + 64, 4);
        out[i].m_pLight = reinterpret_cast<const float*>(s_Fake.records[i] + 68);
        std::memcpy(&out[i].m_lColor, s_Fake.records[i] + 80, 4);
        out[i].m_fFade = s_Fake.fades[i];
    }
    return s_Fake.count;
}

// Ground y = 0 seen from above (as in the shadow-map tests): pixel x = world x + 256 - 0.5.
void WorldToClip(float m[16])
{
    std::memset(m, 0, 16 * sizeof(float));
    // With the translation in elements 12 to 15, this gives clip x = x / 256, clip y = -z / 224,
    // depth = y / 400 + 0.25 and w = 1. There is no perspective: the ground lies at depth 0.25
    // throughout, and the world origin falls in the middle of the 512 x 448 viewport.
    m[0] = 1.0f / 256.0f;
    m[9] = -1.0f / 224.0f;
    m[6] = 1.0f / 400.0f;
    m[14] = 0.25f;
    m[15] = 1.0f;
}

// A projection record: texture coordinates u = (x + 100) / 200, v = (z + 100) / 200, w 1; the
// light point straight above the ground.
void SetProjection(uint32_t i, uint32_t texture, uint32_t colour, float fade)
{
    unsigned char* r = s_Fake.records[i];
    std::memset(r, 0, kStaticShadowProjectionBytes);
    float m[16] = {};
    // Element 0 takes u from x and element 9 takes v from z. The ground's corners at -100 and 100
    // therefore map to 0 and 1, so the quad spans the texture exactly once.
    m[0] = m[9] = 1.0f / 200.0f;
    m[12] = m[13] = 0.5f;
    m[15] = 1.0f;
    std::memcpy(r, m, sizeof m);
    std::memcpy(r + 64, &texture, 4);
    const float light[3] = {0.0f, 500.0f, 0.0f};
    std::memcpy(r + 68, light, sizeof light);
    std::memcpy(r + 80, &colour, 4);
    s_Fake.fades[i] = fade;
    // The count only grows: setting record 0 after record 2 still leaves three. A test that wants
    // fewer projections has to assign a fresh SFakeProjections first.
    s_Fake.count = i + 1 > s_Fake.count ? i + 1 : s_Fake.count;
}

// Textures 5 and 6 exist (white), 7 does not.
class FakeRenderDll : public ZRenderBaseDll {
public:
    FakeRenderDll()
    {
        // A 96-byte header followed by 4 x 4 pixels of four bytes, all 255. The header is zeroed
        // and then given the two sides at offset 0 and the pixel offset, 96, at offset 76.
        m_Buffer.assign(96 + 4 * 4 * 4, 255);
        std::memset(m_Buffer.data(), 0, 96);
        const uint16_t sides[2] = {4, 4};
        std::memcpy(&m_Buffer[0], sides, 4);
        const uint32_t pixels = 96;
        std::memcpy(&m_Buffer[76], &pixels, 4);
        m_Buffer[84] = 1;
        m_Texture.Load(m_Buffer.data(), m_Buffer.data(), uint32_t(m_Buffer.size()));
    }
    // Compares the whole id, so a projection with flag bits in its texture word finds its texture
    // only if those bits are removed before the lookup.
    ZTextureBase* GetTexture(unsigned id) override { return id == kFound || id == kOther ? &m_Texture : nullptr; }

private:
    // Declared before the texture and so destroyed after it: the bytes given to Load stay valid
    // for the texture's whole life.
    std::vector<uint8_t> m_Buffer;
    ZTextureSDL m_Texture;
};

class StaticProjectionGpu : public GpuDrawTest {
protected:
    static void TearDownTestSuite()
    {
        // Both closes need the device held in s_Gpu, so they come before the base class's
        // teardown.
        StaticProjectionClose(s_Gpu.m_pDevice);
        ShadowMapClose(s_Gpu.m_pDevice);
        GpuDrawTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        GpuDrawTest::SetUp();
        // Set again for every test, since one of them leaves the lighting at 2, under which no
        // projection is wanted.
        Settings()->m_lPcLighting = 1;
        Settings()->m_lShadowDetail = 1;
        Settings()->m_bCharacterShadows = true;
        Settings()->m_szTexturePack[0] = '\0';
        Settings()->m_bMipmaps = false;
        s_Fake = SFakeProjections{};
        StaticProjectionSetSource(FakeSource);
        m_pSaved = g_pRenderDll;
        g_pRenderDll = &m_Dll;
        WorldToClip(m_afWorld);
    }
    void TearDown() override
    {
        g_pRenderDll = m_pSaved;
        StaticProjectionSetSource(nullptr);
    }

    // The ground quad (x, z in -100..100) drawn in `grey` with its depth, and the same quad
    // again, invisible, with normals pointing up in its colour bytes: its range is the mesh.
    void DrawGround(uint8_t grey)
    {
        DrawListAddTargetPass(&s_DrawList, nullptr, true, nullptr, true);
        SDrawUniformsSDL vertex;
        DrawUniformsDefault(&vertex);
        std::memcpy(vertex.ObjectToClip, m_afWorld, sizeof m_afWorld);
        // Kept in the fixture because the mesh passed by Record points to these uniforms after
        // this function has returned.
        m_Uniforms = vertex;
        SFragmentUniformsSDL fragment{};
        const uint32_t uniform = DrawListAddUniforms(&s_DrawList, &vertex, &fragment);
        SDrawStateSDL state;
        DrawStateOpaque(&state);
        state.depthTest = 1;
        const float xs[4] = {-100, 100, -100, 100};
        const float zs[4] = {-100, -100, 100, 100};
        const uint32_t order[6] = {0, 1, 2, 1, 3, 2};
        for (int pass = 0; pass < 2; ++pass) {
            SDrawStateSDL s = state;
            if (pass == 1) {
                // With no colour and no depth written, the second pass leaves the picture as the
                // first one made it and serves only to put the mesh's vertices in the list.
                s.colorMask = 0;
                s.depthWrite = 0;
            }
            uint32_t* indices = nullptr;
            SDrawVertexSDL* v = DrawListAddIndexed(&s_DrawList, &s, nullptr, 2, uniform, 0, 4, 6, &indices);
            // A failed assertion leaves only this helper; the calling test carries on.
            ASSERT_TRUE(v && indices);
            for (int i = 0; i < 4; ++i) {
                v[i] = pass == 0 ? SDrawVertexSDL{xs[i], 0, zs[i], 1, 0, 0, grey, grey, grey, 255}
                                 : SDrawVertexSDL{xs[i], 0, zs[i], 1, 0, 0, 128, 255, 128, 255};
            }
            std::memcpy(indices, order, sizeof order);
            // Stored as offsets from the start of the list's arrays. Both passes write them, so
            // the second pass's range, the one with normals in its colour bytes, is what remains.
            m_lFirstVertex = uint32_t(v - s_DrawList.m_pVertices);
            m_lFirstIndex = uint32_t(indices - s_DrawList.m_pIndices);
        }
    }

    void Record(bool skinned, const float* world = nullptr)
    {
        // Identity, so the mesh's model space is world space; static because the mesh holds a
        // pointer to it.
        static float model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        SStaticProjectionMeshSDL mesh{};
        mesh.m_pUniforms = &m_Uniforms;
        mesh.m_pModel = model;
        mesh.m_lFirstIndex = m_lFirstIndex;
        mesh.m_lIndexCount = 6;
        mesh.m_lFirstVertex = m_lFirstVertex;
        mesh.m_bSkinned = skinned ? 1 : 0;
        // Without a matrix the mesh belongs to the fixture's camera; passing another one poses as
        // a second camera.
        StaticProjectionRecordMesh(&s_DrawList, Entry(), nullptr, &mesh, world ? world : m_afWorld, m_alViewport, 0.0f,
                                   0.0f);
    }

    static const ZGeomDrawEntry* Entry()
    {
        // Only a stable, non-null address to stand for an entry; FakeSource ignores it.
        static char s_entry[8];
        return reinterpret_cast<const ZGeomDrawEntry*>(s_entry);
    }

    FakeRenderDll m_Dll;
    ZRenderBaseDll* m_pSaved = nullptr;
    float m_afWorld[16];
    SDrawUniformsSDL m_Uniforms{};
    const unsigned m_alViewport[4] = {0, 0, 512, 448};
    uint32_t m_lFirstVertex = 0;
    uint32_t m_lFirstIndex = 0;
};

TEST_F(StaticProjectionGpu, OnlyFadingMeshesOfTheFirstCameraAreRecordedBeforeTheFlush)
{
    DrawGround(255);
    // At fade 0 the projection exists but contributes nothing, so the entry is not wanted and
    // Record adds no mesh.
    SetProjection(0, kFound, 0, 0.0f);
    EXPECT_FALSE(StaticProjectionWanted(Entry(), nullptr));
    Record(false);
    EXPECT_EQ(StaticProjectionStats().m_lMeshes, 0u) << "all faded to 0";
    EXPECT_FALSE(StaticProjectionPending(&s_DrawList, m_afWorld));

    s_Fake.fades[0] = 0.5f;
    EXPECT_TRUE(StaticProjectionWanted(Entry(), nullptr));
    StaticProjectionSuspendRecording(true);
    EXPECT_FALSE(StaticProjectionWanted(Entry(), nullptr));
    Record(false);
    StaticProjectionSuspendRecording(false);
    EXPECT_EQ(StaticProjectionStats().m_lMeshes, 0u) << "suspended";
    Record(false);
    float other[16];
    std::memcpy(other, m_afWorld, sizeof other);
    // Only the depth offset differs, 0.3 instead of 0.25, and that is enough to count as another
    // camera.
    other[14] = 0.3f;
    Record(false, other);
    EXPECT_EQ(StaticProjectionStats().m_lMeshes, 1u) << "a second camera is ignored";
    EXPECT_FALSE(StaticProjectionPending(&s_DrawList, other));
    EXPECT_TRUE(StaticProjectionPending(&s_DrawList, m_afWorld));
    EXPECT_TRUE(StaticProjectionFlush(&s_DrawList, m_afWorld));
    Record(false);
    EXPECT_EQ(StaticProjectionStats().m_lMeshes, 0u) << "nothing after the flush";
    EXPECT_FALSE(StaticProjectionPending(&s_DrawList, m_afWorld));
    Settings()->m_lPcLighting = 2;
    EXPECT_FALSE(StaticProjectionWanted(Entry(), nullptr)) << "console lighting";
    Frame();
}

// In the table the flush returns true exactly when at least one draw goes into the mask. Additive
// draws are counted but do not make it true.
TEST_F(StaticProjectionGpu, AdditiveOnlyFlushesFalseAndAMissingTextureDrawsNothing)
{
    struct SCase {
        const char* name;
        std::vector<uint32_t> textures;
        bool result;
        uint32_t draws;
        uint32_t maskDraws;
    };
    const uint32_t additive = kStaticProjectionAdditive;
    const SCase cases[] = {
        {"one into the mask", {kFound}, true, 1, 1},
        {"additive only", {kOther | additive}, false, 1, 0},
        {"texture missing", {kMissing}, false, 0, 0},
        {"additive texture missing", {kMissing | additive}, false, 0, 0},
        {"all kinds, additive first", {kOther | additive, kMissing, kFound}, true, 2, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawListReset(&s_DrawList);
        DrawGround(255);
        // Drops the previous case's projections, which would otherwise still be counted after a
        // longer list.
        s_Fake = SFakeProjections{};
        // Additive projections grey, the others black: the draws tell which is which.
        for (uint32_t i = 0; i < c.textures.size(); ++i)
            SetProjection(i, c.textures[i], (c.textures[i] & additive) ? 0x808080 : 0, 1.0f);
        Record(false);
        EXPECT_EQ(StaticProjectionFlush(&s_DrawList, m_afWorld), c.result);
        EXPECT_EQ(StaticProjectionStats().m_lDraws, c.draws);
        EXPECT_EQ(StaticProjectionStats().m_lMaskDraws, c.maskDraws);
        if (c.draws == 2) {
            // The additive projection was set first, yet comes out second. Black gives an amount
            // of 1 - 0 = 1, and grey 0x80 gives 1 - 128 / 255, about 0.498, so the amounts reveal
            // the order.
            EXPECT_EQ(StaticProjectionDraw(0)->m_Uniforms.Amount[0], 1.0f) << "mask draws come first";
            EXPECT_NEAR(StaticProjectionDraw(1)->m_Uniforms.Amount[0], 1.0f - 128.0f / 255.0f, 1e-6f);
        }
        Frame();
    }
    // Through the shadow maps' flush: additive projections alone do not ask for the whole view.
    DrawListReset(&s_DrawList);
    DrawGround(255);
    // The last case left three projections, the third of them for the mask; without this reset it
    // would be drawn again and the additive one would not be alone.
    s_Fake = SFakeProjections{};
    SetProjection(0, kOther | additive, 0, 1.0f);
    Record(false);
    ShadowMapFlush(&s_DrawList, m_afWorld, m_alViewport);
    EXPECT_FALSE(ShadowMapStats().m_bApplyWhole);
    Frame();
}

TEST_F(StaticProjectionGpu, DrawsCarryFadedChannelAmountsTheFacingWeightAndTheSampler)
{
    DrawGround(255);
    SetProjection(0, kFound | (1u << 31), 0x336699, 0.5f);
    SetProjection(1, kFound | (1u << 30), 0x000000, 0.25f);
    Record(true);
    ASSERT_TRUE(StaticProjectionFlush(&s_DrawList, m_afWorld));
    ASSERT_EQ(StaticProjectionStats().m_lDraws, 2u);
    const SStaticProjectionDrawSDL* a = StaticProjectionDraw(0);
    // Each amount is fade x (1 - channel / 255), with red in bits 16 to 23. For 0x336699 at fade
    // 0.5 that is 0.5 x 0.8 = 0.4, 0.5 x 0.6 = 0.3 and 0.5 x 0.4 = 0.2: the darker the channel,
    // the stronger the effect.
    EXPECT_FLOAT_EQ(a->m_Uniforms.Amount[0], 0.5f * (1.0f - 0x33 / 255.0f));
    EXPECT_FLOAT_EQ(a->m_Uniforms.Amount[1], 0.5f * (1.0f - 0x66 / 255.0f));
    EXPECT_FLOAT_EQ(a->m_Uniforms.Amount[2], 0.5f * (1.0f - 0x99 / 255.0f));
    EXPECT_EQ(a->m_Uniforms.Amount[3], 2.0f) << "skinned";
    EXPECT_EQ(a->m_lSampler, 1u) << "bit 31: repeat in u";
    EXPECT_EQ(StaticProjectionDraw(1)->m_lSampler, 2u) << "bit 30: repeat in v";
    EXPECT_EQ(a->m_Uniforms.Light[1], 500.0f);
    EXPECT_FLOAT_EQ(a->m_Uniforms.Light[3], 0.001f);
    Frame();
}

TEST_F(StaticProjectionGpu, TheGroundIsDarkenedThroughTheMaskOrBrightenedByTheAdditiveVariant)
{
    struct SCase {
        const char* name;
        uint8_t grey;
        uint32_t texture;
        uint32_t colour;
        bool skinned;
    };
    // The additive case starts from grey 128 because white could not get any brighter.
    const SCase cases[] = {
        {"mask, full colour", 255, kFound, 0x000000, false},
        {"mask, grey colour", 255, kFound, 0x808080, false},
        {"mask, skinned", 255, kFound, 0x808080, true},
        {"additive", 128, kFound | kStaticProjectionAdditive, 0x808080, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawListReset(&s_DrawList);
        DrawGround(c.grey);
        s_Fake = SFakeProjections{};
        SetProjection(0, c.texture, c.colour, 1.0f);
        Record(c.skinned);
        // Goes through the shadow maps' flush, not StaticProjectionFlush directly, so the mask is
        // also applied to the picture.
        ShadowMapFlush(&s_DrawList, m_afWorld, m_alViewport);
        const SPicture picture = Frame();
        ASSERT_FALSE(picture.pixels.empty());
        // The light straight above an upward normal: facing 1 (clamped also for skinned).
        const double amount = 1.0 - double((c.colour >> 16) & 0xff) / 255.0;
        const double shade = amount * (0.3 + 0.45);
        // On white, black gives 1 - 0.75 = 0.25, about 64 of 255, and 0x808080 gives 1 - 0.498 x
        // 0.75 = 0.626, about 160. The additive case gives 128 / 255 x 1.374 = 0.689, about 176.
        const double expected = (c.texture & kStaticProjectionAdditive) ? c.grey / 255.0 * (1.0 + shade)
                                                                        : c.grey / 255.0 * (1.0 - shade);
        // Next to the world origin, well inside the quad and at the middle of the white texture,
        // so the texel factor is 1.
        const uint8_t* inside = picture.At(256, 224);
        EXPECT_NEAR(inside[0], std::fmin(expected, 1.0) * 255.0, 3.0);
        EXPECT_NEAR(inside[1], std::fmin(expected, 1.0) * 255.0, 3.0);
    }
}

}  // namespace staticprojectiontest
}  // namespace kvntest
