// Placement of the touch controls: metrics, the per-mode control sets, the compass shifts,
// the Vesprin anchors, the player's per-control settings, mirroring and clamping.
#include "host/input/touchcorestate.h"
#include "host/input/touchlayout.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// Drives ComputeLayout without a window: a test fills m_Context and Settings(), calls Layout and
// reads the result from the global s_Touch. Both globals are shared with other tests in the same
// process, so they are reset before and after each test.
class TouchLayout : public testing::Test {
protected:
    void SetUp() override
    {
        SettingsDefaults(Settings());
        TouchControlsCoreReset();
        m_Context = {};
        m_Context.m_eMode = TOUCH_MODE_GAMEPLAY;
    }
    void TearDown() override
    {
        TouchControlsCoreReset();
        SettingsDefaults(Settings());
    }

    // Replaces the mode but keeps the other flags of m_Context, so a flag set once stays on for
    // later calls until the test clears it. Leaving out the mode returns to gameplay. The four
    // zeros are the safe insets.
    void Layout(float w, float h, int mode = TOUCH_MODE_GAMEPLAY)
    {
        m_Context.m_eMode = mode;
        s_Touch.m_Viewport = {w, h, 0, 0, 0, 0};
        s_Touch.m_Context = m_Context;
        ComputeLayout();
    }
    // A set of button indices, so a failed comparison shows both missing and unexpected controls.
    std::set<int> Visible() const
    {
        std::set<int> ids;
        for (int i = 0; i < kTouchButtonCount; ++i)
            if (s_Touch.m_aButtons[i].m_bVisible)
                ids.insert(i);
        return ids;
    }
    // Refers to live state: after another Layout the same reference shows the new values. Tests
    // that compare two layouts copy s_Touch instead.
    const STouchButtonRectSDL& Button(int id) const { return s_Touch.m_aButtons[id]; }

    STouchContextSDL m_Context{};
};

TEST_F(TouchLayout, MetricsAndDegenerateViewports)
{
    // The scale is a window part times the player's factor, limited separately. A height of 400
    // gives 1, 200 is held at 0.72, and 800 or 1000 at 1.45. The factor is held to 0.7 to 1.4, so
    // 3 counts as 1.4, and the last row gives 1.45 * 1.2 = 1.74.
    const struct {
        float w, h, touchScale, scale;
    } cases[] = {{1280, 800, 1, 1.45f}, {1280, 200, 1, 0.72f}, {1280, 400, 1, 1}, {1280, 400, 3, 1.4f},
                 {1280, 400, 0.1f, 0.7f}, {1280, 1000, 1.2f, 1.45f * 1.2f}};
    for (const auto& c : cases) {
        Settings()->m_fTouchScale = c.touchScale;
        Layout(c.w, c.h);
        EXPECT_FLOAT_EQ(s_Touch.m_fLayoutScale, c.scale) << c.h << " " << c.touchScale;
        EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fRadius, 50 * c.scale);
    }
    // The Vesprin stick uses the unclamped size.
    Settings()->m_fTouchScale = 3;
    m_Context.m_bVesprinHud = 1;
    Layout(2000, 400);
    // 0.375 * 400 = 150 pixels with the factor of 3. Holding that factor to 1.4, as the classic
    // layout does, would leave 70.
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fRadius, 0.375f * 400);

    // One pixel in either direction leaves no room inside the margins, so nothing is placed, the
    // stick included. The Vesprin flag and the factor of 3 are still set here.
    for (const auto& size : {std::pair{1.0f, 800.0f}, std::pair{800.0f, 1.0f}}) {
        Layout(size.first, size.second);
        EXPECT_TRUE(Visible().empty());
        EXPECT_FALSE(s_Touch.m_MoveStick.m_bShown);
    }
    Layout(1280, 720, TOUCH_MODE_NONE);
    EXPECT_TRUE(Visible().empty());
}

