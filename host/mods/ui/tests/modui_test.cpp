// The mods' windows in headless ImGui frames: what a listener leaves open is closed (after a
// forgotten end, an error mid-window, the nesting limit), popups end their disabled blocks, the
// widgets' clamps inside and outside a frame, the slider format check, and the debug tabs.
#include "host/mods/ui/tests/uitestsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using luatest::LuaRuntime;

// Runs mod scripts against ImGui without a display and compares what is left afterwards: globals
// of ui.a, the runtime's scope stack and ImGui's own stacks. Start() must come first, as it writes
// the mods and runs their scripts, which register the listeners. Passes() then draws frames, while
// Begin() and End() bracket one frame for tests that call the drawing functions or ImGui
// themselves.
class ModUiFrame : public ::testing::Test {
protected:
    void Start(const std::string& main, const std::string& second = "")
    {
        // The visibility call goes in front of the test's script, so a script of just a comment
        // still gives a mod with visible UI.
        ASSERT_TRUE(m_Lua.Mod("ui.a", "kvn.ui.set_visible(true)\n" + main));
        if (!second.empty())
            ASSERT_TRUE(m_Lua.Mod("ui.b", second));
        m_Lua.Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    // Declared before the runtime, so it is constructed first and destroyed after it.
    uitest::HeadlessImGui m_ImGui;
    LuaRuntime m_Lua;
};

TEST_F(ModUiFrame, WhatAListenerLeavesOpenIsClosedEveryFrame)
{
    // One forgets end_window, one fails inside a window, a popup and a disabled block, one nests
    // past the limit; a label with conversions is shown as it is.
    Start(R"(
kvn.on("ui_draw", function() kvn.ui.begin_window("Forgot %s%n") kvn.ui.text("50%% %s %n") end)
kvn.on("ui_draw", function()
  kvn.ui.begin_window("Fails")
  kvn.ui.open_popup("p")
  kvn.ui.begin_popup("p")
  kvn.ui.begin_disabled()
  error("mid-window")
end)
kvn.on("ui_draw", function()
  kvn.ui.begin_window("Deep")
  for i = 1, 40 do kvn.ui.begin_disabled(i % 2 == 0) end
end)
)");
    // With several passes, a scope left over from one frame would meet the begins of the next.
    for (int i = 0; i < 10; ++i)
        m_ImGui.Passes();
    EXPECT_TRUE(LuaRuntime::ConsoleHas("mid-window"));
    // A window and 40 disabled blocks would reach a depth of 41, so the loop fails before its end.
    EXPECT_TRUE(LuaRuntime::ConsoleHas("too many nested windows, popups and disabled blocks (limit 32)"));
    // The window is found under its literal title, which shows that %s and %n were not expanded.
    ImGuiWindow* forgot = ImGui::FindWindowByName("Forgot %s%n");
    ASSERT_NE(forgot, nullptr);
    EXPECT_EQ(g_ModLua.m_Ui.m_bFrameOpen, 0);
}

// The stack itself, with ImGui's own scopes: end_popup closes the disabled block above the popup
// first; ending a popup while a window is innermost closes nothing.
TEST_F(ModUiFrame, EndingAPopupEndsItsDisabledBlocksFirst)
{
    Start("-- none");
    lua_State* L = g_ModLua.m_pState;
    m_ImGui.Begin();
    // ModUiScopeBegin only records a scope; the matching ImGui call is made here by hand.
    // ModUiScopeEnd does make ImGui's end calls, so both stacks must be built in the same order.
    ModUiScopeBegin(L, kModUiWindow);
    ImGui::Begin("W");
    ImGui::OpenPopup("p");
    ModUiScopeBegin(L, kModUiPopup);
    ASSERT_TRUE(ImGui::BeginPopup("p"));
    ModUiScopeBegin(L, kModUiDisabled);
    ImGui::BeginDisabled(true);
    // The container is the innermost window or popup; the disabled block above it is passed over.
    EXPECT_EQ(ModUiScopeContainer(), kModUiPopup);
    // The popup is innermost, so the window cannot be ended yet and nothing changes.
    EXPECT_FALSE(ModUiScopeEnd(kModUiWindow));
    EXPECT_TRUE(ModUiScopeEnd(kModUiPopup));
    // The depth falls from 3 to 1: the disabled block and the popup are gone, the window remains.
    EXPECT_EQ(g_ModLua.m_Ui.m_iDepth, 1);
    EXPECT_EQ(GImGui->DisabledStackSize, 0);
    EXPECT_FALSE(ModUiScopeEnd(kModUiPopup));
    EXPECT_FALSE(ModUiScopeEndDisabled());
    EXPECT_TRUE(ModUiScopeEnd(kModUiWindow));
    // The one window left is the fallback window that ImGui opens itself in each frame.
    EXPECT_EQ(GImGui->CurrentWindowStack.Size, 1);
    m_ImGui.End();
}

TEST_F(ModUiFrame, WidgetsClampInsideAFrameAndEchoOutside)
{
    // The out_ values are set while the script loads, with no frame open. There the widgets return
    // what they were given, so combo keeps 99, though the text is still cut to 3 characters.
    Start(R"(
out_combo = kvn.ui.combo("x", 99, {"a", "b", "c"})
out_text = kvn.ui.input_text("x", "abcdef", 3)
out_button = kvn.ui.button("x")
out_slider = kvn.ui.slider_float("x", 0.25, 0, 1)
kvn.on("ui_draw", function()
  kvn.ui.begin_window("T")
  c0 = kvn.ui.combo("c0", 0, {"a", "b", "c"})
  c99 = kvn.ui.combo("c99", 99, {"a", "b", "c"})
  cempty = kvn.ui.combo("ce", 7, {})
  t0 = kvn.ui.input_text("t0", "hello", 0)
  tbig = #kvn.ui.input_text("tb", string.rep("y", 400), 999)
  f = kvn.ui.slider_float("f", 0.5, 0, 1, "%d")
  -- ranges ImGui cannot take are clamped into what it can, and an untitled window is refused
  sint = kvn.ui.slider_int("si", 7, 0, 2147483647)
  sneg = kvn.ui.slider_int("sn", -7, -2147483648, 0)
  shuge = kvn.ui.slider_float("sh", 0.5, -math.huge, math.huge)
  sbig = kvn.ui.slider_float("sb", 0.5, -1e39, 1e39)
  snan = kvn.ui.slider_float("sx", 0.5, 0/0, 1)
  unlabelled = kvn.ui.input_text("", "ab", 8) .. tostring(kvn.ui.button("")) .. kvn.ui.slider_int("", 3, 0, 9)
  untitled, why = pcall(kvn.ui.begin_window, "")
  kvn.ui.end_window()
end)
)");
    m_ImGui.Passes();
    // In a frame, a combo of three items turns 0 into 1 and 99 into 3, while an empty list leaves
    // 7 alone. A text limit of 0 becomes 1, giving "h", and 999 becomes 255. The sliders keep
    // their value even with infinite or NaN bounds.
    const std::pair<const char*, const char*> cases[] = {
        {"out_combo", "99"}, {"out_text", "abc"}, {"out_button", "false"}, {"out_slider", "0.25"},
        {"c0", "1"},         {"c99", "3"},        {"cempty", "7"},         {"t0", "h"},
        {"tbig", "255"},     {"f", "0.5"},          {"sint", "7"},           {"sneg", "-7"},
        {"shuge", "0.5"},    {"sbig", "0.5"},       {"snan", "0.5"},         {"untitled", "false"}, {"unlabelled", "abfalse3"},
    };
    for (const auto& [name, want] : cases)
        EXPECT_EQ(LuaRuntime::Global("ui.a", name), want) << name;
    EXPECT_NE(LuaRuntime::Global("ui.a", "why").find("empty title"), std::string::npos);
}

// What the float slider shows: a refused format is drawn with "%.3f", an accepted one as given.
TEST_F(ModUiFrame, TheFloatSliderDrawsWithTheCheckedFormat)
{
    Start(R"(
kvn.on("ui_draw", function()
  kvn.ui.begin_window("T")
  kvn.ui.slider_float("refused", 0.5, 0, 1, "%d")
  kvn.ui.slider_float("kept", 0.5, 0, 1, "%5.1f%%")
  kvn.ui.end_window()
end)
)");
    // The frame is opened by hand so that text logging can start before the listeners draw.
    m_ImGui.Begin();
    ImGui::LogToBuffer();
    ModRuntimeUiDraw();
    // Copied before LogFinish, which empties the buffer.
    const std::string shown = GImGui->LogBuffer.c_str();
    ImGui::LogFinish();
    m_ImGui.End();
    EXPECT_NE(shown.find("0.500"), std::string::npos) << shown;
    // A width of 5 pads 0.5 with two spaces, and %% prints one percent sign.
    EXPECT_NE(shown.find("  0.5%"), std::string::npos) << shown;
}

TEST(ModUiSlider, FormatsWithExactlyOneFloatConversion)
{
    // A doubled percent is plain text and does not count as a conversion. A lone one at the end is
    // refused, and so is another conversion next to a valid %f.
    const std::pair<const char*, bool> cases[] = {
        {"%.3f", true},     {"%5.1f%%", true}, {"speed %+08.2e m", true}, {"%g", true},
        {"%d", false},      {"%.2f %.2f", false}, {"%", false},          {"%.1f%", false},
        {"", false},        {"plain", false},  {"%s", false},             {"%n %f", false},
    };
    for (const auto& [format, valid] : cases)
        EXPECT_EQ(ModUiSliderFormatValid(format), valid) << format;
}

TEST_F(ModUiFrame, DebugTabsAreLimitedReplacedAndDrawnUnderTheirMod)
{
    Start(R"(
for i = 1, 16 do kvn.debug.add_tab("t" .. i, function() end) end
kvn.debug.add_tab("t1", function() drawn = (drawn or 0) + 1 kvn.ui.begin_window("left open") end)
ok, message = pcall(kvn.debug.add_tab, "t17", function() end)
)");
    // Adding t1 again replaces its callback even with all 16 places taken, so the count stays;
    // only the new name t17 raises an error.
    EXPECT_EQ(g_ModLua.m_Ui.m_iTabCount, 16);
    EXPECT_EQ(LuaRuntime::Global("ui.a", "ok"), "false");
    EXPECT_NE(LuaRuntime::Global("ui.a", "message").find("too many debug overlay tabs (limit 16)"), std::string::npos);
    m_ImGui.Begin();
    ImGui::Begin("Host");
    // The mods' tabs are items of the tab bar that is current, so one must be open here.
    ASSERT_TRUE(ImGui::BeginTabBar("##tabs"));
    ModRuntimeDebugTabs("t1");
    ImGui::EndTabBar();
    ImGui::End();
    // The callback's window "left open" was closed too, or it would still be on the stack above
    // the fallback window.
    EXPECT_EQ(GImGui->CurrentWindowStack.Size, 1);
    m_ImGui.End();
    // Only the replacement callback counts, so 1 means that it ran once in this frame.
    EXPECT_EQ(LuaRuntime::Global("ui.a", "drawn"), "1");
    EXPECT_STREQ(g_ModLua.m_Ui.m_aTabs[0].m_Callback.m_szMod, "ui.a");
}

TEST_F(ModUiFrame, WantsInputWhileVisibleOrWhileTheConsoleIsOpen)
{
    Start("-- visible");
    EXPECT_TRUE(ModRuntimeWantsUiInput());
    // From here the two flags are set directly, to show that either one alone is enough to want
    // input.
    g_ModLua.m_Ui.m_bVisible = 0;
    EXPECT_FALSE(ModRuntimeWantsUiInput());
    g_ModLua.m_bConsoleVisible = 1;
    EXPECT_TRUE(ModRuntimeWantsUiInput());
}

}  // namespace
