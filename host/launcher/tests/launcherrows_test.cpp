// The launcher's rows in a headless ImGui context: stepping and wrapping of the number rows by
// key and by click, slider drags, the page's 64 flags, heading spacing, dim values, file rows,
// the dialog hand-over, the text helpers and the focus bar's settling time.
#include "host/launcher/launcherrows.h"
#include "host/launcher/launcherwidgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace {

// Draws the row widgets one ImGui frame at a time and checks what they did to the bound value, the
// page's fields and the colours drawn. Keys reach the rows through s_Input, which Frame sets from
// its argument, while the mouse goes through ImGui's own events; Key and Click are built on Frame.
// The page, the focus bar and the dragged slider are globals that keep their values from frame to
// frame, so SetUp resets them. At scale 1 a row is 52 high and 800 wide, so y 26 is the middle of
// row 0 and y 78 of row 1.
class LauncherRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.Fonts->AddFontDefault();
        io.Fonts->Build();
        io.DisplaySize = ImVec2(800, 1000);
        // Without padding the rows start in the window's corner, which the mouse positions in the
        // tests rely on.
        ImGui::GetStyle().WindowPadding = ImVec2(0, 0);
        s_Page = SLauncherPage{};
        s_Page.m_fScale = 1.0f;
        s_Page.m_fWidth = 800.0f;
        s_Page.m_bRowsFocused = true;
        s_FocusAnim = SFocusAnim{};
        s_Input = SLauncherInput{};
        s_lDraggingSliderRow = -1;
        *LauncherState() = SLauncherState{};
        // An empty frame comes first, so the window exists and the mouse has a known place outside
        // it before a test draws its rows.
        Frame([] {}, ImVec2(-1, -1), false);
    }
    void TearDown() override
    {
        ImGui::DestroyContext(m_pContext);
        // The index outlives the test, and a drag left open would go on moving a slider in the
        // next one.
        s_lDraggingSliderRow = -1;
    }
    // One launcher frame with the mouse at `mouse` (button held or not) and the frame's input.
    void Frame(const std::function<void()>& rows, ImVec2 mouse, bool down, SLauncherInput input = {})
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        // Mouse events are queued, and NewFrame applies them, so they have to be added before it.
        io.AddMousePosEvent(mouse.x, mouse.y);
        io.AddMouseButtonEvent(0, down);
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("page", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        // These fields belong to one frame and are cleared before the rows run: rows are numbered
        // by the count, and a claim or a focus target left over would count for this frame. The
        // focused row is not reset, so it carries over.
        s_Page.m_iRowCount = 0;
        s_Page.m_bLeftRightClaimed = false;
        s_Page.m_bClearClaimed = false;
        s_FocusAnim.m_bHasTarget = false;
        s_FocusAnim.m_bAnimated = false;
        s_Input = input;
        // The list belongs to the current window, so it can be fetched only between Begin and End.
        m_pList = ImGui::GetWindowDrawList();
        rows();
        m_iVertices = m_pList->VtxBuffer.Size;
        // A set keeps each colour once, so a count of 1 means that the colour was drawn at all,
        // not how often.
        m_Colours.clear();
        for (const ImDrawVert& v : m_pList->VtxBuffer)
            m_Colours.insert(v.col);
        ImGui::End();
        ImGui::Render();
    }
    // A frame of key input on the focused row 0.
    void Key(const std::function<void()>& rows, bool left, bool right, bool accept)
    {
        // The mouse is kept outside the window so that hovering has no part in the result.
        SLauncherInput input{};
        input.m_bLeft = left;
        input.m_bRight = right;
        input.m_bAccept = accept;
        Frame(rows, ImVec2(-1, -1), false, input);
    }
    // A click at `at`: hover, press, release.
    void Click(const std::function<void()>& rows, ImVec2 at)
    {
        Frame(rows, at, false);
        Frame(rows, at, true);
        Frame(rows, at, false);
    }

    ImGuiContext* m_pContext = nullptr;
    ImDrawList* m_pList = nullptr;
    int m_iVertices = 0;
    std::set<ImU32> m_Colours;
};

