// Skinning, bone lighting, the depth-bias factors and the shared skin cache on the CPU.
#include "engine/foundation/zmathmatrix.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/skincache.h"
#include "host/gpu/skindraw.h"
#include "host/gpu/skinmarks.h"
#include "host/gpu/skinmeshcache.h"
#include "engine/render/geometrydecal.h"
#include "host/gpu/skinning.h"
#include "host/gpu/stripdraw.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace skinningtest {

// A bone of 12 floats: engine rows (x at 6-8) and the translation.
std::vector<float> Bone(const float x[3], const float y[3], const float z[3], const float t[3])
{
    return {z[0], z[1], z[2], y[0], y[1], y[2], x[0], x[1], x[2], t[0], t[1], t[2]};
}

// Builds a rest vertex with the normal (0, 0, 1) and everything not given left at zero. The lists
// are copied without a bounds check, so they must not be longer than the four influences, and
// weights are expected to add up to 255 unless a test wants otherwise.
SPrimDecodeVertex Vertex(float px, float py, float pz, std::initializer_list<uint8_t> bones,
                         std::initializer_list<uint8_t> weights)
{
    SPrimDecodeVertex v{};
    v.m_vPosition[0] = px;
    v.m_vPosition[1] = py;
    v.m_vPosition[2] = pz;
    v.m_vNormal[2] = 1.0f;
    std::copy(bones.begin(), bones.end(), v.m_aBones);
    std::copy(weights.begin(), weights.end(), v.m_aWeights);
    return v;
}

// The directions lie along the axes, so a normal of (0, 0, 1) is lit by the first light alone and
// expected values can be worked out by hand. The alpha of 99.7 shows whether the byte is cut or
// rounded.
SLightInfo Lights()
{
    SLightInfo info{};
    const float dirs[3][3] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}};
    const float cols[3][3] = {{100, 50, 25}, {20, 40, 60}, {10, 10, 10}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            info.m_aLights[i].m_vDirection[k] = dirs[i][k];
            info.m_aLights[i].m_vColour[k] = cols[i][k];
        }
    info.m_vAmbient[0] = 30;
    info.m_vAmbient[1] = 31;
    info.m_vAmbient[2] = 32;
    info.m_fAlpha = 99.7f;
    return info;
}

ZMatrix Identity()
{
    ZMatrix m{};
    mreset(m.m_Mat);
    return m;
}

TEST(Skinning, WeightsBlendTwoBonesAndSkipWhatTheyMayNot)
{
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, t0[3] = {10, 0, 0};
    // A point becomes p.x rx + p.y ry + p.z z + t1, so (1, 2, 3) turns to (-2, 1, 3) and moves to
    // (-2, 1, 8).
    const float rx[3] = {0, 1, 0}, ry[3] = {-1, 0, 0}, t1[3] = {0, 0, 5};   // 90 degrees about z
    std::vector<float> bones = Bone(x, y, z, t0);
    const std::vector<float> b1 = Bone(rx, ry, z, t1);
    bones.insert(bones.end(), b1.begin(), b1.end());
    // Expected results, with the normal at length 63 instead of 1. In the half-and-half case bone
    // 0 takes (1, 0, 0) to (11, 0, 0) and bone 1 to (0, 1, 5); weighted by 128/255 and 127/255
    // that is about (5.52, 0.50, 2.49).
    struct SCase {
        SPrimDecodeVertex v;
        float position[3];
        float normalZ;
    } cases[] = {
        {Vertex(1, 2, 3, {0, 1, 0, 0}, {255, 0, 0, 0}), {11, 2, 3}, 63},
        {Vertex(1, 2, 3, {1, 0, 0, 0}, {255, 0, 0, 0}), {-2, 1, 8}, 63},
        // Half and half (weights / 255 in single precision).
        {Vertex(1, 0, 0, {0, 1, 0, 0}, {128, 127, 0, 0}),
         {11.0f * 128 * 0.003921569f, 127 * 0.003921569f, 5.0f * 127 * 0.003921569f}, 63.0f * 255 * 0.003921569f},
        // A bone past the count is skipped; all four skipped or weightless: origin and no normal.
        {Vertex(1, 2, 3, {2, 0, 0, 0}, {255, 0, 0, 0}), {0, 0, 0}, 0},
        {Vertex(1, 2, 3, {0, 1, 0, 1}, {0, 0, 0, 0}), {0, 0, 0}, 0},
    };
    for (const SCase& c : cases) {
        float p[3], n[3];
        // The palette holds two bones, so index 2 in the fourth case is the first one past the end
        // and must not be read.
        SkinVertex(p, n, &c.v, bones.data(), 2);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], c.position[k], 1e-4) << k;
        // Both bones leave the z axis where it is, so z alone describes the skinned normal.
        EXPECT_NEAR(n[2], c.normalZ, 1e-3);
    }
}

