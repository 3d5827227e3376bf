// The touch controls painted through Dear ImGui and its SDL GPU backend, read back under Xvfb,
// and the painters' geometry on ImGui draw lists.
#include "game/gui/hud/hudprimitives.h"
#include "host/input/touchdraw.h"
#include "host/settings.h"
#include "tests/support/gpuharness.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlgpu3.h>

#include <cmath>
#include <vector>

namespace {

// Checks the touch painters on two levels: finished pixels read back from a GPU target, and the
// vertices that painters append to ImGui's foreground draw list. The fixture owns the harness, the
// ImGui context and m_Snap, the snapshot that tests edit before passing it to TouchDrawSnapshot.
// NewFrame has to come before any painting; after it a test either calls Render, which ends the
// frame itself, or closes the frame with ImGui::EndFrame. The vertex helpers note the buffer size
// first and look just at what was added after it, so many paints can share one frame.
constexpr int kW = 128;
constexpr int kH = 96;

class TouchDraw : public ::testing::Test {
protected:
    // Builds in order of dependence: device and window, then the context, then the two backends
    // that attach to that context. A failed ASSERT leaves SetUp early, yet gtest still runs
    // TearDown, which is why the pointer and the flag record how far this got.
    void SetUp() override
    {
        SettingsDefaults(Settings());
        m_Harness = kvntest::GpuHarnessOpen(kW, kH);
        ASSERT_TRUE(m_Harness.ok) << m_Harness.error;
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Stops ImGui from reading or writing its ini file, so no window state carries over
        // between runs.
        io.IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplSDL3_InitForSDLGPU(m_Harness.window));
        ImGui_ImplSDLGPU3_InitInfo init{};
        init.Device = m_Harness.device;
        // The backend builds its pipeline for this format and sample count, so the texture bound
        // in Render has to agree with them.
        init.ColorTargetFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        init.MSAASamples = SDL_GPU_SAMPLECOUNT_1;
        ASSERT_TRUE(ImGui_ImplSDLGPU3_Init(&init));
        m_bBackend = true;
        // A zeroed snapshot holds no visible control, no stick and no ripple; a test switches on
        // just what it wants to measure.
        m_Snap = {};
        m_Snap.m_eMode = TOUCH_MODE_GAMEPLAY;
        m_Snap.m_Viewport = {float(kW), float(kH), 0, 0, 0, 0};
        for (int i = 0; i < kTouchButtonCount; ++i)
            m_Snap.m_aButtons[i].m_uId = uint32_t(i);
    }
    void TearDown() override
    {
        // The backends detach while their context is still alive, and the harness closes last
        // because the renderer backend frees its GPU objects through the harness's device.
        if (m_bBackend) {
            ImGui_ImplSDLGPU3_Shutdown();
            ImGui_ImplSDL3_Shutdown();
        }
        if (m_pContext)
            ImGui::DestroyContext(m_pContext);
        kvntest::GpuHarnessClose(m_Harness);
        // Settings() is shared by the whole process, so changes made by one test must not reach
        // the next.
        SettingsDefaults(Settings());
    }
    void NewFrame()
    {
        ImGui_ImplSDLGPU3_NewFrame();
        ImGui_ImplSDL3_NewFrame();
        // The SDL backend has just written the window's size here. Overriding it after that call
        // and before ImGui::NewFrame, which reads it, ties the frame to the size of the render
        // target.
        ImGui::GetIO().DisplaySize = ImVec2(float(kW), float(kH));
        ImGui::NewFrame();
    }
    // Renders the frame onto a target cleared to the colour and reads it back.
    std::vector<uint8_t> Render(SDL_FColor clear)
    {
        ImGui::Render();
        SDL_GPUTexture* tex = kvntest::GpuHarnessTarget(m_Harness, kW, kH);
        EXPECT_NE(tex, nullptr);
        SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(m_Harness.device);
        // This uploads the vertex and index data in a copy pass, which SDL GPU does not allow
        // inside a render pass, so it has to precede SDL_BeginGPURenderPass.
        ImGui_ImplSDLGPU3_PrepareDrawData(ImGui::GetDrawData(), cmd);
        SDL_GPUColorTargetInfo color{};
        color.texture = tex;
        color.clear_color = clear;
        color.load_op = SDL_GPU_LOADOP_CLEAR;
        // STORE keeps the painted result after the pass ends; the readback depends on it.
        color.store_op = SDL_GPU_STOREOP_STORE;
        SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &color, 1, nullptr);
        ImGui_ImplSDLGPU3_RenderDrawData(ImGui::GetDrawData(), cmd, pass);
        SDL_EndGPURenderPass(pass);
        EXPECT_TRUE(SDL_SubmitGPUCommandBuffer(cmd));
        std::vector<uint8_t> px;
        EXPECT_TRUE(kvntest::GpuHarnessReadback(m_Harness, tex, kW, kH, &px));
        SDL_ReleaseGPUTexture(m_Harness.device, tex);
        return px;
    }
    // Rewrites the whole slot of one control as a round one: x and y are its centre, and the width
    // and height slots both hold the radius. The returned reference points into m_Snap, so a test
    // that assigns it to a plain variable works on a copy.
    STouchButtonRectSDL& Round(int id, float x, float y, float r)
    {
        STouchButtonRectSDL& b = m_Snap.m_aButtons[id];
        b = {uint32_t(id), 1, 1, 1, 0, 0, x, y, r, r, 1.0f, nullptr};
        return b;
    }
    // The bounds of the vertices a painter adds.
    template <class F>
    ImVec4 Bounds(F paint, int* added = nullptr)
    {
        ImDrawList* list = ImGui::GetForegroundDrawList();
        const int before = list->VtxBuffer.Size;
        paint(list);
        // Starts inverted so that the first vertex sets all four sides. If nothing is painted it
        // stays inverted, so callers that expect nothing check the added count instead.
        ImVec4 b(1e9f, 1e9f, -1e9f, -1e9f);
        for (int i = before; i < list->VtxBuffer.Size; ++i) {
            // Positions include ImGui's anti-aliasing fringe and so reach slightly past the shape.
            // Comparing two bounds cancels that out.
            const ImVec2 p = list->VtxBuffer[i].pos;
            b.x = SDL_min(b.x, p.x);
            b.y = SDL_min(b.y, p.y);
            b.z = SDL_max(b.z, p.x);
            b.w = SDL_max(b.w, p.y);
        }
        if (added)
            *added = list->VtxBuffer.Size - before;
        return b;
    }

    kvntest::SGpuHarness m_Harness;
    ImGuiContext* m_pContext = nullptr;
    // Becomes true once both backends are up.
    bool m_bBackend = false;
    STouchRenderSnapshotSDL m_Snap{};
};