TEST_F(LauncherRows, IntRowStepsAndWraps)
{
    // Starts at the maximum, where the inputs differ: Right keeps 150, accept goes round to 50,
    // and the next accept steps to 55.
    int value = 150;
    const auto rows = [&] { IntRow("Field of view", nullptr, &value, 50, 150, 5, "%d", nullptr, 90); };
    Key(rows, false, true, false);
    EXPECT_EQ(value, 150) << "Right stops at the maximum";
    EXPECT_TRUE(s_Page.m_bLeftRightClaimed);
    Key(rows, false, false, true);
    EXPECT_EQ(value, 50) << "accept cycles";
    Key(rows, true, false, false);
    EXPECT_EQ(value, 50) << "no downward wrap";
    Key(rows, false, false, true);
    EXPECT_EQ(value, 55);
    value = 150;
    // The bar ends at x 696, so 790 is on the row but not on the bar, and the click counts as a
    // step, not as a drag.
    Click(rows, ImVec2(790, 26));  // the right half, past the bar
    EXPECT_EQ(value, 150) << "a click stops at the maximum";
    Click(rows, ImVec2(20, 26));  // left of the fill's end
    EXPECT_EQ(value, 145);
    // A zero text stands for 0.
    int zero = 0;
    // Gives the focus to a row that is not drawn, because the focused row has its text in another
    // colour.
    s_Page.m_iFocusedRow = 5;
    s_FocusAnim = SFocusAnim{};  // the bar left over row 0 would whiten it
    Frame([&] { IntRow("Limit", nullptr, &zero, 0, 10, 1, "%d", "OFF", -1); }, ImVec2(-1, -1), false);
    EXPECT_EQ(m_Colours.count(LauncherColour::kDim), 1u) << "the zero text OFF is dim";
}

TEST_F(LauncherRows, FloatRowWrapsOnAcceptAndClick)
{
    float value = 5.0f;
    const auto rows = [&] { FloatRow("Sensitivity", nullptr, &value, 0.1f, 5.0f, 0.1f, "%.1f", 1.0f); };
    Key(rows, false, true, false);
    EXPECT_FLOAT_EQ(value, 5.0f) << "Right stays";
    Key(rows, false, false, true);
    EXPECT_FLOAT_EQ(value, 0.1f);
    // Here the float row differs from the int row, which stops at its maximum on a click.
    value = 5.0f;
    Click(rows, ImVec2(790, 26));
    EXPECT_FLOAT_EQ(value, 0.1f) << "a right-half click at the maximum wraps";
    // A full step would give 5.05. The value goes to the maximum first instead of straight round
    // to 0.1, so 5.0 is not skipped.
    value = 4.95f;
    Key(rows, false, false, true);
    EXPECT_FLOAT_EQ(value, 5.0f) << "within half a step of the maximum it is kept there";
}

TEST_F(LauncherRows, SliderDragEndsOnRelease)
{
    int first = 100, second = 100;
    const auto rows = [&] {
        IntRow("First", nullptr, &first, 50, 150, 5, "%d", nullptr, -1);
        IntRow("Second", nullptr, &second, 50, 150, 5, "%d", nullptr, -1);
    };
    // The bar of a row 800 wide runs from x 536 to 696.
    Frame(rows, ImVec2(600, 26), false);
    // The bar is 160 wide, so x 600 is (600 - 536) / 160 = 0.4 of it, and 50 + 0.4 x 100 = 90.
    Frame(rows, ImVec2(600, 26), true);
    EXPECT_EQ(first, 90) << "the press starts the drag at 0.4 of the bar";
    EXPECT_EQ(s_lDraggingSliderRow, 0);
    // While the button is held the position counts even off the bar, and is limited to its ends.
    Frame(rows, ImVec2(100, 26), true);
    EXPECT_EQ(first, 50) << "beyond the left end";
    Frame(rows, ImVec2(799, 26), true);
    EXPECT_EQ(first, 150) << "beyond the right end";
    // The mouse is now on the second row's bar, at its left end. The drag belongs to the row where
    // it began, so the first value becomes 50 and the second stays.
    Frame(rows, ImVec2(536, 78), true);
    EXPECT_EQ(first, 50) << "over the second row the drag still moves the first";
    Frame(rows, ImVec2(536, 78), false);
    EXPECT_EQ(s_lDraggingSliderRow, -1);
    // One more frame after the release, in which a late click on the second row would show.
    Frame(rows, ImVec2(536, 78), false);
    EXPECT_EQ(first, 50);
    EXPECT_EQ(second, 100) << "the release over it does not move the other row";
}

