// The HUD layout functions against a window's HUD area: the fall-back without pc_hud_size, the
// mapping of console coordinates, the HUD and menu camera scales as the renderer applies them to
// a projection and a scissor, the HUD-drawn stamp, and the HUD kit's colours and heavy font.
#include "game/gui/desktop/hudlayout.h"
#include "game/gui/hud/hudprimitives.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/gpudevice.h"
#include "host/launcher/hudfonts.h"
#include "host/settings.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

namespace {

// Puts the global settings, view and layout state at a known start for each test: a 1280 x 720
// window with both HUD options off. Camera 0 serves as the HUD camera, 1 as the menu camera, 2 as
// the background camera and 3 as one the layout does not know.
class HudLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsDefaults(Settings());
        Settings()->m_bPcHudSize = false;
        Settings()->m_bHudToEdges = false;
        // The tests count on a fresh state, such as a placed size of 0 and no HUD drawn yet.
        HudLayoutReset();
        Window(1280, 720);
        m_Defs.m_pGUISystem = m_System.Get();
        m_System->SetCamera(ZXMLGUISystem::CAM_Menu, const_cast<ZCAMERA*>(Camera(1)));
        m_System->SetCamera(ZXMLGUISystem::CAM_Background, const_cast<ZCAMERA*>(Camera(2)));
        m_Defs.Add("PauseMenu");
        m_Defs.Add("WeaponUpgradeMenu");
    }
    void TearDown() override
    {
        m_Defs.m_pGUISystem = nullptr;
        SettingsDefaults(Settings());
        GpuViewCompute(0, 0, 0, 0, 1);
        HudLayoutReset();
    }
    // Settings and GPU view change together, so the layout functions see one window size from
    // both.
    void Window(int w, int h)
    {
        Settings()->m_lWindowWidth = w;
        Settings()->m_lWindowHeight = h;
        GpuViewCompute(w, h, 0, 0, 1);
    }
    // Distinct camera pointers: the layout functions only compare them.
    static const ZCAMERA* Camera(int i) { return reinterpret_cast<const ZCAMERA*>(&s_aCameras[i]); }

    // Only the addresses matter; nothing may read a camera through them.
    static inline char s_aCameras[4] = {};
    kvntest::SMenuWindowDefs m_Defs;
    // Takes the address of m_Defs, so it is declared after it and destroyed before it. TearDown
    // clears the pointer back to the system first.
    kvntest::SMenuSystem m_System{&m_Defs};
};

