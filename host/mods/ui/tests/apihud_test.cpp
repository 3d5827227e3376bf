// kvn.hud's drawing calls in headless ImGui frames: pass-only calls are silent outside the pass,
// the polygon's and the font's argument errors, the segment clamps, the shadowed text, the clip
// rectangles a listener leaves, and world_to_screen through a main camera.
#include "game/gui/hud/hudprimitives.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/highlight.h"
#include "host/mods/ui/tests/uitestsupport.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using luatest::LuaRuntime;

// The mod's "hud_draw" listener calls the global hud_fn when one is set, so a test changes what
// the pass draws by assigning that function. Its "frame" listener makes pass-only calls with no
// arguments at all.
class ModHudApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Lua.Mod("d.a", R"(
kvn.on("hud_draw", function() if hud_fn then hud_fn() end end)
kvn.on("frame", function() kvn.hud.rect() kvn.hud.text() kvn.hud.circle() end)
)"));
        m_Lua.Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
    }
    // The vertices one pass draws with `body` as the listener's function.
    int Vertices(const std::string& body)
    {
        // The assignment stays in the mod's globals, so later passes run this body until another
        // replaces it.
        EXPECT_EQ(LuaRuntime::Call("d.a", "hud_fn = function() " + body + " end"), "");
        return m_ImGui.HudVertices();
    }
    // Declared before the Lua runtime, so it is destroyed after it and the ImGui context outlives
    // the mods.
    uitest::HeadlessImGui m_ImGui;
    LuaRuntime m_Lua;
};

TEST_F(ModHudApi, PassOnlyCallsAreSilentOutsideThePass)
{
    // An argument error from the listener's bare calls would add a console line, so an unchanged
    // count shows they returned before checking arguments.
    const int before = ModLuaConsoleCount();
    ModRuntimeFrame();
    EXPECT_EQ(ModLuaConsoleCount(), before);
    EXPECT_EQ(LuaRuntime::Call("d.a", "kvn.hud.rect() kvn.hud.line() kvn.hud.image() kvn.hud.push_clip()"), "");
}

TEST_F(ModHudApi, ThePolygonsLengthIsCheckedAnywhere)
{
    // Five numbers are two and a half points. Called directly, the error comes back as Call's
    // result.
    EXPECT_NE(LuaRuntime::Call("d.a", "kvn.hud.polygon({1, 2, 3, 4, 5}, 0xFFFFFF)").find(
                  "expected 3 to 64 points as x, y pairs"),
              std::string::npos);
    std::string many = "{";
    // 130 numbers make 65 points, one above the limit.
    for (int i = 0; i < 130; ++i)
        many += "1,";
    many += "}";
    EXPECT_NE(LuaRuntime::Call("d.a", "kvn.hud.polygon(" + many + ", 0xFFFFFF)").find("expected 3 to 64"),
              std::string::npos);
    // Inside the pass the same error goes to the console instead, and nothing is drawn.
    EXPECT_EQ(Vertices("kvn.hud.polygon({1, 2, 3, 4, 5}, 0xFFFFFF)"), 0);
    EXPECT_TRUE(LuaRuntime::ConsoleHas("expected 3 to 64 points as x, y pairs"));
    // Both windings fill.
    const int clockwise = Vertices("kvn.hud.polygon({0, 0, 10, 0, 10, 10, 0, 10}, 0xFFFFFF)");
    EXPECT_GT(clockwise, 0);
    EXPECT_EQ(Vertices("kvn.hud.polygon({0, 10, 10, 10, 10, 0, 0, 0}, 0xFFFFFF)"), clockwise);
}

TEST_F(ModHudApi, SegmentCountsAreClamped)
{
    // Equal vertex counts show that a huge segment count draws no more than 512 does.
    EXPECT_EQ(Vertices("kvn.hud.circle(50, 50, 20, 0xFFFFFF, 1, true, 1, 100000)"),
              Vertices("kvn.hud.circle(50, 50, 20, 0xFFFFFF, 1, true, 1, 512)"));
    const int one = Vertices("kvn.hud.arc(50, 50, 20, 0, 90, 0xFFFFFF, 1, 1.5, 1)");
    // Zero segments are raised to one; 32 must still give more vertices, or the clamp would be
    // flattening every count.
    EXPECT_EQ(Vertices("kvn.hud.arc(50, 50, 20, 0, 90, 0xFFFFFF, 1, 1.5, 0)"), one);
    EXPECT_GT(Vertices("kvn.hud.arc(50, 50, 20, 0, 90, 0xFFFFFF, 1, 1.5, 32)"), one);
}

TEST_F(ModHudApi, TextDrawsItsShadowFirstUnlessAskedNot)
{
    // The last argument turns the shadow off, giving the vertex count of the glyphs alone.
    const int plain = Vertices("kvn.hud.text(10, 10, 16, 0xFF0000, 1, 'Ab', nil, false)");
    ASSERT_GT(plain, 0);
    // The frame is opened by hand because the vertices' colours are needed, not just their number.
    m_ImGui.Begin();
    EXPECT_EQ(LuaRuntime::Call("d.a", "hud_fn = function() kvn.hud.text(10, 10, 16, 0xFF0000, 1, 'Ab') end"), "");
    ModRuntimeHudDraw();
    const ImDrawList* list = ImGui::GetBackgroundDrawList();
    ASSERT_EQ(list->VtxBuffer.Size, 2 * plain);
    // The shadow's vertices fill the first half, so the text is painted over it; the text's own
    // begin at index `plain`.
    EXPECT_EQ(list->VtxBuffer[0].col, HudColor(0x060607, 0.75f));
    EXPECT_EQ(list->VtxBuffer[plain].col, HudColor(0xFF0000, 1.0f));
    m_ImGui.End();
}

