// The model log: off unless KELVANE_MODELS_LOG is positive; at most 64 geoms a logged frame; the
// camera with the most geoms gets the lines when the frame changes.
#include "host/gpu/modelslog.h"

#include "engine/foundation/envswitch.h"
#include "engine/render/drawentries.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "host/gpu/drawlist.h"
#include "host/tests/hosttestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class ModelsLog : public ::testing::Test {
protected:
    void SetUp() override { m_lFrame = s_DrawList.m_lFrame; }
    void TearDown() override
    {
        unsetenv("KELVANE_MODELS_LOG");
        EnvSwitchForget();
        s_DrawList.m_lFrame = m_lFrame;
    }
    static void Switch(const char* value)
    {
        if (value)
            setenv("KELVANE_MODELS_LOG", value, 1);
        else
            unsetenv("KELVANE_MODELS_LOG");
        EnvSwitchForget();
    }
    uint32_t m_lFrame = 0;
};

TEST_F(ModelsLog, OffUnlessPositive)
{
    ZGeomDrawEntry geom;
    const int camera = 0;
    for (const char* value : {static_cast<const char*>(nullptr), "0", "-3"}) {
        Switch(value);
        s_DrawList.m_lFrame = 1000;
        ModelsTraceDraw(&geom, nullptr, &camera, nullptr, 10);
        EXPECT_EQ(ModelsTraceCount(), 0u) << (value ? value : "unset");
    }
}

TEST_F(ModelsLog, SixtyFourGeomsOfTheBusiestCameraAreLogged)
{
    Switch("2");
    ZBaseGeom room;   // outlives the record that names it as parent
    ZBaseGeom ground;
    std::vector<ZGeomDrawEntry> geoms(65);
    room.m_pName = "Hall";
    ground.m_pName = "GROUND";
    ground.m_pParent = &room;
    ground.m_lPrim = 42;
    geoms[0].m_pGeom = &ground;
    geoms[0].m_Pos[0] = 300.0f;
    ZGeomViewEntry view;
    view.m_nLod = 0x04;
    const int mainCamera = 0, otherCamera = 0;
    const float eye[3] = {0, 400, 0};
    hosttest::LogCapture log;
    s_DrawList.m_lFrame = 2001;   // not a logged frame
    ModelsTraceDraw(&geoms[0], &view, &mainCamera, eye, 5);
    EXPECT_EQ(ModelsTraceCount(), 0u);
    s_DrawList.m_lFrame = 2002;
    for (ZGeomDrawEntry& g : geoms)
        ModelsTraceDraw(&g, &view, &mainCamera, eye, 7);
    EXPECT_EQ(ModelsTraceCount(), 64u);   // the 65th is not recorded
    ModelsTraceDraw(&geoms[0], &view, &mainCamera, eye, 5);   // another sub-prim of the first
    EXPECT_EQ(log.Count("models: "), 0);
    s_DrawList.m_lFrame = 2003;
    ModelsTraceDraw(&geoms[1], &view, &otherCamera, eye, 1);
    EXPECT_EQ(log.Count("models: frame 2002 "), 64);
    EXPECT_TRUE(log.Has("models: frame 2002 Hall                     prim    42    500 cm LOD 2 (mask 04)    12 "
                        "triangles in 2 sub-prims"))
        << log.All();
    EXPECT_EQ(log.Count("<NONAME>"), 63);
    room.m_pName = ground.m_pName = nullptr;   // the records free names they own
    ground.m_pParent = nullptr;
}

}  // namespace