TEST_F(HudLayout, WithoutThePcHudSizeEveryFunctionFallsBack)
{
    PortPcHudSetCamera(Camera(0));
    // With a window open and the HUD camera set, the refusals below come from the setting alone;
    // without an open window the menu scale is refused anyway.
    ASSERT_TRUE(m_System->OpenWindow("PauseMenu", true, false));
    float w = 0, h = 0, x = 100, y = 200, a, b, c;
    EXPECT_FALSE(PortPcHudSize());
    EXPECT_EQ(PortPcHudResolution(&w, &h), 448.0f);
    EXPECT_EQ(w, 512.0f);
    PortPcHudFromLogical(&x, &y);
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(y, 200.0f);
    EXPECT_FALSE(PortPcHudCameraScale(Camera(0), &a, &b, &c));
    EXPECT_FALSE(PortPcMenuCameraScale(Camera(1), &a, &b));
    EXPECT_FALSE(PortPcMenuScale(&a, &b));
    const float in[3] = {1, 2, 3};
    float out[3];
    PortCrosshairPos(in, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
}

TEST_F(HudLayout, TheHudAreaOfAWideWindowAndTheCameraScales)
{
    Settings()->m_bPcHudSize = true;
    PortPcHudSetCamera(Camera(0));
    float w = 0, h = 0;
    ASSERT_TRUE(PortPcHudSize());
    EXPECT_EQ(PortPcHudResolution(&w, &h), 720.0f);
    EXPECT_EQ(w, 960.0f);  // 1280 pixels of a picture 682.7 logical units wide, 512 of them
    float x = 256, y = 224;
    PortPcHudFromLogical(&x, &y);
    // 256 x 960 / 512 = 480, and for y 224 x 720 / 448 = 360.
    EXPECT_FLOAT_EQ(x, 480.0f);
    EXPECT_FLOAT_EQ(y, 360.0f);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    float x0 = -1, sx = 0, sy = 0;
    ASSERT_TRUE(PortPcHudCameraScale(Camera(0), &x0, &sx, &sy));
    EXPECT_EQ(x0, 0.0f);
    EXPECT_FLOAT_EQ(sx, 512.0f / 960.0f);
    EXPECT_FLOAT_EQ(sy, 448.0f / 720.0f);
    EXPECT_FALSE(PortPcHudCameraScale(Camera(1), &x0, &sx, &sy));
    EXPECT_FALSE(PortPcHudCameraScale(nullptr, &x0, &sx, &sy));

    // The renderer's projection: a HUD pixel X lands on the logical x X x 512 / 960 (plus the
    // half-pixel the scale carries); y likewise.
    float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1792, 1824, 0, 1};
    // The bracket cancels the scaling of the matrix's own translation: 1792 x sx + (1792 - sx x
    // 1792) is 1792 again, which leaves x0 and half a scaled pixel.
    const float ox = sx * 0.5f + (x0 + 1792.0f - sx * 1792.0f);
    const float oy = sy * 0.5f + (1824.0f - sy * 1824.0f);
    CameraScaleProjection(p, sx, sy, ox, oy);
    const float hud[4] = {960, 720, 0, 1};
    float gs[2] = {};
    // A row vector times the matrix: the translation sits in elements 12 and 13 and is taken in by
    // hud[3] = 1.
    for (int col = 0; col < 2; ++col)
        for (int k = 0; k < 4; ++k)
            gs[col] += hud[k] * p[k * 4 + col];
    EXPECT_NEAR(gs[0], 1792.0f + 512.0f + 0.5f * sx, 1e-3f);
    EXPECT_NEAR(gs[1], 1824.0f + 448.0f + 0.5f * sy, 1e-3f);

    // With the HUD out to the picture's edges the area starts left of the console screen: HUD
    // pixel 0 lands on its left edge, pixel 1280 on its right.
    Settings()->m_bHudToEdges = true;
    EXPECT_EQ(PortPcHudResolution(&w, &h), 720.0f);
    EXPECT_EQ(w, 1280.0f);
    ASSERT_TRUE(PortPcHudCameraScale(Camera(0), &x0, &sx, &sy));
    // The picture is 682.7 logical units wide, 170.7 more than 512, so each side gains 85.3 and
    // the left edge is at -85.3.
    const float left = -(384.0f * 16.0f / 9.0f - 512.0f) / 2.0f;
    EXPECT_NEAR(x0, left, 1e-3f);
    EXPECT_NEAR(sx, (512.0f - 2.0f * left) / 1280.0f, 1e-5f);
    float q[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1792, 1824, 0, 1};
    // oy is used again because the area is still 720 high, so sy has not changed.
    CameraScaleProjection(q, sx, sy, sx * 0.5f + (x0 + 1792.0f - sx * 1792.0f), oy);
    EXPECT_NEAR(q[12], 1792.0f + left + 0.5f * sx, 1e-3f);
    EXPECT_NEAR(1280.0f * q[0] + q[12], 1792.0f + 512.0f - left + 0.5f * sx, 1e-2f);
    x = 0, y = 448;
    PortPcHudFromLogical(&x, &y);
    // Logical 0 lies 85.3 units in from the left edge: 85.3 x 1280 / 682.7 = pixel 160.
    EXPECT_NEAR(x, -left * 1280.0f / (512.0f - 2.0f * left), 1e-3f);
    EXPECT_FLOAT_EQ(y, 720.0f);
}

