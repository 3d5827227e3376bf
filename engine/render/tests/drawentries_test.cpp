// Draw entries: the bone block's layout, texture frames and room splash textures.
#include "engine/render/drawbase.h"
#include "engine/render/drawentries.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "tests/support/testrender.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Bone block addresses as offsets from B, for a block whose B lies 16 bytes past a 64-byte
// boundary (so Bones, the first 64-byte boundary at or after B + 0x90, is B + 0xB0).
struct SBoneCase {
    uint8_t bones;
    uint16_t flags;
    int bones2, deform, deform2, hq, model, size100;   // -1: null
};

class DrawEntryBones : public ::testing::TestWithParam<SBoneCase> {};

TEST_P(DrawEntryBones, LayoutOfTheBoneBlock)
{
    const SBoneCase& c = GetParam();
    alignas(64) static unsigned char block[8192];
    ZGeomDrawEntry e;
    e.m_nBones = c.bones;
    e.m_nFlags16 = c.flags;
    e.m_pBoneBlock = block + 16;
    auto off = [&](void* p) { return p ? int(static_cast<unsigned char*>(p) - e.m_pBoneBlock) : -1; };
    EXPECT_EQ(off(e.BoundingBox()), 0);
    EXPECT_EQ(off(e.Bones()), 0xB0);
    EXPECT_EQ(off(e.Bones2()), c.bones2);
    EXPECT_EQ(off(e.DeformBones()), c.deform);
    EXPECT_EQ(off(e.DeformBones2()), c.deform2);
    EXPECT_EQ(off(e.HQLights()), c.hq);
    EXPECT_EQ(off(e.GetModelBuffer()), c.model);
    EXPECT_EQ(int(e.BonesSize(100)), c.size100);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DrawEntryBones,
    ::testing::Values(
        // 5 bones: Bones + 240 + 0x60 for the deform bones; the model buffer after 0xF0 + 5 × 0x60.
        SBoneCase{5, 0, -1, 0xB0 + 240 + 0x60, -1, -1, 0xF0 + 480, 100 + 480 + 0xF0},
        // The second bone set doubles the bone part.
        SBoneCase{5, 0x0200, 0xB0 + 240, 0xB0 + 480 + 0x60, 0xB0 + 5 * 0x90 + 0x60, -1, 0xF0 + 960, 100 + 960 + 0xF0},
        // High-quality lights: 0x2E0 bytes after the deform bones, and before the model buffer.
        SBoneCase{5, 0x0004, -1, 0xB0 + 240 + 0x60, -1, 0xB0 + 480 + 0x60, 0xF0 + 480 + 0x2E0,
                  100 + 0x2E0 + 480 + 0xF0},
        SBoneCase{3, 0x0204, 0xB0 + 144, 0xB0 + 288 + 0x60, 0xB0 + 3 * 0x90 + 0x60, 0xB0 + 576 + 0x60,
                  0xF0 + 576 + 0x2E0, 100 + 0x2E0 + 576 + 0xF0}));

TEST(DrawEntries, WithoutBonesThereIsNoBlock)
{
    ZGeomDrawEntry e;
    e.m_nFlags16 = 0x0204;
    EXPECT_EQ(e.Bones(), nullptr);
    EXPECT_EQ(e.Bones2(), nullptr);
    EXPECT_EQ(e.BoundingBox(), nullptr);
    EXPECT_EQ(e.HQLights(), nullptr);
    EXPECT_EQ(e.HQLightsMaxByteSize(), 0x2E0u);

    ZLightDrawEntry light;
    e.SetEnvironment(&light);
    EXPECT_EQ(e.Environment(), &light);
    EXPECT_EQ(e.Owner(), nullptr);
    e.SetEnvironment(nullptr);
    EXPECT_EQ(e.m_nFlags16 & 0x0008, 0);
    ZGeomDrawEntry owner;
    e.SetOwner(&owner);
    EXPECT_EQ(e.Owner(), &owner);
    EXPECT_EQ(e.m_nFlags16 & 0x0010, 0x0010);
}

// A render module whose textures are a table by id.
class STextureModule : public ZRenderBaseDll {
public:
    ZTextureBase* GetTexture(unsigned id) override { return id < 32 ? m_apTextures[id] : nullptr; }
    ZTextureBase* m_apTextures[32] = {};
};

class DrawEntryTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pRenderDll = &m_Module;
        for (unsigned id : {10u, 11u, 12u, 20u, 21u})
            m_Module.m_apTextures[id] = &m_Textures[id];
    }
    void TearDown() override { g_pRenderDll = nullptr; }

    kvntest::TestSysInterface m_System;
    STextureModule m_Module;
    ZTextureBase m_Textures[32];
};

