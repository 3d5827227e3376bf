// The touch layout editor in headless ImGui frames over a real window's size, driven by an
// injected mouse: dragging, presets, the scale steps, and the saved layout read back by Python.
#include "host/input/inputseam.h"
#include "host/input/touchcorestate.h"
#include "host/input/touchedit.h"
#include "host/input/touchlayout.h"
#include "host/configfile.h"
#include "host/settings.h"
#include "tests/support/testsupport.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_video.h>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>

namespace {

// Runs the touch layout editor through whole ImGui frames with injected mouse events, then checks
// the shared settings, the editor's windows or a saved file. The input seam asks FakeVesprin for
// the look, so a test sets this flag before its first frame. Queued mouse events take effect in
// the next Frame, which is why moves, presses and releases are followed by one. Strip, RowTwo and
// the scale test recompute the editor's layout from its proportions, so they have to change
// together with it.
bool s_bVesprin = false;

bool FakeVesprin()
{
    return s_bVesprin;
}

class TouchEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp but TearDown still runs, so TearDown tests each resource before
        // releasing it.
        if (!SDL_getenv("DISPLAY"))
            GTEST_SKIP() << "no X server";
        // SDL reads this hint when the video subsystem starts, so it has to be set first.
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("kelvane touch editor test", 800, 600, 0);
        ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        SettingsDefaults(Settings());
        InputSeamReset();
        InputSeam().m_pfnTouchVesprin = FakeVesprin;
        s_bVesprin = false;
        TouchControlsCoreReset();
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // No ImGui backend runs here, so the display size, the time step and the font atlas, which
        // ImGui::NewFrame needs, are supplied by hand.
        io.DisplaySize = ImVec2(800, 600);
        io.DeltaTime = 1.0f / 60;
        io.Fonts->Build();
    }
    void TearDown() override
    {
        if (m_pContext) {
            // Leave the editor's statics as a fresh run finds them.
            ImGui::GetIO().AddMouseButtonEvent(0, false);
            ImGui::GetIO().AddMousePosEvent(-1, -1);
            // The queued release and move are applied by this frame, which has to run while the
            // context still exists.
            Frame();
            ImGui::DestroyContext(m_pContext);
        }
        TouchControlsCoreReset();
        InputSeamReset();
        SettingsDefaults(Settings());
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // One ImGui frame with the editor in a full-window window; true when "Done" was pressed.
    bool Frame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        // NoMove matters for the drag tests: without it ImGui could move the window itself when
        // the mouse drags over an empty part.
        ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        const bool done = TouchControlsEditLayout(m_pWindow);
        ImGui::End();
        ImGui::Render();
        return done;
    }
    void MouseTo(ImVec2 p) { ImGui::GetIO().AddMousePosEvent(p.x, p.y); }
    void Button(bool down) { ImGui::GetIO().AddMouseButtonEvent(0, down); }
    // A click at a point: move, press, release, each in its own frame.
    void Click(ImVec2 p)
    {
        // The control must be hovered before the press arrives, and ImGui buttons by default
        // report a click on release.
        MouseTo(p);
        Frame();
        Button(true);
        Frame();
        Button(false);
        Frame();
    }
    ImGuiWindow* Child(const char* part)
    {
        // ImGui builds a child's full name from its parent's name, its own and an id, hence the
        // substring search. Closed windows stay in the list, so the activity flags filter them
        // out.
        for (ImGuiWindow* w : GImGui->Windows)
            if (std::strstr(w->Name, part) && (w->Active || w->WasActive))
                return w;
        return nullptr;
    }
    bool TooltipShown()
    {
        // ImGui numbers its tooltip windows, so just the 9 characters of the common prefix are
        // compared.
        for (ImGuiWindow* w : GImGui->Windows)
            if (std::strncmp(w->Name, "##Tooltip", 9) == 0 && (w->Active || w->WasActive))
                return true;
        return false;
    }

    // The preset strip's geometry as the editor lays it out on a 600-unit-high window.
    struct SStrip {
        ImVec2 pos;
        float o, D, contentW;
    };
    SStrip Strip()
    {
        ImGuiWindow* w = Child("##touch_presets");
        EXPECT_NE(w, nullptr);
        const float frame = ImGui::GetFrameHeight();
        SStrip s{};
        // o is the button size and D the gap. With a frame height of 19, o is 42 limited to 41.8,
        // and D is about 6.3.
        s.o = SDL_clamp(0.07f * 600, frame, 2.2f * frame);
        s.D = SDL_max(3.0f, 0.15f * s.o);
        // A missing strip has already been reported above; the fallback lets the test go on
        // without reading through a null pointer.
        s.pos = w ? w->Pos : ImVec2(0, 0);
        // The padding is 1.5 D on either side.
        s.contentW = (w ? w->Size.x : 0) - 3 * s.D;
        return s;
    }
    ImVec2 RowTwo(const SStrip& s, int index)
    {
        // Three equal buttons with two gaps. For a content width of 300 and D of 6 each is 96
        // wide, and index 2 is centred 261 from the strip's left edge.
        const float third = (s.contentW - 2 * s.D) / 3;
        return ImVec2(s.pos.x + 1.5f * s.D + (third + s.D) * float(index) + third / 2,
                      s.pos.y + 1.5f * s.D + s.o + s.D + 0.4f * s.o);
    }

    SDL_Window* m_pWindow = nullptr;
    ImGuiContext* m_pContext = nullptr;
};