TEST_F(HudLayout, MenuCamerasScaleUnlessA3dMenuIsOnTopOrTheAreaIsNoLarger)
{
    Settings()->m_bPcHudSize = true;
    float sx = 0, sy = 0;
    EXPECT_FALSE(PortPcMenuCameraScale(Camera(1), &sx, &sy));  // no window open
    ASSERT_TRUE(m_System->OpenWindow("PauseMenu", true, false));
    ASSERT_TRUE(PortPcMenuCameraScale(Camera(1), &sx, &sy));
    EXPECT_FLOAT_EQ(sx, 512.0f / 960.0f);
    EXPECT_FLOAT_EQ(sy, 448.0f / 720.0f);
    EXPECT_TRUE(PortPcMenuScale(&sx, &sy));
    EXPECT_TRUE(PortPcMenuCameraScale(Camera(2), &sx, &sy));  // the 2-D background camera
    // The same camera stops scaling once the background is 3-D.
    m_System->Set3DBackground(true);
    EXPECT_FALSE(PortPcMenuCameraScale(Camera(2), &sx, &sy));
    EXPECT_FALSE(PortPcMenuCameraScale(Camera(3), &sx, &sy));  // not a menu camera

    ASSERT_TRUE(m_System->OpenWindow("WeaponUpgradeMenu", true, false));
    EXPECT_FALSE(PortPcMenuCameraScale(Camera(1), &sx, &sy));
    // Brings the pause menu back on top; under the weapon menu, all the sizes below would be
    // refused.
    ASSERT_TRUE(m_System->OpenWindow("PauseMenu", true, true));
    ASSERT_STREQ(m_System->GetTopWindow()->GetName(), "PauseMenu");

    struct Case {
        int w, h;
        bool scaled;
        float sx, sy;
    };
    // The area is 4/3 as wide as the window is high, and factors stop at 1. At 640 x 480 that
    // gives 512 / 640 = 0.8. At 512 x 448 the width is 597.3, taken as 597, and one factor below 1
    // is enough to scale.
    const Case cases[] = {
        {640, 480, true, 0.8f, 448.0f / 480.0f},
        {400, 300, false, 0, 0},  // both factors would be 1
        {512, 448, true, 512.0f / 597.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Window(c.w, c.h);
        SCOPED_TRACE(c.w);
        // Clears the last case's factors, which could otherwise pass for this one's.
        sx = sy = 0;
        ASSERT_EQ(PortPcMenuCameraScale(Camera(1), &sx, &sy), c.scaled);
        if (c.scaled) {
            EXPECT_NEAR(sx, c.sx, 1e-5f);
            EXPECT_NEAR(sy, c.sy, 1e-5f);
        }
    }
    // The scissor of a scaled menu camera shrinks about the viewport's centre.
    int32_t scissor[4] = {0, 511, 0, 447};
    const int32_t viewport[4] = {0, 0, 512, 448};
    // The scissor is ordered left, right, top, bottom, the viewport x, y, width, height. About the
    // centre (256, 224) the left edge becomes 256 - 256 x 0.8 = 51.2, kept as 51, and the top 224
    // - 224 x 0.5 = 112.
    CameraScaleScissor(scissor, viewport, 0.8f, 0.5f);
    EXPECT_EQ(scissor[0], 51);
    EXPECT_EQ(scissor[1], 460);
    EXPECT_EQ(scissor[2], 112);
    EXPECT_EQ(scissor[3], 336);
}

TEST_F(HudLayout, PlacedSizeAndTheHudDrawnStamp)
{
    float ow = -1, oh = -1;
    // Answers whether the size differs from the stored one, hands back the old size and stores the
    // new: true from 0, then false for the same size, then true again after 960 x 720 was placed.
    EXPECT_TRUE(PortPcHudPlacedFor(512, 448, &ow, &oh));
    EXPECT_EQ(ow, 0.0f);
    EXPECT_FALSE(PortPcHudPlacedFor(512, 448, &ow, &oh));
    PortPcHudPlaced(960, 720);
    EXPECT_TRUE(PortPcHudPlacedFor(512, 448, &ow, &oh));
    EXPECT_EQ(ow, 960.0f);
    EXPECT_EQ(oh, 720.0f);

    EXPECT_FALSE(HudGameHudShown());
    g_pGameData->m_apPlayers[0] = reinterpret_cast<ZPlayer*>(&s_aCameras[3]);  // only tested for null
    g_pSysInterface->m_lFrameCount = 10;
    EXPECT_FALSE(HudGameHudShown());  // never drawn
    PortGameHudDrawn();
    // The stamp made at frame 10 holds for two more frames and has run out at 13.
    for (uint32_t frame : {10u, 11u, 12u}) {
        g_pSysInterface->m_lFrameCount = frame;
        EXPECT_TRUE(HudGameHudShown()) << frame;
    }
    g_pSysInterface->m_lFrameCount = 13;
    EXPECT_FALSE(HudGameHudShown());
    // Back to a frame where the HUD counts as shown, so that the pause, and after it the missing
    // player, is the only cause of a false.
    g_pSysInterface->m_lFrameCount = 11;
    g_pEngineData->m_bPaused = true;
    EXPECT_FALSE(HudGameHudShown());
    g_pEngineData->m_bPaused = false;
    g_pGameData->m_apPlayers[0] = nullptr;
    EXPECT_FALSE(HudGameHudShown());
}

TEST_F(HudLayout, TraceSwitchAndBarWidth)
{
    struct Case {
        const char* value;
        bool on;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true}}) {
        if (c.value)
            SDL_setenv_unsafe("KELVANE_TRACE_PCMOUSE", c.value, 1);
        else
            SDL_unsetenv_unsafe("KELVANE_TRACE_PCMOUSE");
        // Makes the next read look at the changed variable instead of a value kept from the case
        // before.
        HudLayoutReset();
        EXPECT_EQ(PcMouseTrace(), c.on) << (c.value ? c.value : "unset");
    }
    // The environment belongs to the whole process, and the last case left the switch on.
    SDL_unsetenv_unsafe("KELVANE_TRACE_PCMOUSE");
    Settings()->m_lPcLayout = 2;
    EXPECT_EQ(PortOsdBarWidth(), 8.0f);
    Settings()->m_lPcLayout = 1;
    EXPECT_EQ(PortOsdBarWidth(), 6.0f);
}