TEST_F(TouchDraw, RoundBodyIsTwoNearBlackLayersOverTheClearColour)
{
    Round(TOUCH_RELOAD, 64, 48, 40);
    NewFrame();
    TouchDrawSnapshot(ImGui::GetForegroundDrawList(), m_Snap, 1.0f);
    const SDL_FColor clear = {200 / 255.0f, 120 / 255.0f, 40 / 255.0f, 1};
    const std::vector<uint8_t> px = Render(clear);
    // Has to be fatal, since the pixel lookups below index straight into the vector.
    ASSERT_EQ(px.size(), size_t(kW * kH * 4));
    // In the body, off the icon (its arc lies within 11 px of the centre) and inside the rim.
    const int x = 64 + int(0.8f * 40 * 0.7071f), y = 48 + int(0.8f * 40 * 0.7071f);
    // Vertex colours carry 8-bit alpha, so the layers are really 71/255 and 122/255 rather than
    // exactly 0.28 and 0.48.
    const float a1 = std::lround(0.28f * 255) / 255.0f, a2 = std::lround(0.48f * 255) / 255.0f;
    const float black[3] = {6, 6, 7};
    const float base[3] = {200, 120, 40};
    for (int ch = 0; ch < 3; ++ch) {
        // Ordinary source-over blending, applied twice. For red: 200 becomes about 146 under the
        // first layer and about 79 under the second.
        float v = base[ch] * (1 - a1) + black[ch] * a1;
        v = v * (1 - a2) + black[ch] * a2;
        // Four bytes per pixel, rows of kW pixels. The tolerance of 2 absorbs rounding to 8 bits
        // at each blend.
        EXPECT_NEAR(float(px[(y * kW + x) * 4 + ch]), v, 2.0f) << "channel " << ch;
    }
    // Outside the control the clear colour is untouched.
    EXPECT_EQ(px[(2 * kW + 2) * 4 + 0], 200);
    EXPECT_EQ(px[(2 * kW + 2) * 4 + 1], 120);
}