TEST_F(TouchLayout, ControlsOfEachMode)
{
    using Ids = std::set<int>;
    // A row names a mode, a function that sets flags on a cleared context, and the exact ids that
    // must show. Lambdas without captures convert to the plain function pointer. Id 1 is in no row
    // because it depends on a setting, not on the context. In the scope row 12 and 13 appear while
    // 5 is gone, and 6 and 7 stay away despite the firearm and drop flags.
    const struct {
        int mode;
        void (*setup)(STouchContextSDL*);
        Ids ids;
    } cases[] = {
        {TOUCH_MODE_GAMEPLAY, [](STouchContextSDL*) {}, Ids{0, 2, 4, 5, 9, 14, 15, 16}},
        {TOUCH_MODE_GAMEPLAY,
         [](STouchContextSDL* c) {
             // With all these flags set, ids 3, 6, 7, 8, 10 and 11 join the eight of the plain
             // gameplay row.
             c->m_bFirearm = c->m_bWeaponInHands = c->m_bFirstPersonAllowed = c->m_bInstinctMod = 1;
             c->m_bPickupOffered = c->m_bDropAllowed = c->m_bCanDrop = 1;
         },
         Ids{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16}},
        {TOUCH_MODE_GAMEPLAY, [](STouchContextSDL* c) { c->m_bKeyhole = 1; }, Ids{2, 7, 15, 16}},
        {TOUCH_MODE_GAMEPLAY, [](STouchContextSDL* c) { c->m_bScope = c->m_bFirearm = c->m_bDropAllowed = 1; },
         Ids{0, 2, 4, 9, 12, 13, 14, 15, 16}},
        {TOUCH_MODE_WHEEL, [](STouchContextSDL*) {}, Ids{17, 18, 19}},
        {TOUCH_MODE_LIST, [](STouchContextSDL*) {}, Ids{20, 21, 22}},
        {TOUCH_MODE_MAP, [](STouchContextSDL*) {}, Ids{24, 25, 26, 27, 28, 29, 30}},
        {TOUCH_MODE_MENU, [](STouchContextSDL*) {}, Ids{31, 32, 33, 34, 35, 36}},
        {TOUCH_MODE_MENU, [](STouchContextSDL* c) { c->m_bTitleScreen = 1; }, Ids{35}},
        {TOUCH_MODE_MENU, [](STouchContextSDL* c) { c->m_bShoulderScreen = 1; },
         Ids{31, 32, 33, 34, 35, 36, 37, 38}},
        {TOUCH_MODE_NEWS, [](STouchContextSDL*) {}, Ids{39, 40, 41}},
        {TOUCH_MODE_MOVIE, [](STouchContextSDL*) {}, Ids{}},
        {TOUCH_MODE_DEATH, [](STouchContextSDL*) {}, Ids{43}},
        {TOUCH_MODE_DEATH, [](STouchContextSDL* c) { c->m_bDeathSequence = 1; }, Ids{0, 16}},
    };
    int row = 0;
    for (const auto& c : cases) {
        // Cleared for each row; otherwise flags such as m_bKeyhole would carry over into the next
        // one.
        m_Context = {};
        c.setup(&m_Context);
        Layout(1280, 720, c.mode);
        EXPECT_EQ(Visible(), c.ids) << "row " << row;
        // The stick belongs to gameplay without a keyhole. The death sequence shows ids 0 and 16
        // but no stick.
        EXPECT_EQ(s_Touch.m_MoveStick.m_bShown, c.mode == TOUCH_MODE_GAMEPLAY && !m_Context.m_bKeyhole) << row;
        ++row;
    }
    m_Context = {};
    // Written straight into s_Touch, because Layout replaces just the viewport and the context and
    // so keeps it. At zero, as in the movie row above, no skip button shows; 0.3 gives an alpha of
    // 0.6.
    s_Touch.m_fSkipHint = 0.3f;
    Layout(1280, 720, TOUCH_MODE_MOVIE);
    EXPECT_EQ(Visible(), Ids{TOUCH_MOVIE_SKIP});
    EXPECT_FLOAT_EQ(Button(TOUCH_MOVIE_SKIP).m_fAlpha, 0.6f);
}