TEST(Skinning, ZeroNormalPacksToTheMiddleAndLightsWithTheAmbientAlone)
{
    const float zero[3] = {0, 0, 0};
    uint8_t packed[3];
    SkinEncodeNormal(packed, zero);
    EXPECT_EQ(packed[0], 127);
    EXPECT_EQ(packed[1], 127);
    EXPECT_EQ(packed[2], 127);
    // 63 is the length a fully weighted normal has after skinning, and it reaches the top of the
    // byte range.
    const float up[3] = {0, 0, 63};
    SkinEncodeNormal(packed, up);
    EXPECT_EQ(packed[2], 255);
    EXPECT_EQ(packed[0], 127);

    const SLightInfo info = Lights();
    const ZMatrix model = Identity();
    SBoneLightingSDL lighting;
    BoneLighting(&lighting, &info, &model, 0xfefefefeu);   // material factors 127/128
    uint8_t rgba[4];
    LightVertex(rgba, zero, &lighting);
    // The result is cut, not rounded: 30 x 127/128 = 29.8 gives 29, and blue's 31.75 gives 31.
    EXPECT_EQ(rgba[0], uint8_t(30 * 127 / 128.0f));
    EXPECT_EQ(rgba[2], uint8_t(32 * 127 / 128.0f));
    EXPECT_EQ(rgba[3], 99);
    // Facing the first light: 63/64 of its colour on top of the ambient.
    LightVertex(rgba, up, &lighting);
    // The factor 63/64 comes from a normal of length 63 against directions stored at 1/64. 30 +
    // 98.4 = 128.4, and times 127/128 that is 127.4, stored as 127.
    EXPECT_EQ(rgba[0], uint8_t((30 + 100 * 63 / 64.0f) * 127 / 128.0f));
}

TEST(Skinning, LightingDirectionsFollowTheModelAndStaticLightingKeepsColours)
{
    SLightInfo info = Lights();
    info.m_fAlpha = 1e9f;   // held to the byte
    ZMatrix model{};
    // x row = world y: a world direction (0, 1, 0) is the model's x.
    model.m_Mat[6 + 1] = 1.0f;
    // The y row is the world's -x and the z row below stays the world's z, which together make a
    // quarter turn about z. The rows sit at 0 for z, 3 for y and 6 for x.
    model.m_Mat[3 + 0] = -1.0f;
    model.m_Mat[0 + 2] = 1.0f;
    SBoneLightingSDL lighting;
    StaticLighting(&lighting, &info, &model);
    // A light's model direction is its world direction dotted with each model row, then divided by
    // 64. (0, -1, 0) against the x row (0, 1, 0) gives -1, and (1, 0, 0) against the y row (-1, 0,
    // 0) gives -1 as well.
    EXPECT_FLOAT_EQ(lighting.m_aDirections[2][0], -1.0f / 64);   // world (0, -1, 0)
    EXPECT_FLOAT_EQ(lighting.m_aDirections[1][1], -1.0f / 64);   // world (1, 0, 0)
    EXPECT_FLOAT_EQ(lighting.m_aColours[0][0], 100.0f);
    EXPECT_EQ(lighting.m_bAlpha, 255);
    BoneLighting(&lighting, &info, &model, 0x00000080u);   // red 0.5, green and blue 0
    // A material byte counts as byte/256, so 0x80 halves the 100. The raw colours checked below
    // keep the light's own green of 50 even though the material's green is 0.
    EXPECT_FLOAT_EQ(lighting.m_aColours[0][0], 50.0f);
    EXPECT_FLOAT_EQ(lighting.m_aColours[0][1], 0.0f);
    EXPECT_FLOAT_EQ(lighting.m_aRawColours[0][1], 50.0f);
}

