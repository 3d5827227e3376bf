// The view's routines of boned bodies over real prim records: a kind-1 bone-strips record (and a
// kind-5 instance of it) decoded, skinned by the draw entry's deform bones and recorded as one
// indexed draw; refusals (hidden, pending bones, an instance of a record of another kind) record
// nothing; plain strips bound to one bone are carried rigidly by that bone. A body under a
// projected static shadow is recorded with a copy of its normals and darkens in the picture.
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/shadowmapstate.h"
#include "host/gpu/staticprojection.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/skinning.h"
#include "host/mods/draw/tests/glbtestsupport.h"
#include "host/mods/modmodels.h"
#include "host/settings.h"
#include "host/gpu/tests/oldviewgputest.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace skinviewgputest {

template <class T>
void Put(std::vector<uint8_t>& b, size_t at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

class SkinViewGpu : public kvntest::OldViewGpuTest {
protected:
    static void TearDownTestSuite()
    {
        StaticProjectionClose(s_Gpu.m_pDevice);
        ShadowMapClose(s_Gpu.m_pDevice);
        OldViewGpuTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        OldViewGpuTest::SetUp();
        SkinMeshCacheClear();
        // A strip of four vertices (two triangles): (10, 0), (0, 10), (10, 10), (0, 20); normal z.
        const int8_t deltas[4][4] = {{10, 0, 0, 63}, {-10, 10, 0, 0}, {10, 0, 0, 0}, {-10, 10, 0, 0}};
        const std::vector<uint8_t> stream = Stream(deltas, 4);
        m_lLengths = Block({4});
        m_lStream = Block(stream);
        // Two-bone entries (header O = 3, three of them): vertex 0 on slot 0, vertex 1 on slot 1,
        // vertex 2 half and half (128 / 127); vertex 3 has none: no weights at all.
        m_lSkin = Block({3, 3, 0, 0, 0, 0, 255, 4, 2, 0, 0, 4, 4, 0, 128, 4, 255, 0, 255, 0});
        std::vector<uint8_t> palette(16);
        Put<uint32_t>(palette, 0, 4);
        Put<uint32_t>(palette, 4, 0);
        Put<uint32_t>(palette, 8, 4);
        Put<uint32_t>(palette, 12, 16);
        m_lPalette = Block(palette);
        std::vector<uint8_t> table(36);
        table[0] = uint8_t(stream.size() / 16);
        table[2] = 1;
        table[3] = 4;
        Put<uint32_t>(table, 4, m_lLengths);
        Put<float>(table, 8, 1.0f);
        Put<int32_t>(table, 32, 20);
        m_lTable = Block(table);
        m_lBoneStrips = Block(Record(1));
        // The instance's own header gives the material colour.
        std::vector<uint8_t> instance(32);
        Put<uint16_t>(instance, 2, 5);
        Put<uint32_t>(instance, 20, 0x80808080u);
        Put<uint32_t>(instance, 28, m_lBoneStrips);
        m_lInstance = Block(instance);

        // The draw entry's bone block: lights, then bone 0 at (100, 50, 0) and bone 1 at (0, 0, 7).
        m_Block.assign(4096, 0);
        m_Draw.m_pBoneBlock = reinterpret_cast<unsigned char*>((uintptr_t(m_Block.data()) + 63) & ~uintptr_t(63));
        m_Draw.m_nBones = 2;
        mreset(m_Draw.m_Mat);
        SLightInfo light{};
        light.m_aLights[0].m_vDirection[2] = 1.0f;
        light.m_aLights[0].m_vColour[0] = 64.0f;
        light.m_vAmbient[0] = light.m_vAmbient[1] = light.m_vAmbient[2] = 40.0f;
        light.m_fAlpha = 128.0f;
        std::memcpy(m_Draw.m_pBoneBlock + 32, &light, sizeof light);
        auto* bones = static_cast<ZMatrix*>(m_Draw.DeformBones());
        for (int i = 0; i < 2; ++i)
            mreset(bones[i].m_Mat);
        bones[0].m_Pos[0] = 100.0f;
        bones[0].m_Pos[1] = 50.0f;
        bones[1].m_Pos[2] = 7.0f;

        for (int i = 0; i < 16; i += 5)
            m_Camera.m_Projection[i] = m_Camera.m_ViewProjection[i] = 1.0f;
        m_Geom.m_pDrawEntry = &m_Draw;
        m_Geom.m_pCamera = &m_Camera;
        m_PrimInstance.m_pPrimEntry = &m_Prim;
        m_View.m_pDrawEntry = &m_PrimInstance;
        m_View.m_pOwner = &m_Geom;
        m_Sort.m_pEntry = &m_View;
    }
    void TearDown() override
    {
        SkinMeshCacheClear();
        OldViewGpuTest::TearDown();
    }
    std::vector<uint8_t> Record(uint16_t kind)
    {
        std::vector<uint8_t> r(144);
        Put<uint16_t>(r, 2, kind);
        Put<uint32_t>(r, 20, 0x80808080u);
        Put<uint16_t>(r, 28, 1);
        Put<uint32_t>(r, 32, m_lStream);
        Put<uint32_t>(r, 60, m_lTable);
        r[67] = 1;
        Put<float>(r, 68, 1.0f);
        if (kind == 1) {
            Put<uint16_t>(r, 72, 2);
            Put<uint16_t>(r, 74, 2);
            Put<uint32_t>(r, 104, m_lSkin);
            Put<uint32_t>(r, 108, m_lPalette);
        }
        return r;
    }
    // Draws the record of `handle` through the view; the vertices of the one call it added, or
    // none.
    std::vector<SDrawVertexSDL> Draw(uint32_t handle, bool lit = false)
    {
        m_Prim.m_pPrim = reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[handle]);
        const uint32_t calls = s_DrawList.m_lCallCount;
        if (lit)
            EXPECT_TRUE(m_pView->DrawLitStrips(&m_Sort));
        else
            m_pView->DrawBoneStrips(&m_Sort);
        if (s_DrawList.m_lCallCount != calls + 1)
            return {};
        const SDrawCallSDL& call = s_DrawList.m_pCalls[calls];
        EXPECT_EQ(call.m_lCount, 6u);
        return {s_DrawList.m_pVertices + call.m_lFirstVertex, s_DrawList.m_pVertices + call.m_lFirstVertex + 4};
    }

    uint32_t m_lLengths = 0, m_lStream = 0, m_lSkin = 0, m_lPalette = 0, m_lTable = 0, m_lBoneStrips = 0,
             m_lInstance = 0;
    std::vector<uint8_t> m_Block;
    ZGeomDrawEntry m_Draw;
    ZCameraViewEntrySDL m_Camera;
    ZGeomViewEntry m_Geom;
    ZPrimDrawEntry m_Prim;
    ZPrimInstDrawEntry m_PrimInstance;
    ZPrimInstViewEntry m_View;
    SDrawSortEntry m_Sort{};
};