// Every placed control of every mode against the placement tables, on a window with safe insets
// so that the margins count.
TEST_F(TouchLayout, PlacementTables)
{
    // The meaning of the numbers depends on round. A round control has its centre in x and y and
    // its radius in both w and h; the others have their top left corner and full size. PAUSE, at R
    // - 34 * V with a width of 34 * V, therefore ends exactly at R.
    struct SRow {
        int id;
        bool round;
        float x, y, w, h, alpha;
        bool highlighted, active;
        const char* label;
    };
    // V is the layout scale at a height of 800, already at its upper limit.
    const float W = 1600, H = 800, V = 1.45f;
    // The edges are the safe insets plus 4 * V = 5.8, giving L = 45.8, T = 25.8, R = 1564.2 and B
    // = 778.2. These margins are all wider than the 14.5 (11.6 at the top) expected by the tests
    // without insets, so the insets decide here.
    const float L = 4 * V + 40, T = 4 * V + 20, R = W - (4 * V + 30), B = H - (4 * V + 16);
    const float M = (T + B) / 2;
    // Does the work of Layout with insets of 40 left, 20 top, 30 right and 16 bottom, all
    // different so that a mix-up of sides would show.
    const auto place = [&](int mode) {
        m_Context.m_eMode = mode;
        s_Touch.m_Viewport = {W, H, 40, 20, 30, 16};
        s_Touch.m_Context = m_Context;
        ComputeLayout();
    };
    // Compares the listed controls field by field, then the whole visible set, so a control that a
    // table leaves out also fails. The ASSERT inside returns from the lambda, not from the test,
    // and later modes are still checked.
    const auto check = [&](const char* what, std::initializer_list<SRow> rows) {
        std::set<int> expected;
        for (const SRow& r : rows) {
            expected.insert(r.id);
            const STouchButtonRectSDL& b = Button(r.id);
            SCOPED_TRACE(testing::Message() << what << ", control " << r.id);
            EXPECT_EQ(b.m_uId, uint32_t(r.id));
            EXPECT_TRUE(b.m_bVisible);
            EXPECT_TRUE(b.m_bTouchable);
            EXPECT_EQ(b.m_bRound, r.round);
            // Positions are sums of several scaled floats, and the order of additions may differ
            // from the code under test, hence a small tolerance.
            EXPECT_NEAR(b.m_fX, r.x, 1e-3f);
            EXPECT_NEAR(b.m_fY, r.y, 1e-3f);
            EXPECT_NEAR(b.m_fWidth, r.w, 1e-3f);
            EXPECT_NEAR(b.m_fHeight, r.h, 1e-3f);
            EXPECT_FLOAT_EQ(b.m_fAlpha, r.alpha);
            EXPECT_EQ(b.m_bHighlighted, r.highlighted);
            EXPECT_EQ(b.m_bActive, r.active);
            ASSERT_TRUE(b.m_pszLabel);
            EXPECT_STREQ(b.m_pszLabel, r.label);
        }
        EXPECT_EQ(Visible(), expected) << what;
    };

    // Gameplay with everything offered, in first person, extra fire on.
    Settings()->m_bTouchLeftFire = true;
    // The flags together bring up all the gameplay controls. The zoom pair, 12 and 13, shows here
    // with m_bFirstPerson set and without m_bScope.
    m_Context.m_bFirstPerson = m_Context.m_bFirstPersonAllowed = 1;
    m_Context.m_bWeaponInHands = m_Context.m_bFirearm = m_Context.m_bItemInHand = 1;
    m_Context.m_bDropAllowed = m_Context.m_bCanDrop = m_Context.m_bInstinctMod = 1;
    m_Context.m_bActionOffered = m_Context.m_bPickupOffered = 1;
    SDL_strlcpy(m_Context.m_szActionPrompt, "OPEN DOOR", kTouchPromptMax);
    SDL_strlcpy(m_Context.m_szPickupPrompt, "TAKE CASE", kTouchPromptMax);
    place(TOUCH_MODE_GAMEPLAY);
    const float r = 50 * V;
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fRadius, r);
    // 45.8 + 72.5 + 214.6 = 332.9, which is below the limit of 36 % of the width (576), so the
    // plain formula holds.
    EXPECT_NEAR(s_Touch.m_MoveStick.m_fBaseX, L + r + 148 * V, 1e-3f);
    EXPECT_NEAR(s_Touch.m_MoveStick.m_fBaseY, B - r - 18 * V, 1e-3f);
    // The row of SNEAK and INSTINCT: from the stick's centre at 679.6 up by its radius and another
    // 56 * V, to 525.9.
    const float y0 = B - r - 18 * V - r - 56 * V;
    // The centre of the FIRE button, about (1497.5, 563.6). RELOAD, ACTION, DROP and others are
    // given as offsets from it, so moving FIRE moves the cluster.
    const float a = R - 46 * V, b = B - 148 * V;
    check("gameplay", {
        {16, false, R - 34 * V, T + 2 * V, 34 * V, 26 * V, 0.85f, false, false, "PAUSE"},
        {11, false, R - 84 * V, T + 2 * V, 44 * V, 26 * V, 0.85f, true, true, "3RD"},
        {15, false, R - 136 * V, T + 2 * V, 46 * V, 26 * V, 0.82f, false, false, "BRIEF"},
        {14, false, R - 184 * V, T + 2 * V, 42 * V, 26 * V, 0.85f, false, false, "MAP"},
        {9, true, L + 26 * V, y0, 23 * V, 23 * V, 0.85f, false, false, "SNEAK"},
        {10, true, L + 80 * V, y0, 22 * V, 22 * V, 0.85f, false, false, "INSTINCT"},
        {1, true, L + 30 * V, y0 - 58 * V, 27 * V, 27 * V, 0.92f, true, false, "FIRE"},
        {12, true, L + 26 * V, (T + y0) / 2 - 26 * V, 21 * V, 21 * V, 0.92f, false, false, "ZOOM +"},
        {13, true, L + 26 * V, (T + y0) / 2 + 26 * V, 21 * V, 21 * V, 0.92f, false, false, "ZOOM -"},
        {0, true, a, b, 32 * V, 32 * V, 1, true, false, "FIRE"},
        {6, true, a - 52 * V, b - 52 * V, 21 * V, 21 * V, 0.88f, false, false, "RELOAD"},
        {2, true, a - 72 * V, b + 14 * V, 27 * V, 27 * V, 1, true, false, "OPEN DOOR"},
        {3, true, a - 134 * V, b + 46 * V, 24 * V, 24 * V, 1, true, false, "TAKE CASE"},
        {4, true, a - 122 * V, B - 36 * V, 21 * V, 21 * V, 0.92f, false, false, "HOLSTER"},
        {5, true, a - 178 * V, B - 36 * V, 21 * V, 21 * V, 0.88f, false, false, "ITEMS"},
        {7, true, a + 2 * V, b - 66 * V, 21 * V, 21 * V, 0.96f, true, false, "DROP"},
        {8, true, a - 110 * V, b - 34 * V, 21 * V, 21 * V, 0.94f, false, false, "THROW"},
    });

    // place changes only the mode, so the gameplay flags have to be dropped by hand. Settings are
    // left as they are.
    m_Context = {};
    place(TOUCH_MODE_WHEEL);
    check("inventory wheel", {
        {17, false, L + 6 * V, M - 34 * V, 44 * V, 68 * V, 0.92f, false, false, "<"},
        {18, false, R - 50 * V, M - 34 * V, 44 * V, 68 * V, 0.92f, false, false, ">"},
        {19, false, (W - 148 * V) / 2, B - 50 * V, 148 * V, 38 * V, 1, true, false, "EQUIP / CLOSE"},
    });
    place(TOUCH_MODE_LIST);
    check("list menu", {
        {20, true, R - 39 * V, M - 58 * V, 25 * V, 25 * V, 0.95f, false, false, "UP"},
        {21, true, R - 39 * V, M + 4 * V, 25 * V, 25 * V, 0.95f, false, false, "DOWN"},
        {22, false, R - 114 * V, B - 48 * V, 104 * V, 36 * V, 1, true, false, "SELECT"},
    });
    m_Context.m_bCompassShown = 1;
    place(TOUCH_MODE_MAP);
    // The compass pushes the right-hand column down by 34 * V on top of its usual 4 * V. The three
    // buttons then follow at steps of 35 * V, 28 high with a gap of 7.
    const float y4 = T + 38 * V;
    check("map", {
        {24, false, R - 72 * V, y4, 72 * V, 28 * V, 0.96f, true, false, "CLOSE"},
        {25, false, R - 72 * V, y4 + 35 * V, 72 * V, 28 * V, 0.9f, false, false, "LEGEND"},
        {26, false, R - 72 * V, y4 + 70 * V, 72 * V, 28 * V, 0.9f, false, false, "AREAS"},
        {27, false, L + 6 * V, M - 35.5f * V, 74 * V, 32 * V, 0.9f, false, false, "FLOOR +"},
        {28, false, L + 6 * V, M + 3.5f * V, 74 * V, 32 * V, 0.9f, false, false, "FLOOR -"},
        {29, true, R - 33 * V, B - 87.6f * V, 23 * V, 23 * V, 0.92f, false, false, "+"},
        {30, true, R - 33 * V, B - 31 * V, 23 * V, 23 * V, 0.92f, false, false, "-"},
    });
    m_Context = {};
    m_Context.m_bShoulderScreen = 1;
    place(TOUCH_MODE_MENU);
    // The arrow keys are 30 * V squares at steps of 34 * V, which leaves 4 * V between them. All
    // of these are rectangles, so x and y are corners.
    check("menu", {
        {35, false, R - 90 * V, B - 38 * V, 86 * V, 32 * V, 0.94f, true, false, "SELECT"},
        {36, false, R - 172 * V, B - 38 * V, 74 * V, 32 * V, 0.88f, false, false, "BACK"},
        {37, false, L + 4 * V, T + 4 * V, 42 * V, 26 * V, 0.85f, false, false, "L1"},
        {38, false, R - 46 * V, T + 4 * V, 42 * V, 26 * V, 0.85f, false, false, "R1"},
        {31, false, L + 38 * V, B - 70 * V, 30 * V, 30 * V, 0.72f, false, false, "^"},
        {33, false, L + 4 * V, B - 36 * V, 30 * V, 30 * V, 0.72f, false, false, "<"},
        {32, false, L + 38 * V, B - 36 * V, 30 * V, 30 * V, 0.72f, false, false, "v"},
        {34, false, L + 72 * V, B - 36 * V, 30 * V, 30 * V, 0.72f, false, false, ">"},
    });
    m_Context = {};
    place(TOUCH_MODE_NEWS);
    check("newspaper", {
        {41, false, R - 120 * V, B - 42 * V, 114 * V, 34 * V, 0.96f, true, false, "CONTINUE"},
        {39, true, L + 30 * V, B - 84.4f * V, 22 * V, 22 * V, 0.9f, false, false, "+"},
        {40, true, L + 30 * V, B - 30 * V, 22 * V, 22 * V, 0.9f, false, false, "-"},
    });
    // The skip hint lives in s_Touch rather than the context, so place does not overwrite it.
    s_Touch.m_fSkipHint = 0.3f;
    place(TOUCH_MODE_MOVIE);
    check("movie", {{42, false, R - 112 * V, B - 44 * V, 104 * V, 34 * V, 0.6f, true, false, "SKIP"}});
    m_Context.m_bDeathSequence = 1;
    place(TOUCH_MODE_DEATH);
    // Ids 0 and 16 are reused with another place and size: FIRE has a radius of 34 * V instead of
    // 32 * V, and the pause button is labelled SKIP.
    check("death sequence", {
        {0, true, R - 56 * V, B - 110 * V, 34 * V, 34 * V, 1, true, false, "FIRE"},
        {16, false, R - 64 * V, T + 4 * V, 60 * V, 28 * V, 0.88f, false, false, "SKIP"},
    });
    // Once the sequence flag is off, the same mode offers CONTINUE alone.
    m_Context.m_bDeathSequence = 0;
    place(TOUCH_MODE_DEATH);
    check("dead", {{43, false, R - 128 * V, B - 46 * V, 120 * V, 36 * V, 0.96f, true, false, "CONTINUE"}});
}