TEST(Skinning, BiasScales)
{
    // Each step of bias below 10 adds 0.3/255 to the scale: bias 0 gives ten steps, about 1.0118,
    // and bias 4 gives six, about 1.0071. From 10 upwards the scale is held at exactly 1 and never
    // falls below it.
    EXPECT_FLOAT_EQ(BoneBiasScale(0), 1.0f + 10 * 0.3f / 255.0f);
    EXPECT_FLOAT_EQ(BoneBiasScale(10), 1.0f);
    EXPECT_FLOAT_EQ(BoneBiasScale(200), 1.0f);
    EXPECT_FLOAT_EQ(BoneBiasScale(4), 1.0f + 6 * 0.3f / 255.0f);
    // The decal flag gives two steps whatever the bias byte says, as the rows with 3 and 0 show.
    // The mirror flags count only while the bias is 0: with bias 5 the same flags are ignored and
    // the usual five steps apply. Expected values are built from the global tuning variables, so
    // changing those does not break the table.
    struct SCase {
        uint8_t bias;
        uint32_t flags;
        float scale;
    } cases[] = {
        {3, 0, 1.0f + 7 * g_zbiaspercent / 255.0f},
        {3, kPrimFlagDecalBias, 1.0f + 2 * g_zbiaspercent / 255.0f},
        {0, kPrimFlagDecalBias, 1.0f + 2 * g_zbiaspercent / 255.0f},
        {0, kPrimFlagMirrorGlass | kPrimFlagFarMirrorBias, 100000.0f},
        {0, kPrimFlagMirrorGlass, 1.0f + g_mirrorbiaspercent * (10.0f - g_mirrorbiaslimit) / 255.0f},
        {5, kPrimFlagMirrorGlass | kPrimFlagFarMirrorBias, 1.0f + 5 * g_zbiaspercent / 255.0f},
        {12, 0, 1.0f},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(LitBiasToScale(c.bias, c.flags), c.scale) << int(c.bias) << " " << c.flags;
}

// A skin mesh of one triangle per bone count.
struct SSkinFixture {
    std::vector<SPrimDecodeVertex> vertices;
    std::vector<uint16_t> indices{0, 1, 2};
    SSkinMeshSDL mesh{};
    SSkinFixture()
    {
        // The third vertex names bone 3, which is past the end for every count used here, so its
        // weight of 100 is dropped. The second hangs on bone 1 alone and collapses to the origin
        // when the count is 1.
        vertices = {Vertex(1, 0, 0, {0, 1, 0, 0}, {200, 55, 0, 0}), Vertex(0, 1, 0, {1, 0, 0, 0}, {255, 0, 0, 0}),
                    Vertex(0, 0, 1, {1, 3, 0, 0}, {100, 100, 55, 0})};
        mesh.m_bState = kSkinMeshReady;
        mesh.m_lVertexCount = 3;
        mesh.m_lIndexCount = 3;
        // The mesh points into this object's own vectors. Tests may change a vertex in place, but
        // a copied fixture would still point at the original's data.
        mesh.m_pVertices = vertices.data();
        mesh.m_pIndices = indices.data();
    }
};

// Sets up a three-vertex draw with shared skinning on and 300 bone sets to choose from. Tests pick
// a set with BonesOf and look it up under a frame number; mesh, bone pointer and bone count tell
// the entries apart.
class SkinCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows permute the axes, so a bone takes (x, y, z) to (z, x, y) plus its translation;
        // a mix-up of rows or axes shows in the result.
        const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1}, z[3] = {1, 0, 0};
        // 300 sets are more than the 256 entries a frame can share. The three bones of a set are
        // equal, and sets differ in their x translation, which is i.
        for (int i = 0; i < 300; ++i) {
            const float t[3] = {float(i), 2, 3};
            std::vector<float> b = Bone(x, y, z, t);
            m_Bones.insert(m_Bones.end(), b.begin(), b.end());
            m_Bones.insert(m_Bones.end(), b.begin(), b.end());
            m_Bones.insert(m_Bones.end(), b.begin(), b.end());
        }
        std::memset(&m_Draw, 0, sizeof m_Draw);
        m_Draw.m_pSkinMesh = &m_Fixture.mesh;
        m_Draw.m_lBoneCount = 3;
        const SLightInfo info = Lights();
        const ZMatrix model = Identity();
        BoneLighting(&m_Draw.m_Lighting, &info, &model, 0x80808080u);
        m_Draw.m_bSharedSkin = 1;
        BoneSkinCacheInvalidate();   // every test starts a frame of its own
    }
    // A set is three bones of twelve floats, hence 36. The pointer is part of what identifies a
    // cache entry, so m_Bones must not grow once tests have begun to use it.
    const float* BonesOf(int i) const { return m_Bones.data() + size_t(i) * 36; }

    SSkinFixture m_Fixture;
    std::vector<float> m_Bones;
    SBoneDrawSDL m_Draw;
    // Every test gets a new fixture object and so starts from this number again; frame numbers
    // repeat between tests, and the invalidation in SetUp keeps one test from finding the entries
    // of another.
    uint32_t m_lFrame = 0x5000;
};

