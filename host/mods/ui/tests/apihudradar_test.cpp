// The navigation radar over the grid fixture (tests/fixtures/navblock.py: 4 x 3 cells of 200 at
// height 0): a second call with the same view in one frame redraws without rebuilding, another
// radius or a new frame rebuilds, the clip keeps every point in the disc, and floors more than
// 150 units from the player's height are left out.
#include "engine/actors/tests/navtestsupport.h"
#include "host/mods/ui/apihudradar.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

namespace {

class HudRadar : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pData = kvntest::NavRuntimeOf("grid");
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from reading or writing a settings file in the working directory.
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        // No renderer backend does this here, and NewFrame needs a built font atlas and a display
        // size.
        io.Fonts->Build();
        io.DisplaySize = ImVec2(640, 480);
        ImGui::NewFrame();
    }
    void TearDown() override
    {
        ImGui::EndFrame();
        ImGui::DestroyContext(m_pContext);
    }
    // A disc centred on (100, 120); radius and height vary, since those are what the tests change.
    // Height is the middle coordinate of the player's position.
    static SRadarView View(float radius, float height)
    {
        SRadarView v{};
        v.m_fCx = 100;
        v.m_fCy = 120;
        v.m_fRadius = radius;
        v.m_fRange = 300;
        v.m_afPlayer[0] = 300;
        v.m_afPlayer[1] = height;
        v.m_afPlayer[2] = 300;
        v.m_afForward[1] = 1;
        v.m_afRight[0] = 1;
        return v;
    }
    std::unique_ptr<PF4RunTime::ZData> m_pData;
    ImGuiContext* m_pContext = nullptr;
};

TEST_F(HudRadar, TheSameViewInOneFrameRedrawsWithoutRebuilding)
{
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // The counter runs on across tests, so only differences from this value mean anything.
    const uint32_t builds = ModHudFloorplanBuilds();
    ASSERT_TRUE(ModHudFloorplanDraw(list, m_pData.get(), View(60, 0), IM_COL32_WHITE));
    const int once = list->VtxBuffer.Size;
    EXPECT_GT(ModHudFloorplanPolygons(), 0);
    ASSERT_TRUE(ModHudFloorplanDraw(list, m_pData.get(), View(60, 0), IM_COL32_WHITE));
    EXPECT_EQ(ModHudFloorplanBuilds(), builds + 1);
    // The second call must still draw: the same vertices are added again without a build.
    EXPECT_EQ(list->VtxBuffer.Size, 2 * once);
    ASSERT_TRUE(ModHudFloorplanDraw(list, m_pData.get(), View(61, 0), IM_COL32_WHITE));
    EXPECT_EQ(ModHudFloorplanBuilds(), builds + 2);
    ImGui::EndFrame();
    ImGui::NewFrame();
    // The view is the one last built, so only the new frame can cause this rebuild.
    ASSERT_TRUE(ModHudFloorplanDraw(ImGui::GetBackgroundDrawList(), m_pData.get(), View(61, 0), IM_COL32_WHITE));
    EXPECT_EQ(ModHudFloorplanBuilds(), builds + 3);
}

TEST_F(HudRadar, EveryPointLiesInTheDisc)
{
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // Anti-aliasing adds fringe vertices just outside a shape's edge, which would break the limit
    // below. NewFrame sets the flags again, so they are cleared after it.
    list->Flags &= ~ImDrawListFlags_AntiAliasedFill;
    ASSERT_TRUE(ModHudFloorplanDraw(list, m_pData.get(), View(60, 0), IM_COL32_WHITE));
    ASSERT_GT(list->VtxBuffer.Size, 0);
    float farthest = 0;
    for (const ImDrawVert& v : list->VtxBuffer)
        farthest = std::fmax(farthest, std::hypot(v.pos.x - 100, v.pos.y - 120));
    EXPECT_LE(farthest, 60.01f);
    // The lower bound shows the floor reaches the rim; a clip that cut too much would pass the
    // upper one alone.
    EXPECT_GT(farthest, 59.0f);
}

TEST_F(HudRadar, FloorsFarAboveThePlayerAreLeftOut)
{
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // These are the player's heights over a floor at 0, so 100 is within the 150 limit and 200
    // outside it, on both sides.
    const std::pair<float, bool> cases[] = {{-100, true}, {-200, false}, {100, true}, {200, false}};
    for (const auto& [height, drawn] : cases) {
        // The call succeeds even when every floor is left out; the polygon count tells the cases
        // apart.
        ASSERT_TRUE(ModHudFloorplanDraw(list, m_pData.get(), View(60, height), IM_COL32_WHITE));
        EXPECT_EQ(ModHudFloorplanPolygons() > 0, drawn) << height;
    }
    // A radius of 0.5 or 513 is refused outright, unlike an empty plan.
    EXPECT_FALSE(ModHudFloorplanDraw(list, m_pData.get(), View(0.5f, 0), IM_COL32_WHITE));
    EXPECT_FALSE(ModHudFloorplanDraw(list, m_pData.get(), View(513, 0), IM_COL32_WHITE));
}

}  // namespace