TEST_F(LauncherRows, RowsPastSixtyFourTakeTheFocusByMouseOnly)
{
    // 70 rows of 13 pixels take 910 of the window's 1000, so row 66 can be reached without
    // scrolling.
    s_Page.m_fScale = 0.25f;  // 13 pixels a row: 70 rows fit the window
    bool focused66 = false;
    const auto rows = [&] {
        for (int i = 0; i < 70; ++i) {
            const SRow row = BeginRow("Row", nullptr, 52.0f * s_Page.m_fScale, 19.0f * s_Page.m_fScale, true);
            if (i == 66)
                focused66 = row.m_bFocused;
        }
    };
    // The flag is passed in by hand because s_Input comes from the argument, not from the mouse
    // event.
    SLauncherInput moved{};
    moved.m_bMouseMoved = true;
    // Row 66 starts at 66 x 13 = 858, so 6 more is about its middle. focused66 is written again in
    // each frame, so the check below sees the second one, when the focus has already moved.
    Frame(rows, ImVec2(400, 66 * 13 + 6), false, moved);
    Frame(rows, ImVec2(400, 66 * 13 + 6), false, moved);
    EXPECT_EQ(s_Page.m_iRowCount, 70);
    EXPECT_EQ(s_Page.m_iFocusedRow, 66);
    EXPECT_TRUE(focused66);
    // The loop stops at kFlagRows because the array has no entries for the rows after that; row 66
    // got the focus without a flag.
    for (int i = 0; i < SLauncherPage::kFlagRows; ++i)
        EXPECT_TRUE(s_Page.m_abInteractive[i]) << i;
    EXPECT_FALSE(s_Page.m_bScrollToFocus);
}

TEST_F(LauncherRows, HeadingsSpacingAndButtons)
{
    // At scale 1 the heading's 17.5 would be half a pixel off; at 2 it is 35, so the sums below
    // are exact.
    const float S = 2.0f;  // ImGui lays items out on whole pixels
    s_Page.m_fScale = S;
    float top = 0, afterFirst = 0, beforeSecond = 0, afterSecond = 0;
    int result = 0;
    const auto rows = [&] {
        top = ImGui::GetCursorScreenPos().y;
        result = GroupLabelActions("GRAPHICS", "gfx");
        afterFirst = ImGui::GetCursorScreenPos().y;
        BeginRow("Row", nullptr, 52.0f * S, 19.0f * S, true);
        beforeSecond = ImGui::GetCursorScreenPos().y;
        GroupLabelActions("AUDIO", nullptr);
        afterSecond = ImGui::GetCursorScreenPos().y;
    };
    Frame(rows, ImVec2(-1, -1), false);
    // In pixels this is 16 + 35 + 24 = 75. For the later heading it is 68 + 35 + 24 = 127.
    EXPECT_FLOAT_EQ(afterFirst - top, 8.0f * S + 17.5f * S + 12.0f * S) << "8 S before the first heading";
    EXPECT_FLOAT_EQ(beforeSecond - afterFirst, 52.0f * S);
    EXPECT_FLOAT_EQ(afterSecond - beforeSecond, 34.0f * S + 17.5f * S + 12.0f * S) << "34 S before a later one";
    // CLEAR ends 10 S before the right edge; a click on it gives -1.
    const float y = top + 8.0f * S + (17.5f * S - 26.0f * S) / 2.0f - S + 13.0f * S;
    // Click draws three frames and the heading answers in each, so only an answer other than 0 is
    // kept; a later 0 would wipe it out.
    int clicked = 0;
    const auto heading = [&] {
        if (const int r = GroupLabelActions("GRAPHICS", "gfx"))
            clicked = r;
    };
    // x is 800 - 20 - 5 = 775, five pixels inside the button's right edge. y is the middle of a
    // button 26 S high that is centred on the heading's 17.5 S and raised by S.
    Click(heading, ImVec2(800 - 10 * S - 5, y));
    EXPECT_EQ(clicked, -1);
    // This comes from the frame drawn with the mouse outside: a heading nobody clicks gives 0.
    EXPECT_EQ(result, 0);
}