TEST_F(TouchDraw, AlphaOpacityAndPressGeometry)
{
    // The three values cover both limits and the middle: 0.05 is raised to 0.2, 1.5 is cut to 1,
    // and 0.72 passes unchanged.
    EXPECT_FLOAT_EQ(TouchDrawOpacity(0.05f), 0.2f);
    EXPECT_FLOAT_EQ(TouchDrawOpacity(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(TouchDrawOpacity(0.72f), 0.72f);
    NewFrame();
    // Alpha 0.01 adds no vertex, for circles and pills alike.
    STouchButtonRectSDL round = Round(TOUCH_RELOAD, 64, 48, 20);
    round.m_fAlpha = 0.01f;
    // Starts at -1 so that a count that was never written cannot pass for 0.
    int added = -1;
    Bounds([&](ImDrawList* l) { DrawCircleTouchButton(l, round, 0, 1, m_Snap); }, &added);
    EXPECT_EQ(added, 0);
    // The pill arrives at the same 0.01 by another route: its own alpha of 0.02 times the opacity
    // argument of 0.5.
    STouchButtonRectSDL pill = {TOUCH_MENU_SELECT, 1, 0, 1, 0, 0, 30, 30, 60, 24, 0.02f, "SELECT"};
    Bounds([&](ImDrawList* l) { DrawPillTouchButton(l, pill, 0, 0.5f, false); }, &added);
    EXPECT_EQ(added, 0);

    // A press shrinks a circle by 6 % (Vesprin body: its rim stays 1.5 px wide at this size).
    m_Snap.m_Context.m_bVesprinHud = 1;
    round.m_fAlpha = 1;
    round.m_uId = TOUCH_LIST_UP;
    const ImVec4 idle = Bounds([&](ImDrawList* l) { DrawCircleTouchButton(l, round, 0, 1, m_Snap); });
    const ImVec4 pressed = Bounds([&](ImDrawList* l) { DrawCircleTouchButton(l, round, 1, 1, m_Snap); });
    // The radius of 20 loses 1.2 px, so the width shrinks by 2.4 px.
    EXPECT_NEAR((idle.z - idle.x) - (pressed.z - pressed.x), 2 * 0.06f * 20, 0.05f);
    // A press grows a pill by 1.5 px on every side.
    pill.m_fAlpha = 1;
    const ImVec4 pillIdle = Bounds([&](ImDrawList* l) { DrawPillTouchButton(l, pill, 0, 1, false); });
    const ImVec4 pillPressed = Bounds([&](ImDrawList* l) { DrawPillTouchButton(l, pill, 1, 1, false); });
    // A pill's x and y are its top left corner, so the left edge moves from 30 to 28.5 and the
    // bottom from 54 to 55.5, fringe aside.
    EXPECT_NEAR(pillIdle.x - pillPressed.x, 1.5f, 0.01f);
    EXPECT_NEAR(pillPressed.w - pillIdle.w, 1.5f, 0.01f);
    // Closes the frame without producing draw data; vertex checks need no GPU work.
    ImGui::EndFrame();
}

TEST_F(TouchDraw, PolygonsAndNothingToDraw)
{
    NewFrame();
    // Two points enclose no area, so nothing may be added.
    ImVec2 two[2] = {{0, 0}, {10, 10}};
    int added = -1;
    Bounds([&](ImDrawList* l) { FillPolygon(l, two, 2, IM_COL32_WHITE); }, &added);
    EXPECT_EQ(added, 0);
    // Either winding fills the same area; a concave outline fills too.
    ImVec2 cw[4] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    ImVec2 ccw[4] = {{10, 10}, {10, 50}, {50, 50}, {50, 10}};
    const ImVec4 a = Bounds([&](ImDrawList* l) { FillPolygon(l, cw, 4, IM_COL32_WHITE); });
    const ImVec4 b = Bounds([&](ImDrawList* l) { FillPolygon(l, ccw, 4, IM_COL32_WHITE); });
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.w, b.w, 0.01f);
    // The point at (25, 30) makes the notch, and the last point lies half a pixel from the first,
    // so the outline almost repeats its start.
    ImVec2 arrow[5] = {{10, 10}, {50, 30}, {10, 50}, {25, 30}, {10, 10.5f}};
    Bounds([&](ImDrawList* l) { FillPolygon(l, arrow, 5, IM_COL32_WHITE); }, &added);
    EXPECT_GT(added, 0);
    // Mode 0 or a 1-unit viewport paints nothing.
    Round(TOUCH_RELOAD, 64, 48, 20);
    m_Snap.m_eMode = TOUCH_MODE_NONE;
    Bounds([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); }, &added);
    EXPECT_EQ(added, 0);
    m_Snap.m_eMode = TOUCH_MODE_GAMEPLAY;
    m_Snap.m_Viewport.m_fHeight = 1;
    Bounds([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); }, &added);
    EXPECT_EQ(added, 0);
    // The height must be usable again before the painting checks below.
    m_Snap.m_Viewport.m_fHeight = float(kH);
    // Every control of every mode paints in both looks without tripping ImGui.
    for (int vesprin = 0; vesprin < 2; ++vesprin)
        for (int id = 0; id < kTouchButtonCount; ++id) {
            STouchButtonRectSDL& r = Round(id, 64, 48, 20);
            r.m_pszLabel = "LABEL";
            r.m_bActive = id % 3 == 0;
            r.m_bRound = id % 2 == 0;
            m_Snap.m_Context.m_bVesprinHud = uint8_t(vesprin);
            m_Snap.m_fThrowCharge = 0.99f;
            m_Snap.m_afPress[id] = 0.5f;
        }
    m_Snap.m_MoveStick = {1, 1, 30, 60, 30, 60, 50, 40, 20, 1, 0, 1};
    // Active flag, position and age; at 0.1 the ripple is still well short of the age of 0.35 at
    // which it has faded out.
    m_Snap.m_aRipples[0] = {1, 10, 10, 0.1f};
    Bounds([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); }, &added);
    EXPECT_GT(added, 0);
    m_Snap.m_Context.m_bVesprinHud = 0;
    m_Snap.m_eMode = TOUCH_MODE_MAP;
    Bounds([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); }, &added);
    EXPECT_GT(added, 0);
    ImGui::EndFrame();
}