TEST_F(TouchEdit, ClassicDragMovesOffsetsByUsableSize)
{
    Frame();
    // A copy, because the later frames lay the controls out again while the drag moves this one.
    const STouchButtonRectSDL b = s_Touch.m_aButtons[TOUCH_RELOAD];
    ASSERT_TRUE(b.m_bVisible);
    const ImVec2 at(b.m_fX, b.m_fY);
    MouseTo(at);
    Frame();
    Button(true);
    Frame();
    // The drag comes in two steps, so the expected (-40, 24) also shows that partial moves add up
    // to the total.
    MouseTo(ImVec2(at.x - 10, at.y + 4));
    Frame();
    MouseTo(ImVec2(at.x - 40, at.y + 24));
    Frame();
    Button(false);
    Frame();
    STouchViewportSDL v{800, 600, 0, 0, 0, 0};
    const STouchLayoutMetrics m = TouchLayoutMetrics(v, Settings()->m_fTouchScale);
    // Offsets are saved as fractions of the usable area between the metrics' edges, not of the
    // window.
    EXPECT_NEAR(Settings()->m_afTouchPos[TOUCH_RELOAD][0], -40 / (m.m_fRight - m.m_fLeft), 1e-5);
    EXPECT_NEAR(Settings()->m_afTouchPos[TOUCH_RELOAD][1], 24 / (m.m_fBottom - m.m_fTop), 1e-5);
    // Classic: nothing is selected, no tool windows, and "Done" ends the editor.
    EXPECT_EQ(Child("##touch_presets"), nullptr);
    const ImVec2 done(0.45f * 800 + 10, 8 + 6);
    MouseTo(done);
    Frame();
    Button(true);
    Frame();
    Button(false);
    // Click would discard what Frame returns, so the steps are written out: the frame that handles
    // the release is the one that reports "Done".
    EXPECT_TRUE(Frame());
}

TEST_F(TouchEdit, PresetsWrapAddAndDelete)
{
    s_bVesprin = true;
    SSettingsSDL* s = Settings();
    ASSERT_TRUE(SettingsAddTouchPreset(s));
    ASSERT_TRUE(SettingsAddTouchPreset(s));
    ASSERT_EQ(s->m_lTouchPresetCount, 3);
    // Adding a preset also selects it, so the test goes back to the first one.
    SettingsSelectTouchPreset(s, 0);
    Frame();
    SStrip strip = Strip();
    // Previous from the first wraps to the last; next from the last wraps to the first.
    Click(ImVec2(strip.pos.x + 1.5f * strip.D + strip.o / 2, strip.pos.y + 1.5f * strip.D + strip.o / 2));
    EXPECT_EQ(s->m_lTouchPreset, 2);
    const float doneW = strip.o + ImGui::CalcTextSize("Done").x;
    // "Next" sits to the left of "Done" with one gap between them; half a button further left is
    // its centre.
    const ImVec2 next(strip.pos.x + 1.5f * strip.D + strip.contentW - doneW - strip.D - strip.o / 2,
                      strip.pos.y + 1.5f * strip.D + strip.o / 2);
    Click(next);
    EXPECT_EQ(s->m_lTouchPreset, 0);

    // Deleting Default resets it.
    s->m_afTouchPos[TOUCH_FIRE][0] = 0.3f;
    s->m_abTouchHidden[TOUCH_DROP] = 1;
    // Index 2 is the delete button. The count must stay at 3, because the first preset is cleared
    // rather than removed.
    Click(RowTwo(strip, 2));
    EXPECT_EQ(s->m_lTouchPresetCount, 3);
    EXPECT_FLOAT_EQ(s->m_afTouchPos[TOUCH_FIRE][0], 0);
    EXPECT_EQ(s->m_abTouchHidden[TOUCH_DROP], 0);
    // Deleting another removes it and selects the one before.
    SettingsSelectTouchPreset(s, 2);
    Frame();
    Click(RowTwo(strip, 2));
    EXPECT_EQ(s->m_lTouchPresetCount, 2);
    EXPECT_EQ(s->m_lTouchPreset, 1);

    // With 8 presets "##add" is disabled but still explains itself.
    while (s->m_lTouchPresetCount < 8)
        ASSERT_TRUE(SettingsAddTouchPreset(s));
    Frame();
    strip = Strip();
    MouseTo(RowTwo(strip, 0));
    // 40 frames of 1/60 s advance ImGui's clock by about 0.67 s without any real waiting.
    for (int i = 0; i < 40; ++i)
        Frame();  // past the tooltip delay
    EXPECT_TRUE(TooltipShown());
    Click(RowTwo(strip, 0));
    EXPECT_EQ(s->m_lTouchPresetCount, 8);
    // Below 8 it adds.
    SettingsDeleteTouchPreset(s);
    Frame();
    // The count is 7 at this point, so reaching 8 again proves that one was added.
    Click(RowTwo(strip, 0));
    EXPECT_EQ(s->m_lTouchPresetCount, 8);
}