TEST_F(SkinViewGpu, BoneStripsAndTheirInstancesAreSkinnedByTheDeformBones)
{
    for (uint32_t handle : {m_lBoneStrips, m_lInstance}) {
        const std::vector<SDrawVertexSDL> v = Draw(handle);
        ASSERT_EQ(v.size(), 4u) << handle;
        EXPECT_FLOAT_EQ(v[0].x, 110.0f);
        EXPECT_FLOAT_EQ(v[0].y, 50.0f);
        EXPECT_FLOAT_EQ(v[1].x, 0.0f);
        EXPECT_FLOAT_EQ(v[1].z, 7.0f);
        EXPECT_NEAR(v[2].x, 110.0f * 128 / 255 + 10.0f * 127 / 255, 1e-3);
        EXPECT_NEAR(v[2].z, 7.0f * 127 / 255, 1e-4);
        // No weights: the origin, lit by the ambient alone (material 0x80: a half).
        EXPECT_EQ(v[3].x, 0.0f);
        EXPECT_EQ(v[3].y, 0.0f);
        EXPECT_EQ(v[3].r, 20);
        EXPECT_EQ(v[3].g, 20);
        // Facing the light: 40 + 64 x 63/64 in red, halved.
        EXPECT_EQ(v[0].r, uint8_t((40 + 63) / 2));
        EXPECT_EQ(v[0].g, 20);
    }
    EXPECT_EQ(SkinMeshCacheCount(), 1u) << "the instance shares its source's skin mesh";
}