TEST_F(DrawEntryTextures, FramesOfAnimatedTextures)
{
    const uint32_t frames[] = {3, 10, 11, 12};
    ZTextureBase& animated = m_Textures[10];
    animated.m_pAnimation = frames;
    ZTextureDrawEntry entry;
    entry.m_pTexture = &animated;
    EXPECT_EQ(entry.GetTextureFrame(0), &animated);
    EXPECT_EQ(entry.GetTextureFrame(1), &m_Textures[11]);
    EXPECT_EQ(entry.GetTextureFrame(2), &m_Textures[12]);
    EXPECT_EQ(entry.GetTextureFrame(3), &animated) << "past the frame count: the base texture";
    EXPECT_EQ(entry.GetTextureFrame(60000), &animated);
    EXPECT_EQ(entry.GetTextureNrFrames(), 3u);
    ZTextureDrawEntry still;
    still.m_pTexture = &m_Textures[20];
    EXPECT_EQ(still.GetTextureFrame(5), &m_Textures[20]);
    EXPECT_EQ(still.GetTextureNrFrames(), 1u);

    ZPrimDrawEntry prim;
    EXPECT_EQ(prim.GetTextureFrame(0), nullptr);
    EXPECT_EQ(prim.GetTextureNrFrames(), 0u);
    prim.m_pTexture = &entry;
    EXPECT_EQ(prim.GetTextureFrame(2), &m_Textures[12]);
    EXPECT_EQ(prim.GetTextureNrFrames(), 3u);

    // A prim instance draws with the entry of the current frame's texture, found by its draw id.
    kvntest::TestRender render;
    render.Draw()->Init();
    ZTextureDrawEntry* frameEntry = render.Draw()->m_pTextures->AddEntry();
    frameEntry->m_pTexture = &m_Textures[11];
    m_Textures[11].m_nDrawId = uint16_t(render.Draw()->NewDrawId(frameEntry));
    ZPrimInstDrawEntry instance;
    instance.m_pPrimEntry = &prim;
    EXPECT_EQ(instance.TextureDrawEntry(), &entry) << "frame 0";
    entry.m_nFrame = 1;
    EXPECT_EQ(instance.TextureDrawEntry(), frameEntry);
    entry.m_nFrame = 2;
    EXPECT_EQ(instance.TextureDrawEntry(), nullptr) << "frame 2's texture has no draw entry";
    render.Draw()->FreeDrawId(m_Textures[11].m_nDrawId);
    render.Draw()->m_pTextures->RemoveEntry(frameEntry);
}

// Splash data: strips from byte 0x210, each a 16-bit vertex count n, a count m and a material.
std::vector<uint8_t> SplashData(const std::vector<uint8_t>& materials)
{
    std::vector<uint8_t> data(0x210, 0);
    const uint32_t count = uint32_t(materials.size());
    std::memcpy(data.data() + 4, &count, 4);
    for (size_t i = 0; i < materials.size(); ++i) {
        const uint16_t n = uint16_t(3 + i);
        const uint8_t m = uint8_t(i % 3);
        const size_t at = data.size();
        data.resize(at + 32 + ((3 * n + 6 * m + 15) & ~15u), 0);
        std::memcpy(data.data() + at, &n, 2);
        data[at + 2] = m;
        data[at + 3] = materials[i];
    }
    return data;
}

TEST_F(DrawEntryTextures, SplashTexturesOnePerChangeOfMaterial)
{
    const int32_t materialTextures[] = {20, 21, -1, 99};
    ZRoomDrawEntry room;
    ZTextureBase* out[16] = {};
    EXPECT_EQ(room.GetSplashTextures(out, 16), 0u) << "no splash object";
    std::vector<uint8_t> data = SplashData({0, 0, 1, 2, 3, 0, 0});
    room.m_pSplashData = data.data();
    room.m_lSplashDataBytes = uint32_t(data.size());
    room.m_pSplashMaterialTextures = materialTextures;
    room.m_lSplashMaterials = 4;
    ASSERT_EQ(room.GetSplashTextures(out, 16), 3u) << "material 2 has no texture, 3 names none that exists";
    EXPECT_EQ(out[0], &m_Textures[20]);
    EXPECT_EQ(out[1], &m_Textures[21]);
    EXPECT_EQ(out[2], &m_Textures[20]);
    EXPECT_EQ(room.GetSplashTextures(out, 2), 2u) << "stops at the maximum";

    std::vector<uint8_t> one = SplashData({1, 1, 1, 1});
    room.m_pSplashData = one.data();
    room.m_lSplashDataBytes = uint32_t(one.size());
    EXPECT_EQ(room.GetSplashTextures(out, 16), 1u);

    // Strip counts that reach past the data end the walk with the data.
    std::vector<uint8_t> cut = SplashData({0, 1, 0, 1});
    const uint32_t lie = 1000000;
    std::memcpy(cut.data() + 4, &lie, 4);
    room.m_pSplashData = cut.data();
    room.m_lSplashDataBytes = uint32_t(cut.size()) - 62;   // the last strip's header is cut
    EXPECT_EQ(room.GetSplashTextures(out, 16), 3u);
}

}  // namespace