TEST_F(TouchEdit, ScaleStepsRoundToOneDecimal)
{
    s_bVesprin = true;
    SSettingsSDL* s = Settings();
    Frame();
    const STouchButtonRectSDL b = s_Touch.m_aButtons[TOUCH_RELOAD];
    ASSERT_TRUE(b.m_bVisible);
    Click(ImVec2(b.m_fX, b.m_fY));  // selects it
    // 2.04 lies off the 0.1 grid, so a step that did not round would leave a second decimal
    // behind.
    s->m_afTouchScale[TOUCH_RELOAD] = 2.04f;
    Frame();
    Frame();
    ImGuiWindow* w = Child("##touch_button");
    ASSERT_NE(w, nullptr);
    const float frame = ImGui::GetFrameHeight();
    const float o = SDL_clamp(0.07f * 600, frame, 2.2f * frame);
    const float D = SDL_max(3.0f, 0.15f * o);
    char scale[32];
    // Has to match the editor's own text, because its width shifts the buttons that follow it.
    SDL_snprintf(scale, sizeof scale, "Scale: %d%%", 204);
    const float y = w->Pos.y + 1.5f * D + frame / 2;
    const float smallerX = w->Pos.x + 1.5f * D + ImGui::CalcTextSize("Reload").x + D + ImGui::CalcTextSize(scale).x + D;
    Click(ImVec2(smallerX + frame / 2, y));
    EXPECT_FLOAT_EQ(s->m_afTouchScale[TOUCH_RELOAD], 1.9f);
    // Restoring 2.04 also restores the text that smallerX was measured with, so the second button
    // is still where it is expected.
    s->m_afTouchScale[TOUCH_RELOAD] = 2.04f;
    Frame();
    Click(ImVec2(smallerX + frame + D + frame / 2, y));
    EXPECT_FLOAT_EQ(s->m_afTouchScale[TOUCH_RELOAD], 2.0f);
}

TEST_F(TouchEdit, SavedPresetsReadBackWithPythonJson)
{
    SSettingsSDL* s = Settings();
    s->m_afTouchPos[TOUCH_FIRE][0] = 0.25f;
    s->m_afTouchScale[TOUCH_FIRE] = 1.234f;
    // The new preset starts as a copy of the current layout and becomes the selected one. FIRE's
    // values, set before this, must therefore appear in it, while the changes below go to it
    // alone.
    ASSERT_TRUE(SettingsAddTouchPreset(s));
    s->m_abTouchHidden[TOUCH_DROP] = 1;
    // PAUSE is marked hidden here, yet the script expects false for it in the file.
    s->m_abTouchHidden[TOUCH_PAUSE] = 1;
    s->m_afTouchOpacity[TOUCH_DROP] = 0.555f;
    kvntest::TempDir dir;
    const std::string path = dir / "kvn.config.json";
    ASSERT_TRUE(SaveConfigTo(path.c_str()));
    // Each entry is x, y, hidden, scale, opacity. Numbers are saved to two decimals: 1.234 becomes
    // 1.23 and 0.555 becomes 0.56.
    const std::string script =
        "import json,sys\n"
        "c=json.load(open(sys.argv[1]))['controls']\n"
        "p=c['touch_presets']\n"
        "assert len(p)==2 and p[0]['name']=='Default' and p[1]['name']=='Custom 1', p\n"
        "assert c['touch_preset']==1\n"
        "l=p[1]['layout']\n"
        "assert len(l)==17 and all(len(e)==5 for e in l)\n"
        "assert l[0][0]==0.25 and l[0][3]==1.23, l[0]\n"
        "assert l[7][2] is True and l[7][4]==0.56, l[7]\n"
        "assert l[16][2] is False\n"
        "assert len(c['touch_layout'])==17\n"
        "print('ok')\n";
    const kvntest::SProcessResult r = kvntest::RunPython({"-c", script, path});
    // A failed assert in the script ends Python with a non-zero code, and its traceback is shown
    // through r.err.
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

} // namespace