TEST_F(SkinCache, TheFirst256TriplesAreSharedAndThe257thIsSkinnedDirectly)
{
    const uint32_t frame = ++m_lFrame;
    const SBoneSkinCacheEntry* first = nullptr;
    for (int i = 0; i < 256; ++i) {
        m_Draw.m_pBones = BonesOf(i);
        const SBoneSkinCacheEntry* e = BoneSkinCacheFind(&m_Draw, frame);
        ASSERT_NE(e, nullptr) << i;
        first = i == 0 ? e : first;
    }
    EXPECT_EQ(BoneSkinCacheCount(), 256u);
    m_Draw.m_pBones = BonesOf(256);
    // Null is the normal answer when the frame's entries are used up; the caller then has to skin
    // the mesh itself.
    EXPECT_EQ(BoneSkinCacheFind(&m_Draw, frame), nullptr);
    m_Draw.m_pBones = BonesOf(0);
    // A full cache still finds what it already holds, and the entry has not moved since it was
    // handed out.
    EXPECT_EQ(BoneSkinCacheFind(&m_Draw, frame), first);
    // A new frame starts empty.
    EXPECT_NE(BoneSkinCacheFind(&m_Draw, frame + 1), nullptr);
    EXPECT_EQ(BoneSkinCacheCount(), 1u);
    EXPECT_EQ(BoneSkinCacheArenaCapacity() % kBoneSkinArenaStart, 0u);
}

// A skin mesh cache clear frees the meshes the frame's shared entries name; a mesh decoded again
// at the same slot address (here with one vertex fewer) must be skinned anew, not copied from
// the entry of the freed one.
TEST_F(SkinCache, AClearedSkinMeshCacheForgetsTheFramesSharedEntries)
{
    const uint32_t frame = ++m_lFrame;
    m_Draw.m_pBones = BonesOf(5);
    ASSERT_NE(BoneSkinCacheFind(&m_Draw, frame), nullptr);
    EXPECT_EQ(BoneSkinCacheCount(), 1u);
    SkinMeshCacheClear();
    EXPECT_EQ(BoneSkinCacheCount(), 0u);
    // Stands for a new mesh decoded into the same slot: address, bones, bone count and frame are
    // unchanged, so nothing in the lookup itself could tell it from the old one.
    m_Fixture.mesh.m_lVertexCount = 2;
    ASSERT_NE(BoneSkinCacheFind(&m_Draw, frame), nullptr);
    EXPECT_EQ(BoneSkinCacheCount(), 1u) << "skinned anew";
    // Room for exactly the two vertices the mesh has now.
    SDrawVertexSDL out[2];
    EmitSharedSkin(out, BoneSkinCacheFind(&m_Draw, frame), &m_Draw);
    EXPECT_EQ(BoneSkinCacheCompare(out, &m_Draw), 0u);
    m_Fixture.mesh.m_lVertexCount = 3;
}