TEST_F(SkinViewGpu, RefusalsRecordNothing)
{
    std::vector<uint8_t> hidden = Record(1);
    Put<uint32_t>(hidden, 16, 1u << 23);
    EXPECT_TRUE(Draw(Block(hidden)).empty());
    // An instance of a plain strips record has no mesh record.
    const uint32_t plain = Block(Record(0));
    std::vector<uint8_t> instance(32);
    Put<uint16_t>(instance, 2, 5);
    Put<uint32_t>(instance, 28, plain);
    EXPECT_TRUE(Draw(Block(instance)).empty());
    // Bones pending (the lighting never computed), and no bones at all.
    Put<int32_t>(m_Block, size_t(m_Draw.m_pBoneBlock - m_Block.data()) + 44, -1);
    EXPECT_TRUE(Draw(m_lBoneStrips).empty());
    Put<int32_t>(m_Block, size_t(m_Draw.m_pBoneBlock - m_Block.data()) + 44, 0);
    m_Draw.m_nBones = 0;
    EXPECT_TRUE(Draw(m_lBoneStrips).empty());
    m_Draw.m_nBones = 2;
    m_Geom.m_pCamera = nullptr;
    EXPECT_TRUE(Draw(m_lBoneStrips).empty());
}

TEST_F(SkinViewGpu, StripsBoundToOneBoneAreCarriedByIt)
{
    std::vector<uint8_t> plain = Record(0);
    plain[1] = 8;    // bound to one bone
    plain[64] = 1;   // bone 1
    const uint32_t handle = Block(plain);
    std::vector<SDrawVertexSDL> v = Draw(handle, true);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].z, 7.0f);
    EXPECT_FLOAT_EQ(v[3].y, 20.0f);
    // A bone index past the count: the identity.
    plain[64] = 2;
    v = Draw(Block(plain), true);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].z, 0.0f);
    // Not bound and without an owner: not these strips.
    plain[1] = 0;
    m_Prim.m_pPrim = reinterpret_cast<SPrims*>(g_apPrimHandleToPointerTable[Block(plain)]);
    EXPECT_FALSE(m_pView->DrawLitStrips(&m_Sort));
}

TEST_F(SkinViewGpu, ASkinnedDrawIsRecordedAsAShadowCaster)
{
    SSettingsSDL* settings = Settings();
    const SSettingsSDL kept = *settings;
    settings->m_bCharacterShadows = true;
    settings->m_lShadowDetail = 1;
    s_ShadowFrame = SShadowFrameSDL{};
    const std::vector<SDrawVertexSDL> v = Draw(m_lBoneStrips);
    *settings = kept;
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(s_ShadowFrame.m_lMeshes, 1u);
    const SShadowMeshRecordSDL& caster = s_aShadowMeshes[s_ShadowFrame.m_lMeshes - 1];
    EXPECT_EQ(caster.m_pDrawData, &m_Draw) << "the caster is named by its geom draw entry";
    const SDrawCallSDL& call = s_DrawList.m_pCalls[s_DrawList.m_lCallCount - 1];
    EXPECT_EQ(caster.m_lFirstVertex, call.m_lFirstVertex);
    EXPECT_EQ(caster.m_lIndexCount, 6u);
    EXPECT_EQ(caster.m_lVertexCount, 4u);
}

// One projection record for every entry: a white texture (number 5) stretched over the picture,
// a black shadow colour, the light point 500 units in front of the picture.
struct SSkinProjection {
    unsigned char record[kStaticShadowProjectionBytes] = {};
    uint32_t count = 0;
};
SSkinProjection s_Projection;

uint32_t SkinProjectionSource(const ZGeomDrawEntry* /*entry*/, SStaticShadowProjectionSDL* out)
{
    if (s_Projection.count == 0)
        return 0;
    out[0].m_pRecord = s_Projection.record;
    std::memcpy(&out[0].m_lTexture, s_Projection.record + 64, 4);
    out[0].m_pLight = reinterpret_cast<const float*>(s_Projection.record + 68);
    std::memcpy(&out[0].m_lColor, s_Projection.record + 80, 4);
    out[0].m_fFade = 1.0f;
    return 1;
}

