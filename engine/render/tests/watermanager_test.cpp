// The water manager: its patch pool, point and segment tests, ripples aged frame by frame, and
// the manager a loaded scene gets for its water objects.
#include "engine/render/tests/primtestsupport.h"
#include "engine/render/watermanager.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "host/frametiming.h"

namespace kvntest {
namespace {

TEST(RenderWater, ThePoolHoldsAtMost256AndFreedPatchesGoBehindTheOnesInUse)
{
    ZWaterManager manager(300);
    EXPECT_EQ(manager.m_iCapacity, 256);
    int owners[257];
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(manager.AllocWaterPatch(&owners[i]), nullptr);
    EXPECT_EQ(manager.AllocWaterPatch(&owners[256]), nullptr);

    ZWaterManager three(3);
    int a, b, c;
    SWaterPatchInst* pa = three.AllocWaterPatch(&a);
    SWaterPatchInst* pb = three.AllocWaterPatch(&b);
    SWaterPatchInst* pc = three.AllocWaterPatch(&c);
    three.FreeWaterPatch(&b);
    EXPECT_EQ(three.m_iInUse, 2);
    EXPECT_EQ(three.m_ppOrder[0], pa);
    EXPECT_EQ(three.m_ppOrder[1], pc) << "the last patch in use takes the freed one's place";
    EXPECT_EQ(three.m_ppOrder[2], pb);
    three.FreeWaterPatch(&owners[0]);   // no patch of that owner
    EXPECT_EQ(three.m_iInUse, 2);
    EXPECT_EQ(three.AllocWaterPatch(&b), pb);
}

TEST(RenderWater, PointsAndSegmentsOnThePatches)
{
    ZWaterManager manager(2);
    int owner;
    SWaterPatchInst* patch = manager.AllocWaterPatch(&owner);
    patch->m_iCellsX = 4, patch->m_iCellsZ = 2;
    patch->m_fCellSizeX = 2.5f, patch->m_fCellSizeZ = 5.0f;
    patch->m_fOriginX = 0, patch->m_fOriginZ = 0, patch->m_fHeight = 1.0f;
    EXPECT_EQ(manager.CheckInside(10.0f, 10.0f), patch) << "borders included";
    EXPECT_EQ(manager.CheckInside(10.01f, 5.0f), nullptr);
    struct {
        float a[3], b[3];
        bool crosses;
    } cases[] = {
        {{5, 2, 5}, {5, 0, 5}, true},
        {{5, 2, 5}, {5, 1.5f, 5}, false},           // both above
        {{5, 1, 5}, {5, 3, 5}, true},               // touches the surface at one end
        {{-5, 2, 5}, {15, 0, 5}, true},             // crosses at x = 5
        {{-5, 2, 5}, {-1, 0, 5}, false},            // crosses outside the area
        {{5, 1, 5}, {5, 1, 5}, true},               // level with the surface: t = 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager.CrossesSurface(c.a, c.b), c.crosses) << c.a[0] << " " << c.a[1] << " -> " << c.b[1];
}

TEST(RenderWater, RipplesAgeAtTheConsoleRateAndFourAtMost)
{
    FrameTimingResetForTests();
    FrameRecord(kConsoleFrameCycles);   // one frame at 30 fps
    ZWaterManager manager(1);
    g_pWaterManager = &manager;
    for (int i = 0; i < 5; ++i)
        ZWaterManager::AddDefaultRipple(float(i), 0, 0, 0, i == 0);
    EXPECT_EQ(manager.m_iRippleCount, 4) << "a fifth is ignored";
    EXPECT_FLOAT_EQ(manager.m_aRipples[0].m_fAmplitude, 8.0f);
    EXPECT_FLOAT_EQ(manager.m_aRipples[1].m_fAmplitude, 6.0f);
    EXPECT_FLOAT_EQ(manager.m_aRipples[0].m_fWaveNumber, 6.2831855f / 110.0f);
    manager.AddRipple(0, 0, 0, 1, 0.0f, 1, 1, 0, 1, 1);
    manager.AddRipple(0, 0, 0, 1, 1, -1.0f, 1, 0, 1, 1);
    manager.FrameUpdate(0.5f);
    EXPECT_NEAR(manager.m_aRipples[0].m_fAmplitude, 7.9f, 1e-5);
    EXPECT_FLOAT_EQ(manager.m_aRipples[0].m_fRadius, 105.0f);
    EXPECT_FLOAT_EQ(manager.m_aRipples[0].m_fInvRadius, 1.0f / 105.0f);
    EXPECT_FLOAT_EQ(manager.m_aRipples[0].m_fPhase, -1.0f * 2.0f * 0.5f * 3.14159265f);
    // A ripple that dies out makes room: the last one moves into its slot.
    manager.m_aRipples[1].m_fAmplitude = 0.05f;
    manager.FrameUpdate(0.6f);
    EXPECT_EQ(manager.m_iRippleCount, 3);
    EXPECT_FLOAT_EQ(manager.m_aRipples[1].m_fX, 3.0f);
    manager.AddRipple(9, 0, 0, 1, 1, 1, 1, 0, 1, 1);
    EXPECT_EQ(manager.m_iRippleCount, 4);
    // Ripples whose square reaches the patch belong to it.
    int owner;
    SWaterPatchInst* patch = manager.AllocWaterPatch(&owner);
    patch->m_iCellsX = patch->m_iCellsZ = 1;
    patch->m_fCellSizeX = patch->m_fCellSizeZ = 1.0f;
    patch->m_fOriginX = 100.0f;
    EXPECT_EQ(manager.UpdateRippleInfo(patch), 3) << "the small ripple at 9 does not reach x 100";
    g_pWaterManager = nullptr;
    FrameTimingResetForTests();
}

// A scene's standard objects whose first prim is a water prim get one patch each.
class RenderWaterScene : public GeomTest {
protected:
    void TearDown() override
    {
        WaterManagerReplace(nullptr);
        g_pRenderDll = nullptr;
        delete m_pModule;
        GeomTest::TearDown();
    }
    ZRenderBaseDll* m_pModule = nullptr;
};

TEST_F(RenderWaterScene, OnePatchPerWaterObject)
{
    m_pModule = new ZRenderBaseDll();
    m_pModule->m_pPrimControl = new ZPrimControlSDL();
    g_pRenderDll = m_pModule;
    const std::string& file = KitSamplePrims().data;
    auto* block = new unsigned char[file.size() + kPrimRunTimeArea]();
    std::memcpy(block, file.data(), file.size());
    ASSERT_TRUE(m_pModule->InstallPrimBuffer(block, unsigned(file.size() + kPrimRunTimeArea)));
    const uint32_t water = KitSamplePrims().names.at("water");
    ZGROUP* pool = Group(m_pRoot, "Pool");
    Object(pool, "A")->m_pBaseGeom->m_lPrim = water;
    Object(m_pRoot, "B")->m_pBaseGeom->m_lPrim = water;
    Object(m_pRoot, "Box")->m_pBaseGeom->m_lPrim = KitSamplePrims().names.at("box");
    pool->m_pBaseGeom->m_lPrim = water;   // a group is no standard object
    EXPECT_EQ(WaterObjectCount(m_pRoot), 2);

    auto* stale = new ZWaterManager(1);
    WaterManagerReplace(stale);   // the scene's manager before: deleted on replacement
    WaterManagerCreateForScene(m_pRoot);
    ASSERT_NE(g_pWaterManager, nullptr);
    EXPECT_EQ(g_pWaterManager->m_iCapacity, 2);
    m_pModule->PopScene();
    EXPECT_EQ(g_pWaterManager, nullptr) << "the scene's unload frees it";
}

}  // namespace
}  // namespace kvntest