TEST_F(SkinCache, OneMeshAndBonePointerWithTwoCountsMakeTwoEntries)
{
    const uint32_t frame = ++m_lFrame;
    m_Draw.m_pBones = BonesOf(7);
    m_Draw.m_lBoneCount = 1;
    const SBoneSkinCacheEntry* one = BoneSkinCacheFind(&m_Draw, frame);
    m_Draw.m_lBoneCount = 2;
    const SBoneSkinCacheEntry* two = BoneSkinCacheFind(&m_Draw, frame);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);
    EXPECT_EQ(BoneSkinCacheCount(), 2u);
    // The two differ where the second bone counts.
    SDrawVertexSDL a[3], b[3];
    // The draw's count is set back to match the entry being emitted, and again before the second
    // one, because the comparison at the end skins directly with the count the draw then holds.
    m_Draw.m_lBoneCount = 1;
    EmitSharedSkin(a, one, &m_Draw);
    m_Draw.m_lBoneCount = 2;
    EmitSharedSkin(b, two, &m_Draw);
    // The second vertex follows bone 1 alone. With a count of 1 that bone is skipped and x is 0;
    // with 2 it is the translation of set 7, so x is about 7.
    EXPECT_NE(a[1].x, b[1].x);
    EXPECT_EQ(BoneSkinCacheCompare(b, &m_Draw), 0u);
}

TEST_F(SkinCache, SharedOutputEqualsDirectSkinningLitAndPixelLit)
{
    for (uint8_t pixel : {0, 1}) {
        // A new frame for each pass makes the cache build its entry afresh for the lit and for the
        // pixel-lit draw.
        const uint32_t frame = ++m_lFrame;
        m_Draw.m_pBones = BonesOf(3);
        m_Draw.m_bPixelLit = pixel;
        const SBoneSkinCacheEntry* e = BoneSkinCacheFind(&m_Draw, frame);
        ASSERT_NE(e, nullptr);
        SDrawVertexSDL out[3];
        EmitSharedSkin(out, e, &m_Draw);
        EXPECT_EQ(BoneSkinCacheCompare(out, &m_Draw), 0u) << int(pixel);
        // The same through a second instance with other lights.
        m_Draw.m_Lighting.m_vAmbient[0] = 77;
        EmitSharedSkin(out, BoneSkinCacheFind(&m_Draw, frame), &m_Draw);
        EXPECT_EQ(BoneSkinCacheCompare(out, &m_Draw), 0u) << int(pixel);
        // A vertex changed after the fact is found.
        out[2].x += 1.0f;
        // The comparison skins the draw directly and returns how many vertices differ, so one
        // moved vertex gives 1.
        EXPECT_EQ(BoneSkinCacheCompare(out, &m_Draw), 1u);
    }
}

// Emission into a draw list that has only its CPU arrays.
class SkinEmit : public SkinCache {
protected:
    void SetUp() override
    {
        // The base has to run first: it clears m_Draw, which would wipe the state, uniforms and
        // bones set further down.
        SkinCache::SetUp();
        m_pList = static_cast<SDrawListSDL*>(SDL_calloc(1, sizeof(SDrawListSDL)));
        // The capacities must match the arrays allocated below, since they are what emission goes
        // by when it decides whether a draw still fits.
        m_pList->m_lVertexCapacity = 64;
        m_pList->m_lIndexCapacity = 96;
        m_pList->m_pVertices = static_cast<SDrawVertexSDL*>(SDL_calloc(64, sizeof(SDrawVertexSDL)));
        m_pList->m_pIndices = static_cast<uint32_t*>(SDL_calloc(96, 4));
        m_pList->m_pCalls = static_cast<SDrawCallSDL*>(SDL_calloc(kDrawRecordMax, sizeof(SDrawCallSDL)));
        m_pList->m_pVertexUniforms =
            static_cast<SDrawUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SDrawUniformsSDL)));
        m_pList->m_pFragmentUniforms =
            static_cast<SFragmentUniformsSDL*>(SDL_calloc(kDrawUniformMax, sizeof(SFragmentUniformsSDL)));
        DrawListReset(m_pList);
        m_pList->m_lFrame = ++m_lFrame;
        DrawStateOpaque(&m_Draw.m_State);
        DrawUniformsDefault(&m_Draw.m_Uniforms);
        // Added after the reset, so that the index names a block in the list the test is about to
        // fill.
        m_Draw.m_lUniform = DrawListAddUniforms(m_pList, &m_Draw.m_Uniforms, &m_Draw.m_Fragment);
        m_Draw.m_pBones = BonesOf(1);
    }
    void TearDown() override
    {
        // The arrays go before the list, because their pointers are read from it.
        SDL_free(m_pList->m_pVertices);
        SDL_free(m_pList->m_pIndices);
        SDL_free(m_pList->m_pCalls);
        SDL_free(m_pList->m_pVertexUniforms);
        SDL_free(m_pList->m_pFragmentUniforms);
        SDL_free(m_pList);
    }
    SDrawListSDL* m_pList = nullptr;
};