TEST_F(TouchLayout, LabelsFollowTheContext)
{
    // A prompt text counts only while its action is offered: "OPEN DOOR" without m_bActionOffered
    // still reads ACTION. An offered pickup with an empty prompt falls back to PICKUP. The label
    // of FIRE goes from STRIKE to ATTACK to FIRE as a weapon and then a firearm are added.
    const struct {
        void (*setup)(STouchContextSDL*);
        int id;
        const char* label;
    } cases[] = {
        {[](STouchContextSDL*) {}, TOUCH_FIRE, "STRIKE"},
        {[](STouchContextSDL* c) { c->m_bWeaponInHands = 1; }, TOUCH_FIRE, "ATTACK"},
        {[](STouchContextSDL* c) { c->m_bWeaponInHands = c->m_bFirearm = 1; }, TOUCH_FIRE, "FIRE"},
        {[](STouchContextSDL*) {}, TOUCH_ACTION, "ACTION"},
        {[](STouchContextSDL* c) { SDL_strlcpy(c->m_szActionPrompt, "OPEN DOOR", 48); }, TOUCH_ACTION, "ACTION"},
        {[](STouchContextSDL* c) {
             c->m_bActionOffered = 1;
             SDL_strlcpy(c->m_szActionPrompt, "OPEN DOOR", 48);
         },
         TOUCH_ACTION, "OPEN DOOR"},
        {[](STouchContextSDL* c) { c->m_bPickupOffered = 1; }, TOUCH_PICKUP, "PICKUP"},
        {[](STouchContextSDL* c) { c->m_bBinocular = 1; }, TOUCH_HOLSTER, "EXIT"},
        {[](STouchContextSDL* c) { c->m_bCloset = 1; }, TOUCH_DROP, "EXIT"},
        {[](STouchContextSDL* c) { c->m_bHumanShield = 1; }, TOUCH_DROP, "RELEASE"},
        {[](STouchContextSDL* c) { c->m_bCanDrop = 1; }, TOUCH_DROP, "DROP"},
        {[](STouchContextSDL* c) { c->m_bFirstPersonAllowed = 1; }, TOUCH_CAMERA, "1ST"},
        {[](STouchContextSDL* c) { c->m_bFirstPerson = 1; }, TOUCH_CAMERA, "3RD"},
    };
    for (const auto& c : cases) {
        m_Context = {};
        c.setup(&m_Context);
        Layout(1280, 720);
        ASSERT_TRUE(Button(c.id).m_pszLabel) << c.label;
        EXPECT_STREQ(Button(c.id).m_pszLabel, c.label);
    }
}