TEST_F(LauncherRows, OffAndNoneAreAlwaysDim)
{
    for (const char* text : {"OFF", "NONE", "ON"}) {
        Frame([&] {
            s_Page.m_iFocusedRow = 5;  // not this row
            ActionRow("Vsync", nullptr, text);
        }, ImVec2(-1, -1), false);
        const bool dim = std::string(text) != "ON";
        EXPECT_EQ(m_Colours.count(LauncherColour::kDim), dim ? 1u : 0u) << text;
        EXPECT_EQ(m_Colours.count(LauncherColour::kInk), 1u) << text << ": the label";
    }
}

TEST_F(LauncherRows, FileRowShowsNoneAndClears)
{
    char path[1024] = "/home/agent/games/ashen.zip";
    LauncherState()->m_bDialogOpen = true;  // no dialog from this test
    SLauncherInput clear{};
    clear.m_bClear = true;
    // Only row 0 is drawn, so a focus on row 1 leaves the clear input without a row to take it.
    s_Page.m_iFocusedRow = 1;
    Frame([&] { FileRow("Game source", nullptr, path, 3); }, ImVec2(-1, -1), false, clear);
    EXPECT_STREQ(path, "/home/agent/games/ashen.zip") << "only the focused row clears";
    s_Page.m_iFocusedRow = 0;
    Frame([&] { FileRow("Game source", nullptr, path, 3); }, ImVec2(-1, -1), false, clear);
    // The claim tells the rest of the page that the focused row uses the clear input.
    EXPECT_TRUE(s_Page.m_bClearClaimed);
    EXPECT_STREQ(path, "");
    s_Page.m_iFocusedRow = 1;
    // As in the int row's test, the bar left over row 0 would whiten the dim text.
    s_FocusAnim = SFocusAnim{};
    Frame([&] { FileRow("Game source", nullptr, path, 3); }, ImVec2(-1, -1), false);
    EXPECT_EQ(m_Colours.count(LauncherColour::kDim), 1u) << "NONE";
    EXPECT_STREQ(Upper("ashen.zip"), "ASHEN.ZIP");
}

TEST_F(LauncherRows, DialogHandOver)
{
    SLauncherState* state = LauncherState();
    // 1023 characters and the terminator fill 1024 bytes. One character more and the path is
    // dropped whole, since a shortened path would name a different file.
    const std::string kept(1023, 'a');
    const std::string dropped(1024, 'b');
    struct SCase {
        const char* first;
        const char* expect;
    } cases[] = {{"/mods/pack.zip", "/mods/pack.zip"}, {kept.c_str(), kept.c_str()}, {dropped.c_str(), ""}, {nullptr, ""}};
    for (const SCase& c : cases) {
        // The old text shows that an empty result was really written and not just left alone.
        SDL_strlcpy(state->m_szDialogPath, "old", sizeof state->m_szDialogPath);
        // SDL may call a dialog's callback on another thread, so the hand-over is signalled by an
        // atomic flag. It is cleared here for each case.
        SDL_SetAtomicInt(&state->m_DialogDone, 0);
        // SDL passes a list ended by null. A null first entry is a cancelled dialog, and a null
        // list, as below the loop, is a failed one.
        const char* const files[] = {c.first, nullptr};
        DialogDone(state, files, -1);
        EXPECT_EQ(SDL_GetAtomicInt(&state->m_DialogDone), 1);
        EXPECT_STREQ(state->m_szDialogPath, c.expect);
    }
    SDL_strlcpy(state->m_szDialogPath, "old", sizeof state->m_szDialogPath);
    DialogDone(state, nullptr, -1);
    EXPECT_STREQ(state->m_szDialogPath, "") << "a failed dialog";
}