TEST_F(SkinEmit, SharedAndDirectDrawsRecordTheSameVerticesAndIndices)
{
    EXPECT_EQ(EmitSkinnedMesh(m_pList, &m_Draw), kSkinNoVertexRun);
    m_Draw.m_bSharedSkin = 0;
    // The first draw went through the shared cache; this one skins directly and puts its vertices
    // at 3 to 5.
    EXPECT_EQ(EmitSkinnedMesh(m_pList, &m_Draw), kSkinNoVertexRun);
    ASSERT_EQ(m_pList->m_lCallCount, 2u);
    EXPECT_EQ(0, std::memcmp(&m_pList->m_pVertices[0], &m_pList->m_pVertices[3], 3 * sizeof(SDrawVertexSDL)));
    // Both draws store 0, 1, 2 and not 3, 4, 5 for the second: indices count from the draw's own
    // first vertex.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(m_pList->m_pIndices[i], i % 3);
}

TEST_F(SkinEmit, VertexRunsForPixelLightingAndProjectionCopies)
{
    m_Draw.m_bPixelLit = 1;
    // Zero is a real result here, the run that starts at vertex 0, and must not be taken for "no
    // run", which is kSkinNoVertexRun.
    EXPECT_EQ(EmitSkinnedMesh(m_pList, &m_Draw), 0u);
    m_Draw.m_bPixelLit = 0;
    m_Draw.m_bProjectionWanted = 1;
    // The copy follows the draw's own three vertices; its colours are packed normals, alpha 255.
    EXPECT_EQ(EmitSkinnedMesh(m_pList, &m_Draw), 6u);
    EXPECT_EQ(m_pList->m_lVertexCount, 9u);
    EXPECT_EQ(m_pList->m_pVertices[6].a, 255);
    // The pixel-lit draw at vertex 0 also carries packed normals as its colours, so the copy can
    // be checked against it.
    EXPECT_EQ(0, std::memcmp(&m_pList->m_pVertices[6].r, &m_pList->m_pVertices[0].r, 3));
    EXPECT_EQ(m_pList->m_pVertices[6].x, m_pList->m_pVertices[3].x);
    // A full list records nothing.
    m_pList->m_lVertexCapacity = m_pList->m_lVertexCount + 2;
    EXPECT_EQ(EmitSkinnedMesh(m_pList, &m_Draw), kSkinNoVertexRun);
    EXPECT_EQ(m_pList->m_lCallCount, 2u);
}

TEST_F(SkinEmit, RigidStripsScaleTheLightByVertexAndMaterialColour)
{
    ZMatrix rigid{};
    mreset(rigid.m_Mat);
    rigid.m_Pos[0] = 4.0f;
    // With a rigid matrix set, the bones still in the draw are not used: the first vertex goes
    // from x = 1 to 5 by this translation alone.
    m_Draw.m_pRigid = &rigid;
    m_Draw.m_lMaterialColor = 0x40808080u;
    m_Fixture.vertices[0].m_aColor[0] = 128;
    m_Fixture.vertices[0].m_aColor[1] = 64;
    m_Fixture.vertices[0].m_aColor[2] = 0;
    m_Fixture.vertices[0].m_aColor[3] = 128;
    const SLightInfo info = Lights();
    const ZMatrix model = Identity();
    // Lights without the material, because a rigid strip brings its material colour in per vertex
    // through m_lMaterialColor; BoneLighting would apply one twice.
    StaticLighting(&m_Draw.m_Lighting, &info, &model);
    EmitSkinnedMesh(m_pList, &m_Draw);
    const SDrawVertexSDL& v = m_pList->m_pVertices[0];
    EXPECT_FLOAT_EQ(v.x, 5.0f);
    // Normal (0, 0, 1) x 63 faces the first light: lit = 30 + 100 x 63/64 = 128.
    const int lit = int(30 + 100 * 63 / 64.0f);
    // Light, vertex colour and material are multiplied as integers and shifted down once: 128 x
    // 128 x 128 >> 15 = 64.
    EXPECT_EQ(v.r, uint8_t(lit * 128 * 128 >> 15));
    EXPECT_EQ(v.b, 0);
    // 128 x 127 x 64 >> 15 = 31; the alpha of 99 from the lights has no part in it.
    EXPECT_EQ(v.a, uint8_t(128 * 127 * 0x40 >> 15));
}