TEST(HudKit, ColoursTruncateTheClampedAlpha)
{
    EXPECT_EQ(HudColor(0x123456, 1.5f), IM_COL32(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(HudColor(0x123456, -1.0f), IM_COL32(0x12, 0x34, 0x56, 0));
    // 0.5 x 255 = 127.5 is cut to 127, not rounded to 128.
    EXPECT_EQ(HudColor(0x123456, 0.5f), IM_COL32(0x12, 0x34, 0x56, 127));
    // NaN compares false with both bounds, so a plain clamp could let it through to an integer
    // conversion that C++ leaves undefined; the result must be 0.
    EXPECT_EQ(HudColor(0x123456, NAN), IM_COL32(0x12, 0x34, 0x56, 0));
}

// Draws the same text twice, before and after its font is made the heavy one, and compares the
// vertices pair by pair.
TEST(HudKit, TheHeavyFontIsSqueezedToNinetyPercent)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing a settings file during the test.
    io.IniFilename = nullptr;
    ImFont* font = io.Fonts->AddFontDefault();
    io.Fonts->Build();
    io.DisplaySize = ImVec2(640, 480);
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetForegroundDrawList();
    // Measured before the font is set as heavy, since the same call gives the squeezed width
    // afterwards.
    const ImVec2 plain = HudTextSize(font, 20, "COMPASS");
    const int start = list->VtxBuffer.Size;
    HudText(list, font, 20, ImVec2(100, 50), IM_COL32_WHITE, "COMPASS");
    const int count = list->VtxBuffer.Size - start;
    std::vector<ImVec2> wide;
    for (int i = start; i < list->VtxBuffer.Size; ++i)
        wide.push_back(list->VtxBuffer[i].pos);

    DebugUiSetHudFonts(nullptr, nullptr, font);
    EXPECT_EQ(HudHeavy(), font);
    const ImVec2 heavy = HudTextSize(font, 20, "COMPASS");
    EXPECT_FLOAT_EQ(heavy.x, plain.x * 0.9f);
    EXPECT_EQ(heavy.y, plain.y);
    const int second = list->VtxBuffer.Size;
    HudText(list, font, 20, ImVec2(100, 50), IM_COL32_WHITE, "COMPASS");
    // Both drawings must have equally many vertices, or the comparison by index would run past the
    // first set.
    ASSERT_EQ(list->VtxBuffer.Size - second, count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const ImVec2 p = list->VtxBuffer[second + i].pos;
        // The squeeze is about the text's own left edge at 100: a vertex at 150 moves to 145, and
        // y stays.
        EXPECT_FLOAT_EQ(p.x, 100.0f + (wide[size_t(i)].x - 100.0f) * 0.9f);
        EXPECT_EQ(p.y, wide[size_t(i)].y);
    }
    // The font belongs to this context's atlas, so the HUD kit must let go of it before the
    // context is destroyed. Without a heavy font it uses ImGui's current one.
    DebugUiSetHudFonts(nullptr, nullptr, nullptr);
    EXPECT_EQ(HudHeavy(), ImGui::GetFont());
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
}

}  // namespace