class WhiteTextureDll : public ZRenderBaseDll {
public:
    WhiteTextureDll()
    {
        m_Buffer.assign(96 + 4 * 4 * 4, 255);
        std::memset(m_Buffer.data(), 0, 96);
        const uint16_t sides[2] = {4, 4};
        std::memcpy(&m_Buffer[0], sides, 4);
        const uint32_t pixels = 96;
        std::memcpy(&m_Buffer[76], &pixels, 4);
        m_Buffer[84] = 1;
        m_Texture.Load(m_Buffer.data(), m_Buffer.data(), uint32_t(m_Buffer.size()));
    }
    ZTextureBase* GetTexture(unsigned id) override { return id == 5 ? &m_Texture : nullptr; }
    ZTextureSDL m_Texture;

private:
    std::vector<uint8_t> m_Buffer;
};

TEST_F(SkinViewGpu, ABodyUnderAProjectedStaticShadowDarkens)
{
    SSettingsSDL* settings = Settings();
    const SSettingsSDL kept = *settings;
    settings->m_lPcLighting = 1;
    settings->m_bCharacterShadows = true;
    settings->m_lShadowDetail = 1;
    settings->m_szTexturePack[0] = '\0';
    settings->m_bMipmaps = false;
    WhiteTextureDll dll;
    ZRenderBaseDll* const savedDll = g_pRenderDll;
    g_pRenderDll = &dll;
    StaticProjectionSetSource(SkinProjectionSource);
    float matrix[16] = {};
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
    std::memcpy(s_Projection.record, matrix, sizeof matrix);
    const uint32_t texture = 5;
    std::memcpy(s_Projection.record + 64, &texture, 4);
    const float light[3] = {200.0f, 150.0f, 500.0f};
    std::memcpy(s_Projection.record + 68, light, sizeof light);

    // World units are picture pixels at depth 0.5; the bones scale the strip ten times and put
    // it at (150, 100): its first triangle is (250, 100), (150, 200), (250, 200).
    for (float* m : {m_Camera.m_Projection, m_Camera.m_ViewProjection}) {
        std::memset(m, 0, 16 * sizeof(float));
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        m[12] = 1792.0f;
        m[13] = 1824.0f;
        m[14] = 0.5f;
    }
    float toClip[16];
    GpuScreenToClip(toClip, 1792.0f, 1824.0f);
    CameraMul44(m_Camera.m_FullMatrix, m_Camera.m_ViewProjection, toClip);
    const int32_t scissor[4] = {0, 511, 0, 447};
    std::memcpy(m_Camera.m_alScissor, scissor, sizeof scissor);
    auto* bones = static_cast<ZMatrix*>(m_Draw.DeformBones());
    for (int i = 0; i < 2; ++i) {
        mreset(bones[i].m_Mat);
        for (float& v : bones[i].m_Mat)
            v *= 10.0f;
        bones[i].m_Pos[0] = 150.0f;
        bones[i].m_Pos[1] = 100.0f;
        bones[i].m_Pos[2] = 0.0f;
    }
    SLightInfo bright{};
    bright.m_vAmbient[0] = bright.m_vAmbient[1] = bright.m_vAmbient[2] = 200.0f;
    bright.m_fAlpha = 128.0f;
    std::memcpy(m_Draw.m_pBoneBlock + 32, &bright, sizeof bright);
    const unsigned viewport[4] = {0, 0, 512, 448};

    uint8_t pixels[2][4] = {};
    for (uint32_t projected = 0; projected < 2; ++projected) {
        DrawListReset(&s_DrawList);
        s_Projection.count = projected;
        const uint32_t before = s_DrawList.m_lVertexCount;
        ASSERT_EQ(Draw(m_lBoneStrips).size(), 4u) << projected;
        // With the projection the draw reserves a second run of four: the normals.
        EXPECT_EQ(s_DrawList.m_lVertexCount - before, projected ? 8u : 4u);
        EXPECT_EQ(StaticProjectionPending(&s_DrawList, m_Camera.m_FullMatrix), projected == 1);
        ShadowMapFlush(&s_DrawList, m_Camera.m_FullMatrix, viewport);
        const kvntest::SPicture p = Frame();
        ASSERT_FALSE(p.pixels.empty());
        std::memcpy(pixels[projected], p.At(230, 180), 4);
        const uint8_t black[4] = {0, 0, 0, 0};
        EXPECT_TRUE(kvntest::PixelNear(p.At(400, 300), black, 0, false)) << "off the body";
    }
    s_Projection = SSkinProjection{};
    StaticProjectionSetSource(nullptr);
    g_pRenderDll = savedDll;
    TextureRelease(s_Gpu.m_pDevice, &dll.m_Texture);
    *settings = kept;

    // Lit by the ambient alone (200 x a half = 100); the black shadow facing its light takes
    // 0.3 + 0.45 of it away.
    EXPECT_NEAR(pixels[0][0], 100, 2);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(pixels[1][k], pixels[0][k] * (1.0 - 0.75), 3.0) << k;
}