TEST_F(LauncherRows, TextHelpers)
{
    const char* low = "Low-velocity ammo";
    // Compares pointers, not characters: such a text comes back as the argument itself and takes
    // no buffer.
    EXPECT_EQ(SentenceCase(low), low) << "a text with lower case is itself";
    EXPECT_STREQ(SentenceCase("RED DOT SIGHT"), "Red dot sight");
    EXPECT_STREQ(SentenceCase("12 GAUGE SLUGS"), "12 Gauge slugs") << "the first capital stays";
    EXPECT_STREQ(SentenceCase(""), "");
    // Four results are valid together; the fifth reuses the first buffer.
    const char* a = Upper("a");
    const char* b = Upper("b");
    const char* c = Upper("c");
    const char* d = Upper("d");
    EXPECT_EQ(std::string(a) + b + c + d, "ABCD");
    Upper("e");
    // `a` still points at the first buffer, which now holds the fifth result. A caller that needs
    // a text for longer has to copy it.
    EXPECT_STREQ(a, "E");
    // A buffer holds 95 characters and the terminator, so longer texts are cut, here from 200.
    EXPECT_EQ(std::string(Upper(std::string(200, 'x').c_str())), std::string(95, 'X'));
    EXPECT_EQ(std::string(SentenceCase(std::string(200, 'X').c_str())), "X" + std::string(94, 'x'));
}

TEST_F(LauncherRows, FocusBarSettlesInTheFramesTheRateGives)
{
    struct SCase {
        float dt;  // as ImGui reports it
        float rate;  // the clamped step
    } cases[] = {{1.0f / 60.0f, 1.0f / 60.0f}, {0.2f, 0.05f}, {0.0f, 0.001f}};
    for (const SCase& c : cases) {
        s_FocusAnim = SFocusAnim{};
        ImGui::GetIO().DeltaTime = c.dt;
        // Puts the bar at y 0, where the run of 500 pixels begins.
        SetFocusTarget(ImVec2(0, 0), ImVec2(800, 52), false, ImVec2(), ImVec2());
        const float distance = 500.0f;
        const double k = 1.0 - std::exp(-22.0 * double(c.rate));
        // Each frame leaves exp(-22 x rate) of the distance, so this is the first whole number of
        // frames after which at most 0.25 pixels are left. At 1/60 s that is 7.60 / 0.367 = 20.7,
        // so 21 frames; at the 0.05 limit it is 7, and at 0.001 it is 346.
        const int frames = int(std::ceil(std::log(0.25 / distance) / std::log(1.0 - k)));
        int n = 0;
        // The exact comparison works because the bar jumps onto its target once it is close
        // enough. The limit on n stops the loop if it never gets there.
        while (s_FocusAnim.m_fY != distance && n < 100000) {
            // Clearing the flag stands for the start of a new frame; while it is set the bar does
            // not move again.
            s_FocusAnim.m_bAnimated = false;
            SetFocusTarget(ImVec2(0, distance), ImVec2(800, distance + 52), false, ImVec2(), ImVec2());
            ++n;
            if (s_FocusAnim.m_fY != distance)
                EXPECT_GT(std::fabs(distance - s_FocusAnim.m_fY), 0.25f);
        }
        EXPECT_EQ(n, frames) << c.dt;
        // Only the first target of a frame moves the bar.
        SetFocusTarget(ImVec2(0, 0), ImVec2(800, 52), false, ImVec2(), ImVec2());
        // The flag is still set from the loop's last pass, so the new target is stored but the bar
        // stays where it is.
        EXPECT_EQ(s_FocusAnim.m_fY, distance);
        EXPECT_EQ(s_FocusAnim.m_fTargetY, 0.0f);
    }
    // Halfway to white, each colour channel covers half of its distance to 255, and the alpha
    // stays at 255.
    EXPECT_EQ(LauncherLerpWhite(LauncherColour::kRed, 0.5f), IM_COL32(231, 134, 146, 255));
}

}  // namespace
