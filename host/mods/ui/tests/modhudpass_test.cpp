// The runtime's own HUD overlays in headless ImGui frames: what makes the pass wanted, the
// weather's particle counts, the contract panel's height, the enforcer's dot and bar, an ally
// whose actor went away, and a picture of height 0.
#include "host/mods/modcontracts.h"
#include "host/mods/modrenderhooks.h"
#include "game/gui/hud/hudprimitives.h"
#include "host/mods/ui/tests/uitestsupport.h"

#include <gtest/gtest.h>

namespace {

using luatest::LuaRuntime;

class ModHudPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Lua.Mod("h.a", "-- nothing drawn"));
        m_Lua.Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    uitest::HeadlessImGui m_ImGui;
    LuaRuntime m_Lua;
};

TEST_F(ModHudPass, NothingToDrawMeansNoPass)
{
    EXPECT_FALSE(ModRuntimeHudWanted());
    EXPECT_EQ(m_ImGui.HudVertices(), 0);
    EXPECT_EQ(LuaRuntime::Call("h.a", "kvn.on('hud_draw', function() end)"), "");
    EXPECT_TRUE(ModRuntimeHudWanted());
}

// Every rain streak is one line of the same vertex count, so the counts keep the particles' ratio.
TEST_F(ModHudPass, WeatherDrawsEighteenBelowATenthElseItsShareOf180)
{
    g_ModLua.m_Present.m_iWeatherKind = 1;
    ModLuaSeedWeather(g_ModLua.m_Present.m_aParticles);
    g_ModLua.m_Present.m_fWeatherIntensity = 0.0f;
    const int perParticle = m_ImGui.HudVertices() / 18;
    ASSERT_GT(perParticle, 0);
    const std::pair<float, int> cases[] = {{0.0f, 18}, {0.05f, 18}, {0.5f, 90}, {2.0f, 180}};
    for (const auto& [intensity, particles] : cases) {
        g_ModLua.m_Present.m_fWeatherIntensity = intensity;
        EXPECT_EQ(m_ImGui.HudVertices(), particles * perParticle) << intensity;
    }
}

TEST_F(ModHudPass, TheContractPanelGrowsByTargetAndMarksNone)
{
    m_ImGui.Begin();
    SHudPicture picture;
    HudGetPicture(&picture);
    ASSERT_GT(picture.height, 0.0f);
    SModContract contract{};
    SDL_strlcpy(contract.m_szTitle, "T", sizeof(contract.m_szTitle));
    contract.m_iTargetCount = 2;
    SDL_strlcpy(contract.m_aszTargets[0], "Alpha", sizeof(contract.m_aszTargets[0]));
    SDL_strlcpy(contract.m_aszTargets[1], "Beta", sizeof(contract.m_aszTargets[1]));
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const int start = list->VtxBuffer.Size;
    ModHudDrawContract(list, picture, contract);
    // The first rectangle is the panel: its bottom edge lies 0.055 + 2 x 0.024 heights below its top.
    const ImDrawVert* v = list->VtxBuffer.Data + start;
    EXPECT_NEAR(v[2].pos.y - v[0].pos.y, picture.height * (0.055f + 0.048f), 1e-3f);
    EXPECT_NEAR(v[0].pos.x, picture.x + 0.76f * picture.width, 1e-3f);
    m_ImGui.End();
}

TEST_F(ModHudPass, AnEnforcerAtATenthGetsAWhiteDotAndAShortBar)
{
    m_ImGui.Begin();
    SHudPicture picture;
    HudGetPicture(&picture);
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    SModAiTag tag{};
    tag.m_bUsed = 1;
    tag.m_bEnforcer = 1;
    tag.m_fSuspicion = 0.1f;
    const int start = list->VtxBuffer.Size;
    ModHudDrawMarker(list, picture, tag, ImVec2(200, 100));
    const int after = list->VtxBuffer.Size;
    // The last four vertices are the bar: 0.1 x 36 wide, in white.
    ASSERT_GE(after - start, 4);
    const ImDrawVert* bar = list->VtxBuffer.Data + after - 4;
    EXPECT_NEAR(bar[2].pos.x - bar[0].pos.x, 3.6f, 1e-4f);
    EXPECT_NEAR(bar[0].pos.x, 200 - 18, 1e-4f);
    EXPECT_EQ(bar[0].col, HudColor(0xFFFFFF, 0.95f));
    int white = 0, warm = 0;
    for (int i = start; i < after - 4; ++i) {
        const ImU32 c = list->VtxBuffer[i].col;
        white += c == HudColor(0xFFFFFF, 1.0f);
        warm += c == HudColor(0xE02828, 1.0f) || c == HudColor(0xF0B020, 1.0f);
    }
    EXPECT_GT(white, 0);
    EXPECT_EQ(warm, 0);
    m_ImGui.End();
}

TEST_F(ModHudPass, AnAllyWhoseActorWentAwayDrawsNothing)
{
    SModAiTag& tag = g_ModLua.m_Ai.m_aTags[0];
    tag.m_bUsed = 1;
    tag.m_bAlly = 1;
    tag.m_lRef = 0x7FFF1234;   // no such object
    EXPECT_TRUE(ModRuntimeHudWanted());
    EXPECT_EQ(m_ImGui.HudVertices(), 0);
}

TEST_F(ModHudPass, APictureOfHeightZeroSkipsEverythingIncludingTheListeners)
{
    EXPECT_EQ(LuaRuntime::Call("h.a", "kvn.on('hud_draw', function() calls = (calls or 0) + 1 end)"), "");
    ImGui::GetIO().DisplaySize = ImVec2(896, 0);
    m_ImGui.HudVertices();
    EXPECT_EQ(LuaRuntime::Global("h.a", "calls"), "nil");
    ImGui::GetIO().DisplaySize = ImVec2(896, 448);
    m_ImGui.HudVertices();
    EXPECT_EQ(LuaRuntime::Global("h.a", "calls"), "1");
}

}  // namespace