TEST_F(TouchDraw, VesprinTopRowShowsIconsAndMapWaitsForTheCompass)
{
    NewFrame();
    // Text is the only thing drawn with texture coordinates other than the atlas's white pixel
    // once lines are not drawn from the atlas.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // Returns the number of vertices added and counts text vertices separately, so a test can tell
    // a control drawn without text from one not drawn at all.
    const auto paint = [&](auto painter, int* glyphs) {
        ImDrawList* list = ImGui::GetForegroundDrawList();
        list->Flags &= ~ImDrawListFlags_AntiAliasedLinesUseTex;
        const int before = list->VtxBuffer.Size;
        painter(list);
        *glyphs = 0;
        for (int i = before; i < list->VtxBuffer.Size; ++i)
            if (list->VtxBuffer[i].uv.x != white.x || list->VtxBuffer[i].uv.y != white.y)
                ++*glyphs;
        return list->VtxBuffer.Size - before;
    };
    const struct {
        int id;
        const char* label;
    } top[] = {{TOUCH_PAUSE, "PAUSE"}, {TOUCH_BRIEF, "BRIEF"}, {TOUCH_MAP, "MAP"}, {TOUCH_CAMERA, "1ST"}};
    for (const auto& t : top) {
        const STouchButtonRectSDL pill = {uint32_t(t.id), 1, 0, 1, 0, 0, 20, 20, 40, 26, 1, t.label};
        int glyphs = -1;
        EXPECT_GT(paint([&](ImDrawList* l) { DrawPillTouchButton(l, pill, 0, 1, true); }, &glyphs), 0) << t.label;
        EXPECT_EQ(glyphs, 0) << t.label;
        paint([&](ImDrawList* l) { DrawPillTouchButton(l, pill, 0, 1, false); }, &glyphs);
        if (t.id == TOUCH_PAUSE)
            EXPECT_EQ(glyphs, 0) << "the classic PAUSE shows the pause sign";
        else
            EXPECT_GT(glyphs, 0) << t.label;
    }

    // In Vesprin play the MAP control paints only once the compass shows or the player moved it.
    Round(TOUCH_MAP, 100, 20, 12);
    m_Snap.m_Context.m_bVesprinHud = 1;
    int glyphs = 0;
    // MAP is the one visible control and no stick or ripple is active, so the count is MAP's
    // alone.
    const auto map = [&] { return paint([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); }, &glyphs); };
    EXPECT_EQ(map(), 0);
    m_Snap.m_Context.m_bCompassShown = 1;
    EXPECT_GT(map(), 0);
    m_Snap.m_Context.m_bCompassShown = 0;
    // A saved offset on one axis is enough to count as moved, even with the compass hidden.
    Settings()->m_afTouchPos[TOUCH_MAP][1] = 0.05f;
    EXPECT_GT(map(), 0);
    // With the offset and the compass both off again, the next check shows that the classic look
    // needs neither.
    Settings()->m_afTouchPos[TOUCH_MAP][1] = 0;
    m_Snap.m_Context.m_bVesprinHud = 0;
    EXPECT_GT(map(), 0);
    ImGui::EndFrame();
}