// ImGui takes only font sizes above zero that survive its rounding: a mod's size outside 1..1024
// pixels, or not a number, draws and measures nothing, in the pass and anywhere.
TEST_F(ModHudApi, TextSizesBelowOnePixelDrawAndMeasureNothing)
{
    // 0/0 is not a number and compares false with everything, so a test for "below 1 or above
    // 1024" alone would let it through.
    for (const char* size : {"0", "0.3", "-5", "0/0", "-math.huge", "1025", "1e10", "math.huge"}) {
        EXPECT_EQ(Vertices(std::string("kvn.hud.text(10, 10, ") + size + ", 0xFFFFFF, 1, 'x')"), 0) << size;
        EXPECT_EQ(LuaRuntime::Call("d.a", std::string("w, h = kvn.hud.text_size(") + size + ", 'x')"), "") << size;
        EXPECT_EQ(LuaRuntime::Global("d.a", "w") + " " + LuaRuntime::Global("d.a", "h"), "0.0 0.0") << size;
    }
    // Both ends of the range are allowed.
    EXPECT_GT(Vertices("kvn.hud.text(10, 10, 1, 0xFFFFFF, 1, 'x')"), 0);
    EXPECT_GT(Vertices("kvn.hud.text(10, 10, 1024, 0xFFFFFF, 1, 'x')"), 0);
}

TEST_F(ModHudApi, FontsAreNamedOrRefused)
{
    // A font of false is accepted like a known name; only the absence of an error is checked, not
    // the widths.
    EXPECT_EQ(LuaRuntime::Call("d.a", "w1 = kvn.hud.text_size(16, 'Ab', 'heavy') w2 = kvn.hud.text_size(16, 'Ab', false)"),
              "");
    EXPECT_NE(LuaRuntime::Call("d.a", "kvn.hud.text_size(16, 'Ab', 'bold')").find(
                  "expected \"condensed\", \"body\" or \"heavy\""),
              std::string::npos);
}

TEST_F(ModHudApi, LeftClipRectanglesArePoppedAndCornersSnapped)
{
    // Two framebuffer pixels per unit make the pixel grid half a unit wide.
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(2, 2);
    m_ImGui.Begin();
    // Two clips are pushed and none popped, so the pass itself has to bring the stack back.
    EXPECT_EQ(LuaRuntime::Call("d.a", "hud_fn = function() kvn.hud.push_clip(10.3, 10.2, 20, 20) "
                                      "kvn.hud.push_clip(0, 0, 5, 5) kvn.hud.rect(0, 0, 1, 1, 0xFFFFFF) end"),
              "");
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    const int clips = list->_ClipRectStack.Size;
    ModRuntimeHudDraw();
    EXPECT_EQ(list->_ClipRectStack.Size, clips);
    EXPECT_EQ(g_ModLua.m_Hud.m_iClipDepth, 0);
    m_ImGui.End();
    // The first clip's corner: 10.3 and 10.2 on a half-unit grid.
    EXPECT_EQ(LuaRuntime::Call("d.a", "hud_fn = function() kvn.hud.push_clip(10.3, 10.2, 20, 20) "
                                      "kvn.hud.rect(0, 0, 100, 100, 0xFFFFFF) end"),
              "");
    m_ImGui.Begin();
    ModRuntimeHudDraw();
    bool snapped = false;
    // 10.3 is 20.6 pixels, rounded to 21 and so 10.5 units; 10.2 is 20.4, rounded to 20 and so
    // 10.0. Commands without elements draw nothing and are passed over.
    for (const ImDrawCmd& cmd : list->CmdBuffer)
        snapped |= cmd.ElemCount > 0 && cmd.ClipRect.x == g_ModLua.m_Hud.m_Picture.x + 10.5f &&
                   cmd.ClipRect.y == g_ModLua.m_Hud.m_Picture.y + 10.0f;
    EXPECT_TRUE(snapped);
    m_ImGui.End();
}

// The main camera's root-to-clip matrix: x doubled, clip w three times z.
TEST_F(ModHudApi, WorldToScreenIsNilBehindTheCamera)
{
    // With this matrix a point at z -10 gets w -30, behind the camera, and one at z 10 gets w 30.
    float rootToClip[16] = {};
    rootToClip[0] = 2.0f;
    rootToClip[5] = 1.0f;
    rootToClip[11] = 3.0f;
    rootToClip[14] = 1.0f;
    SDrawListSDL list;
    SDL_zero(list);
    list.m_lFrame = 7;
    const unsigned full[4] = {0, 0, 512, 448};
    HighlightSetDim(0.0f, 0.0f);
    // The test hands the matrix over only here, so world_to_screen depends on this flush.
    HighlightFlush(&list, rootToClip, full);
    m_ImGui.HudVertices();   // a pass records the picture
    EXPECT_EQ(LuaRuntime::Call("d.a", "bx, by, bon = kvn.hud.world_to_screen(0, 0, -10) "
                                      "fx, fy, fon = kvn.hud.world_to_screen(0, 0, 10)"),
              "");
    EXPECT_EQ(LuaRuntime::Global("d.a", "bx"), "nil");
    EXPECT_EQ(LuaRuntime::Global("d.a", "by"), "nil");
    EXPECT_EQ(LuaRuntime::Global("d.a", "bon"), "false");
    EXPECT_EQ(LuaRuntime::Global("d.a", "fon"), "true");
    // The point has x 0, which projects to the middle of the picture whatever w is.
    EXPECT_NEAR(std::stof(LuaRuntime::Global("d.a", "fx")), g_ModLua.m_Hud.m_Picture.width * 0.5f, 1e-3f);
    // The camera was recorded outside the fixture, so it is cleared here to keep it from later
    // tests.
    HighlightClear();
}

}  // namespace