// A mod's GLB model takes the decoded skin mesh's place (one triangle on bone 0, with the
// texture of the file's image); a GLB without an image draws untextured; clearing the registry
// draws the record's strip again.
TEST_F(SkinViewGpu, AModsGlbModelReplacesTheSkinMeshAndItsTexture)
{
    const std::string triangle = R"("positions": [[5, 0, 0], [0, 5, 0], [0, 0, 5]],
        "normals": [[0, 0, 1], [0, 0, 1], [0, 0, 1]], "joints": [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]],
        "weights": [[1, 0, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0]], "indices": [0, 2, 1])";
    const glbtest::GlbMod mod({{"models/tri.glb", glbtest::Model("{" + triangle + R"(, "image": [200, 10, 10, 255]})")},
                               {"models/plain.glb", glbtest::Model("{" + triangle + "}")}});
    ASSERT_TRUE(mod.ready());
    const auto* record = reinterpret_cast<const SPrims*>(g_apPrimHandleToPointerTable[m_lBoneStrips]);
    ASSERT_EQ(Draw(m_lBoneStrips).size(), 4u);
    const SDL_GPUTexture* own = s_DrawList.m_pCalls[s_DrawList.m_lCallCount - 1].m_pTexture;
    EXPECT_EQ(SkinMeshCacheCount(), 1u);
    ASSERT_TRUE(ModModelsRegisterPrim(record, "models/tri.glb"));
    SkinMeshCacheClear();
    SDL_GPUTexture* texture = ModModelsTextureForPrim(s_Gpu.m_pDevice, record);
    ASSERT_NE(texture, nullptr);

    m_Prim.m_pPrim = const_cast<SPrims*>(record);
    uint32_t calls = s_DrawList.m_lCallCount;
    m_pView->DrawBoneStrips(&m_Sort);
    ASSERT_EQ(s_DrawList.m_lCallCount, calls + 1);
    const SDrawCallSDL& call = s_DrawList.m_pCalls[calls];
    EXPECT_EQ(call.m_lCount, 3u);
    EXPECT_EQ(call.m_pTexture, texture);
    const SDrawVertexSDL* out = s_DrawList.m_pVertices + call.m_lFirstVertex;
    EXPECT_FLOAT_EQ(out[0].x, 105.0f);   // bone 0 sits at (100, 50, 0)
    EXPECT_FLOAT_EQ(out[1].y, 55.0f);
    EXPECT_FLOAT_EQ(out[2].z, 5.0f);
    EXPECT_EQ(s_DrawList.m_pIndices[call.m_lFirstIndex + 1], 2u);

    ASSERT_TRUE(ModModelsRegisterPrim(record, "models/plain.glb"));
    SkinMeshCacheClear();
    calls = s_DrawList.m_lCallCount;
    m_pView->DrawBoneStrips(&m_Sort);
    ASSERT_EQ(s_DrawList.m_lCallCount, calls + 1);
    EXPECT_EQ(s_DrawList.m_pCalls[calls].m_pTexture, s_DrawList.m_pWhite) << "untextured";

    ModModelsClear();
    SkinMeshCacheClear();
    const std::vector<SDrawVertexSDL> again = Draw(m_lBoneStrips);
    ASSERT_EQ(again.size(), 4u);
    EXPECT_FLOAT_EQ(again[0].x, 110.0f);
    EXPECT_EQ(s_DrawList.m_pCalls[s_DrawList.m_lCallCount - 1].m_pTexture, own);
    DrawListReset(&s_DrawList);
    ModModelsShutdownGpu();
}

}  // namespace skinviewgputest