// True when some vertex the painter added has the RGB colour.
template <class F>
bool PaintsColour(F paint, uint32_t rgb, int* maxAlpha = nullptr)
{
    ImDrawList* list = ImGui::GetForegroundDrawList();
    const int before = list->VtxBuffer.Size;
    paint(list);
    // IM_COL32 puts 0xRRGGBB into ImGui's own byte order. Alpha is 0 because the comparison masks
    // it out.
    const ImU32 want = IM_COL32((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0);
    bool found = false;
    int alpha = 0;
    for (int i = before; i < list->VtxBuffer.Size; ++i) {
        const ImU32 col = list->VtxBuffer[i].col;
        if ((col & ~IM_COL32_A_MASK) == want) {
            found = true;
            // Fringe vertices share the RGB at alpha 0 and match too, so the largest alpha is the
            // one that describes the painted line. It stays 0 when the colour is not found.
            alpha = SDL_max(alpha, int((col >> IM_COL32_A_SHIFT) & 0xFF));
        }
    }
    if (maxAlpha)
        *maxAlpha = alpha;
    return found;
}

TEST_F(TouchDraw, ThrowRingRipplesAndHudColours)
{
    // Alpha 0.5 is 127.5 and is cut down to 127, not rounded up; the next two lines check that
    // alpha is clamped to 0 and 1.
    EXPECT_EQ(HudColor(0xC81822, 0.5f), IM_COL32(0xC8, 0x18, 0x22, 127));
    EXPECT_EQ(HudColor(0xF2EEE6, 2.0f), IM_COL32(0xF2, 0xEE, 0xE6, 255));
    EXPECT_EQ(HudColor(0x060607, -1.0f), IM_COL32(6, 6, 7, 0));
    NewFrame();
    // The THROW ring is red below a charge of 0.98 and gold from it.
    STouchButtonRectSDL b = Round(TOUCH_THROW, 64, 48, 20);
    // b is a copy of the control, but the charge is read from m_Snap, so changing it here is
    // enough.
    m_Snap.m_fThrowCharge = 0.97f;
    EXPECT_FALSE(PaintsColour([&](ImDrawList* l) { DrawCircleTouchButton(l, b, 0, 1, m_Snap); }, kTouchGold));
    m_Snap.m_fThrowCharge = 0.98f;
    EXPECT_TRUE(PaintsColour([&](ImDrawList* l) { DrawCircleTouchButton(l, b, 0, 1, m_Snap); }, kTouchGold));
    m_Snap.m_fThrowCharge = 0;
    // Hides the control that Round left in the snapshot, so that the ripple is all that paints and
    // its width can be measured.
    m_Snap.m_aButtons[TOUCH_THROW].m_bVisible = 0;
    // A ripple starts brightest at radius 8 and grows towards 34 as it fades.
    m_Snap.m_aRipples[0] = {1, 64, 48, 0};
    int alpha = 0;
    ImVec4 start;
    ASSERT_TRUE(PaintsColour(
        [&](ImDrawList* l) {
            // Measures the horizontal extent during the same paint that supplies the colour, as
            // PaintsColour reports no positions.
            const int before = l->VtxBuffer.Size;
            TouchDrawSnapshot(l, m_Snap, 1);
            start = ImVec4(1e9f, 0, -1e9f, 0);
            for (int i = before; i < l->VtxBuffer.Size; ++i) {
                start.x = SDL_min(start.x, l->VtxBuffer[i].pos.x);
                start.z = SDL_max(start.z, l->VtxBuffer[i].pos.x);
            }
        },
        kTouchRed, &alpha));
    EXPECT_NEAR(alpha, 0.75f * 255, 1.5f);
    EXPECT_NEAR((start.z - start.x) / 2, 8 + 1, 1.01f);  // radius 8 and half its 2-pixel line
    m_Snap.m_aRipples[0].m_fAge = 0.3f;
    ImVec4 late = Bounds([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); });
    // The radius grows linearly from 8 by 26 over an age of 0.35: at 0.3 it is about 30.3, plus
    // half the line width.
    EXPECT_NEAR((late.z - late.x) / 2, 8 + 26 * (0.3f / 0.35f) + 1, 1.01f);
    m_Snap.m_aRipples[0].m_fAge = 0.35f;
    PaintsColour([&](ImDrawList* l) { TouchDrawSnapshot(l, m_Snap, 1); }, kTouchRed, &alpha);
    // Passes whether the ripple is skipped or painted fully transparent.
    EXPECT_EQ(alpha, 0);
    ImGui::EndFrame();
}

} // namespace