TEST_F(TouchLayout, CompassShifts)
{
    // Returns a copy of the whole state, so that a layout with the compass can be compared with
    // one without it.
    const auto place = [&](bool compass, int mode) {
        m_Context = {};
        m_Context.m_bCompassShown = compass ? 1 : 0;
        Layout(2400, 800, mode);
        return s_Touch;
    };
    const float V = 1.45f;
    const STouchCoreState plain = place(false, TOUCH_MODE_GAMEPLAY);
    const STouchCoreState compass = place(true, TOUCH_MODE_GAMEPLAY);
    EXPECT_FLOAT_EQ(compass.m_aButtons[TOUCH_PAUSE].m_fX, plain.m_aButtons[TOUCH_PAUSE].m_fX);
    // Plain minus compass is positive, so the buttons move left, here by 118 * 1.45 = 171.1
    // pixels, while PAUSE keeps its place.
    EXPECT_NEAR(plain.m_aButtons[TOUCH_BRIEF].m_fX - compass.m_aButtons[TOUCH_BRIEF].m_fX, 118 * V, 1e-3f);
    EXPECT_NEAR(plain.m_aButtons[TOUCH_MAP].m_fX - compass.m_aButtons[TOUCH_MAP].m_fX, 118 * V, 1e-3f);
    EXPECT_NEAR(plain.m_aButtons[TOUCH_HOLSTER].m_fX - compass.m_aButtons[TOUCH_HOLSTER].m_fX, 44 * V, 1e-3f);
    EXPECT_NEAR(plain.m_aButtons[TOUCH_ITEMS].m_fX - compass.m_aButtons[TOUCH_ITEMS].m_fX, 44 * V, 1e-3f);
    // The stick moves left by 49.3 pixels, less than the 63.8 of HOLSTER and ITEMS.
    EXPECT_NEAR(plain.m_MoveStick.m_fBaseX - compass.m_MoveStick.m_fBaseX, 34 * V, 1e-3f);
    // The subtraction is the other way round here: SNEAK moves down, and y grows downwards.
    EXPECT_NEAR(compass.m_aButtons[TOUCH_SNEAK].m_fY - plain.m_aButtons[TOUCH_SNEAK].m_fY, 26 * V, 1e-3f);
    const STouchCoreState mapPlain = place(false, TOUCH_MODE_MAP);
    const STouchCoreState mapCompass = place(true, TOUCH_MODE_MAP);
    EXPECT_NEAR(mapCompass.m_aButtons[TOUCH_MAP_CLOSE].m_fY - mapPlain.m_aButtons[TOUCH_MAP_CLOSE].m_fY, 34 * V,
                1e-3f);

    // Exact spots on an 800-high window: margins 10V, stick radius 50V.
    const float L = 10 * V, R = 2400 - 10 * V, B = 800 - 10 * V;
    // 14.5 + 72.5 + 214.6 = 301.6 from the left edge, far below 36 % of 2400.
    EXPECT_FLOAT_EQ(plain.m_MoveStick.m_fBaseX, L + 50 * V + 148 * V);
    EXPECT_FLOAT_EQ(plain.m_MoveStick.m_fBaseY, B - 50 * V - 18 * V);
    EXPECT_FLOAT_EQ(plain.m_aButtons[TOUCH_FIRE].m_fX, R - 46 * V);
    EXPECT_FLOAT_EQ(plain.m_aButtons[TOUCH_FIRE].m_fY, B - 148 * V);
    EXPECT_FLOAT_EQ(plain.m_aButtons[TOUCH_FIRE].m_fWidth, 32 * V);
    // A narrow window keeps the stick within 36 % of its width.
    place(false, TOUCH_MODE_GAMEPLAY);
    // The place call above serves to clear the compass flag; this call sets the width. The formula
    // would give 301.6, so the limit of 0.36 * 600 = 216 applies.
    Layout(600, 800);
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fBaseX, 0.36f * 600);
}