TEST(SkinMarks, AMarkIsClippedOnlyAgainstTheTrianglesAroundIt)
{
    // A grid of 8 x 8 squares of 10 units in the plane z = 0, two triangles each.
    std::vector<SDrawVertexSDL> vertices;
    std::vector<uint16_t> indices;
    for (int j = 0; j <= 8; ++j)
        for (int i = 0; i <= 8; ++i)
            vertices.push_back(SDrawVertexSDL{10.0f * i, 10.0f * j, 0, 1, 0, 0, 0, 0, 0, 0});
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) {
            // A row has nine vertices, so a + 9 is the one above a. The first square gives 0, 1, 9
            // and 1, 10, 9, and the whole grid 128 triangles.
            const uint16_t a = uint16_t(j * 9 + i);
            indices.insert(indices.end(), {a, uint16_t(a + 1), uint16_t(a + 9), uint16_t(a + 1), uint16_t(a + 10),
                                           uint16_t(a + 9)});
        }
    // The mesh supplies the triangles only; positions come from the skinned vertices passed to
    // BoneMarkClip beside it, so m_pVertices can stay null.
    SSkinMeshSDL mesh{};
    mesh.m_lVertexCount = uint32_t(vertices.size());
    mesh.m_lIndexCount = uint32_t(indices.size());
    mesh.m_pIndices = indices.data();
    SBoneDrawSDL draw;
    std::memset(&draw, 0, sizeof draw);
    draw.m_pSkinMesh = &mesh;
    ZDecalMark work{};
    work.m_fHalf1 = work.m_fHalf2 = 3.0f;
    // Sized for the limit of 32 triangles: three corners each with three floats of position, two
    // of uv and three of normal. The clip has to stop there or it would write past these arrays.
    float positions[32 * 9], uvs[32 * 6], normals[32 * 9];
    uint32_t best = 0;
    // Tried from both sides of the plane, so the test does not depend on which way the triangles
    // face; one side giving a decal is enough.
    for (float z : {-1.0f, 1.0f}) {
        // The centre of the square from 30 to 40, on its diagonal, so a mark with half sizes of 3
        // touches two triangles and stays clear of the neighbouring squares.
        const float pos[3] = {35, 35, 0}, dir[3] = {0, 0, z};
        best = std::max(best, BoneMarkClip(draw, vertices.data(), work, pos, dir, 3.0f, positions, uvs, normals));
        // Far from the surface: nothing.
        const float far[3] = {500, 35, 0};
        EXPECT_EQ(BoneMarkClip(draw, vertices.data(), work, far, dir, 3.0f, positions, uvs, normals), 0u);
    }
    ASSERT_GT(best, 0u);
    EXPECT_LE(best, 32u);
    // Every decal corner lies on the surface near the mark.
    for (uint32_t i = 0; i < best * 3; ++i) {
        EXPECT_NEAR(positions[i * 3 + 2], 0.0f, 1e-3);
        // A corner of the mark lies at most 3 x √2, about 4.2, from its centre, so 6 leaves some
        // room and still catches an unclipped grid triangle further off.
        EXPECT_NEAR(positions[i * 3], 35.0f, 6.0f);
    }
    // A mark as large as the grid stops at 32 triangles.
    work.m_fHalf1 = work.m_fHalf2 = 200.0f;
    const float pos[3] = {40, 40, 0};
    for (float z : {-1.0f, 1.0f}) {
        const float dir[3] = {0, 0, z};
        EXPECT_LE(BoneMarkClip(draw, vertices.data(), work, pos, dir, 200.0f, positions, uvs, normals), 32u);
    }
}

}  // namespace skinningtest
