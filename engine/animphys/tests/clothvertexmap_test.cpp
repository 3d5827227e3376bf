// The desktop cloth mesh: strip vertices matched to the nearest rest position and written from
// the particles, prims off the cloth or with a second vertex stream left alone, the map cache.
#include "engine/animphys/clothvertexmap.h"

#include "engine/animphys/tests/meshsupport.h"
#include "engine/render/primcontrol.h"
#include "host/gpu/meshcache.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

class RecordingPrims : public ZPrimControlBase {
public:
    void SetPrimExtraData(uint32_t prim, int what, const void* values, int count) override
    {
        const auto* f = static_cast<const float*>(values);
        m_Written[{prim, what}] = std::vector<float>(f, f + 3 * count);
    }
    std::map<std::pair<uint32_t, int>, std::vector<float>> m_Written;
};

using meshsupport::SGroup;

template <class T>
void Set(uint32_t prim, uint32_t offset, T value)
{
    ASSERT_TRUE(PrimWrite(prim, offset, &value, sizeof value));
}

class AnimphysClothVertexMap : public ::testing::Test {
protected:
    void SetUp() override { ClothVertexMapsClear(); }
    void TearDown() override { ClothVertexMapsClear(); }

    // Rest positions of four particles; the strip's vertices lie on particles 3, 0, 2, 1, 3
    // (two of them 0.2 away).
    const float m_Rest[12] = {0.2f, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, -0.2f};
    const SGroup m_Group = {{{4, 4, 0}, {0, 0, 0}, {0, 4, 0}, {4, 0, 0}, {4, 4, 0}}};
    const float m_Positions[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    const float m_Normals[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, -1, 0};
    meshsupport::CPrims m_Prims;
    RecordingPrims m_Store;
};

TEST_F(AnimphysClothVertexMap, EachVertexTakesItsNearestParticleDownTheChain)
{
    const uint32_t second = m_Prims.StripPrim({m_Group}, 0);
    const uint32_t first = m_Prims.StripPrim({m_Group}, 0);
    Set<uint32_t>(first, 8, second);
    ClothWritePcMesh(&m_Store, first, m_Rest, 4, m_Positions, m_Normals);
    const std::vector<float> positions = {4, 4, 4, 1, 1, 1, 3, 3, 3, 2, 2, 2, 4, 4, 4};
    const std::vector<float> normals = {0, -1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    for (uint32_t prim : {first, second}) {
        EXPECT_EQ((m_Store.m_Written[{prim, 1}]), positions);
        EXPECT_EQ((m_Store.m_Written[{prim, 4}]), normals);
    }
    EXPECT_EQ(ClothVertexMapCount(), 2u);
    // The maps are made once: the next frame finds them.
    ClothWritePcMesh(&m_Store, first, m_Rest, 4, m_Positions, m_Normals);
    EXPECT_EQ(ClothVertexMapCount(), 2u);
}

TEST_F(AnimphysClothVertexMap, PrimsOffTheClothOrWithASecondStreamStayUnwritten)
{
    // A vertex 0.3 from every particle: logged, never written, its empty map kept.
    SGroup off = m_Group;
    off.m_Vertices.push_back({0, 0, 0});
    const float rest[12] = {0.3f, 0, 0, 4, 0, 0, 0, 4, 0, 4, 4, 0};
    const uint32_t prim = m_Prims.StripPrim({off}, 0);
    ClothWritePcMesh(&m_Store, prim, rest, 4, m_Positions, m_Normals);
    ClothWritePcMesh(&m_Store, prim, rest, 4, m_Positions, m_Normals);
    EXPECT_TRUE(m_Store.m_Written.empty());
    EXPECT_EQ(ClothVertexMapCount(), 1u);

    const uint32_t streamed = m_Prims.StripPrim({m_Group}, 0);
    Set<uint32_t>(streamed, 56, 7);
    const uint32_t kind7 = m_Prims.StripPrim({m_Group}, 0);
    Set<uint16_t>(kind7, 2, 7);
    ClothWritePcMesh(&m_Store, streamed, m_Rest, 4, m_Positions, m_Normals);
    ClothWritePcMesh(&m_Store, kind7, m_Rest, 4, m_Positions, m_Normals);
    EXPECT_TRUE(m_Store.m_Written.empty());
    // No particles, or more than the map can name: nothing written.
    const uint32_t good = m_Prims.StripPrim({m_Group}, 0);
    ClothWritePcMesh(&m_Store, good, m_Rest, 0, m_Positions, m_Normals);
    EXPECT_TRUE(m_Store.m_Written.empty());
}

TEST_F(AnimphysClothVertexMap, TheCacheGrowsPastItsFirstSixteenMaps)
{
    std::vector<uint32_t> prims;
    for (int i = 0; i < 40; ++i)
        prims.push_back(m_Prims.StripPrim({m_Group}, 0));
    for (uint32_t prim : prims)
        ClothWritePcMesh(&m_Store, prim, m_Rest, 4, m_Positions, m_Normals);
    EXPECT_EQ(ClothVertexMapCount(), 40u);
    EXPECT_EQ(m_Store.m_Written.size(), 80u);
    ClothVertexMapsClear();
    EXPECT_EQ(ClothVertexMapCount(), 0u);
}

TEST_F(AnimphysClothVertexMap, AnEmptiedMeshCacheEmptiesTheMaps)
{
    const uint32_t prim = m_Prims.StripPrim({m_Group}, 0);
    ClothWritePcMesh(&m_Store, prim, m_Rest, 4, m_Positions, m_Normals);
    ClothWritePcMesh(&m_Store, prim, m_Rest, 4, m_Positions, m_Normals);
    ASSERT_EQ(ClothVertexMapCount(), 1u);
    // A new scene's prims may sit where the old ones were: the maps are made again.
    MeshCacheClear(nullptr);
    const uint32_t other = m_Prims.StripPrim({m_Group}, 0);
    ClothWritePcMesh(&m_Store, other, m_Rest, 4, m_Positions, m_Normals);
    EXPECT_EQ(ClothVertexMapCount(), 1u);
    ClothWritePcMesh(&m_Store, prim, m_Rest, 4, m_Positions, m_Normals);
    EXPECT_EQ(ClothVertexMapCount(), 2u);
}

}  // namespace