TEST_F(TouchLayout, VesprinAnchorsAndSettings)
{
    // Both fractions are of the window's height, and a negative fx counts from the right edge. At
    // 2000 x 1000, FIRE with -0.228 lands at 2000 - 228 = 1772, and BRIEF with 0.257 at 257.
    const struct {
        int id;
        float fx, fy;
    } anchors[] = {{16, 0.127f, 0.026f}, {15, 0.257f, 0.026f}, {14, -0.229f, 0.211f}, {11, -0.433f, 0.418f},
                   {0, -0.228f, 0.472f}, {1, 0.32f, 0.482f},   {6, -0.162f, 0.718f},  {4, -0.217f, 0.872f},
                   {2, 0.32f, 0.34f},    {3, -0.593f, 0.444f}, {7, 0.48f, 0.436f},    {8, -0.78f, 0.53f},
                   {9, -0.6f, 0.872f},   {10, -0.412f, 0.947f}, {12, 0.09f, 0.27f},   {13, 0.09f, 0.41f}};
    // The table is indexed by kTouchVesprinAnchors, so it needs a row for each anchor, in the same
    // order as the code's own table.
    for (int row = 0; row < kTouchVesprinAnchors; ++row) {
        EXPECT_EQ(TouchVesprinAnchorId(row), anchors[row].id) << row;
        EXPECT_FLOAT_EQ(TouchVesprinAnchor(row)[0], anchors[row].fx) << row;
        EXPECT_FLOAT_EQ(TouchVesprinAnchor(row)[1], anchors[row].fy) << row;
    }

    SSettingsSDL* s = Settings();
    for (int id = 0; id < kTouchLayoutControls; ++id)
        s->m_abTouchHidden[id] = 1;
    s->m_abTouchHidden[TOUCH_FIRE] = 0;
    s->m_afTouchScale[TOUCH_FIRE] = 5;       // clamped to 2
    s->m_afTouchOpacity[TOUCH_FIRE] = 0.05f; // clamped to 0.1
    s->m_abTouchHidden[TOUCH_BRIEF] = 0;
    s->m_afTouchScale[TOUCH_BRIEF] = 0; // 1
    m_Context.m_bVesprinHud = 1;
    m_Context.m_bWeaponInHands = 1;
    // A height of 1000 turns the fractions directly into pixels: 0.472 becomes 472.
    Layout(2000, 1000);
    EXPECT_EQ(Visible(), (std::set<int>{TOUCH_FIRE, TOUCH_BRIEF, TOUCH_PAUSE})) << "PAUSE is never hidden";
    EXPECT_FLOAT_EQ(Button(TOUCH_FIRE).m_fX, 2000 - 228);
    EXPECT_FLOAT_EQ(Button(TOUCH_FIRE).m_fY, 472);
    // A radius of 90 pixels, doubled because the player's scale of 5 is held to 2.
    EXPECT_FLOAT_EQ(Button(TOUCH_FIRE).m_fWidth, 0.09f * 1000 * 2);
    EXPECT_FLOAT_EQ(Button(TOUCH_FIRE).m_fAlpha, 0.1f);
    EXPECT_FLOAT_EQ(Button(TOUCH_BRIEF).m_fX, 257);
    EXPECT_FLOAT_EQ(Button(TOUCH_BRIEF).m_fWidth, 94);
    // MAP is hidden here and still gets its shape. In the classic layout it is a rectangle, in
    // this one a circle.
    EXPECT_TRUE(Button(TOUCH_MAP).m_bRound);
    // A pill grows about its centre.
    s->m_afTouchScale[TOUCH_BRIEF] = 1.5f;
    Layout(2000, 1000);
    // The width grows by 47 pixels and the left edge moves back by half of that, to 233.5. The
    // centre stays at 304.
    EXPECT_FLOAT_EQ(Button(TOUCH_BRIEF).m_fX, 257 - 0.5f * 94 / 2);
    EXPECT_FLOAT_EQ(Button(TOUCH_BRIEF).m_fWidth, 141);
    // The classic layout ignores the hidden flags.
    m_Context.m_bVesprinHud = 0;
    // ITEMS has no Vesprin anchor and its hidden flag is still set, yet it shows again.
    Layout(2000, 1000);
    EXPECT_TRUE(Button(TOUCH_ITEMS).m_bVisible);
}

TEST_F(TouchLayout, MirroringOffsetsAndClamping)
{
    SSettingsSDL* s = Settings();
    Layout(1600, 800);
    // A copy, because the next Layout overwrites s_Touch with the mirrored placement.
    const STouchCoreState right = s_Touch;
    s->m_bTouchLeftHanded = true;
    Layout(1600, 800);
    const float V = 1.45f, L = 10 * V, R = 1600 - 10 * V;
    // Mirroring a centre x gives L + R - x. With equal side margins L + R is the window width, so
    // FIRE goes from 1518.8 to 81.2.
    EXPECT_FLOAT_EQ(Button(TOUCH_FIRE).m_fX, L + R - right.m_aButtons[TOUCH_FIRE].m_fX);
    // For a rectangle x is the left edge, so its width is subtracted too; otherwise the button
    // would land one width too far right.
    EXPECT_FLOAT_EQ(Button(TOUCH_BRIEF).m_fX,
                    L + R - right.m_aButtons[TOUCH_BRIEF].m_fX - right.m_aButtons[TOUCH_BRIEF].m_fWidth);
    EXPECT_FLOAT_EQ(s_Touch.m_MoveStick.m_fBaseX, L + R - right.m_MoveStick.m_fBaseX);

    // A positive x offset moves right in both layouts, after mirroring.
    for (const bool left : {false, true}) {
        s->m_bTouchLeftHanded = left;
        // Set back to zero on each pass so that before is measured without the offset left by the
        // previous one.
        s->m_afTouchPos[TOUCH_ACTION][0] = 0;
        Layout(1600, 800);
        const float before = Button(TOUCH_ACTION).m_fX;
        s->m_afTouchPos[TOUCH_ACTION][0] = 0.01f;
        Layout(1600, 800);
        // The offset is a fraction of the area between the margins: 0.01 * (1600 - 29) = 15.71
        // pixels, with the same sign for either hand.
        EXPECT_NEAR(Button(TOUCH_ACTION).m_fX - before, (R - L) * 0.01f, 1e-3f) << left;
    }
    s->m_bTouchLeftHanded = false;
    // Pushed out of the area: pulled back to its edge.
    s->m_afTouchPos[TOUCH_ACTION][0] = 1;
    // An offset of 1 or -1 is the full width or height of the area, enough to push any starting
    // place across an edge.
    s->m_afTouchPos[TOUCH_BRIEF][1] = -1;
    Layout(1600, 800);
    // ACTION is round, so its centre stops one radius before the edge: 1585.5 - 39.15 = 1546.35.
    // BRIEF is a rectangle, and its top edge stops at the top margin.
    EXPECT_FLOAT_EQ(Button(TOUCH_ACTION).m_fX, R - Button(TOUCH_ACTION).m_fWidth);
    EXPECT_FLOAT_EQ(Button(TOUCH_BRIEF).m_fY, 8 * V);
    // A control larger than the area is not clamped on that axis.
    m_Context.m_bVesprinHud = 1;
    s->m_afTouchPos[TOUCH_ACTION][0] = 0;
    s->m_afTouchScale[TOUCH_FIRE] = 2;
    s->m_fTouchScale = 3; // the Vesprin sizes take it unclamped
    s->m_afTouchPos[TOUCH_FIRE][1] = 1;
    // At a height of 300 the margins use a scale of 0.75, 6 above and 7.5 below, and ignore the
    // player's factor of 3. That leaves an area 286.5 high.
    Layout(1600, 300);
    const STouchButtonRectSDL& fire = Button(TOUCH_FIRE);
    // The width of a round control is its radius, so the diameter is compared. It comes to 2 *
    // 0.09 * 300 * 2 * 3 = 324, more than the area holds.
    EXPECT_GT(2 * fire.m_fWidth, 300 - 8 * 0.75f - 10 * 0.75f);
    // The offset is applied in full: 141.6 + 286.5 = 428.1, past the bottom of the window.
    EXPECT_FLOAT_EQ(fire.m_fY, 0.472f * 300 + (300 - 8 * 0.75f - 10 * 0.75f));
}

} // namespace
