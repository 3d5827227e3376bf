// The menu mouse over the XML menus with a fake window mapping and a fake hit test: hover
// focuses through MouseEnter, a resting pointer changes nothing, clicks select and go back with
// their release one frame later, the wheel scrolls (139/140 on the 3-D item menus), the
// inventory menu keeps clicks for itself, and with menu_mouse off the cursor shows and nothing
// is sent. Over the in-game map's window manager: the left and right buttons as the map's
// events, hover and select only outside the map area.
#include "game/gui/desktop/menuinput.h"
#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menumouseframe.h"
#include "game/gui/desktop/menumousescene.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/ingamemapmouse.h"
#include "game/gui/menumouse.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/navigator.h"
#include "game/gui/xmlmenu/tests/menuscene.h"
#include "host/input/inputscript.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kMouseMenus = R"(
<ColorSetDefinition Name="Default" />
<Window Name="MainMenu">
  <GuiElement Type="OpenWindow" Name="First" Text="%First" />
  <GuiElement Type="OpenWindow" Name="Second" Text="%Second" />
  <GuiElement Type="OpenWindow" Name="Third" Text="%Third" />
</Window>
<Window Name="InventoryMenu">
  <GuiElement Type="OpenWindow" Name="Item" Text="%Item" />
</Window>
<Window Name="WeaponSelectMenu">
  <GuiElement Type="OpenWindow" Name="Weapon" Text="%Weapon" />
</Window>
)";

// The fake pointer: window points are menu space, x < 0 lies outside the picture.
struct SFakeMouse {
    float m_fX = 100.0f, m_fY = 100.0f;
    SDL_MouseButtonFlags m_lButtons = 0;
    unsigned long m_rHit = 0;
    std::vector<bool> m_Cursor;
};
SFakeMouse* s_pMouse = nullptr;

SDL_MouseButtonFlags FakeMouseState(float* x, float* y, bool* have)
{
    *x = s_pMouse->m_fX;
    *y = s_pMouse->m_fY;
    *have = true;
    return s_pMouse->m_lButtons;
}
bool FakeWindowToMenu(float x, float y, float* ox, float* oy)
{
    if (x < 0.0f)
        return false;
    *ox = x;
    *oy = y;
    return true;
}
void FakeShowCursor(bool on) { s_pMouse->m_Cursor.push_back(on); }
unsigned long FakeHit(ZWINDOWS*, const float*) { return s_pMouse->m_rHit; }
bool FakeNoOverlay() { return false; }

class MenuMouse : public kvntest::MenuScene {
protected:
    void SetUp() override
    {
        MenuScene::SetUp();
        ReadMenu(kMouseMenus);
        s_pMouse = &m_Mouse;
        SMenuInputSeam& seam = MenuInputSeam();
        seam.m_pfnMouseState = FakeMouseState;
        seam.m_pfnWindowToMenu = FakeWindowToMenu;
        seam.m_pfnShowCursor = FakeShowCursor;
        seam.m_pfnMouseHit = FakeHit;
        seam.m_pfnOverlayOpen = FakeNoOverlay;
        seam.m_pfnOverlayWantsKeyboard = FakeNoOverlay;
        m_bMenuMouse = Settings()->m_bMenuMouse;
        Settings()->m_bMenuMouse = true;
        m_pSys->m_bGamepadActive = 0;
        ASSERT_TRUE(m_pSystem->OpenWindow("MainMenu", true, false));
        Step();   // takes the first position
    }
    void TearDown() override
    {
        MenuMouseSceneUnload();
        MenuInputSeamReset();
        Settings()->m_bMenuMouse = m_bMenuMouse;
        s_pMouse = nullptr;
        MenuScene::TearDown();
    }
    ZBUTTON* Button(const char* name) { return Element<ZNavigator>(name)->m_pButton; }
    void Over(const char* name)
    {
        m_Mouse.m_rHit = name ? Button(name)->GetRef() : 0;
    }
    // One menu-mouse frame; the events it queued as "press 127" / "release 127".
    std::vector<std::string> Step(bool wheelUp = false, bool wheelDown = false)
    {
        m_pWindows->m_iQueued = 0;
        MenuMouseFrame(wheelUp, wheelDown);
        std::vector<std::string> sent;
        for (int i = 0; i < m_pWindows->QueuedInputs(); ++i) {
            const uint32_t e = m_pWindows->m_alQueue[i];
            sent.push_back(std::string((e >> 16) & ZWINDOWS::kPressed ? "press " : "release ") +
                           std::to_string(e & 0xFFFF));
        }
        m_pWindows->m_iQueued = 0;
        return sent;
    }
    using Sent = std::vector<std::string>;
    SFakeMouse m_Mouse;
    bool m_bMenuMouse = false;
};

TEST_F(MenuMouse, HoverFocusesAndARestingPointerChangesNothing)
{
    EXPECT_TRUE(MenuMouseWanted());
    m_pWindows->SetFocusedControl(Button("First"));
    Over("Third");
    EXPECT_EQ(Step(), Sent{}) << "not moved";
    EXPECT_EQ(Focused(), Button("First"));

    m_Mouse.m_fX += 4.0f;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Focused(), Button("Third"));
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(MenuMousePosition(&x, &y));
    EXPECT_EQ(x, 104.0f);

    // The keys move the focus; the pointer rests on Third and leaves it there.
    m_pWindows->SetFocusedControl(Button("Second"));
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Focused(), Button("Second"));

    // Outside the picture: no focus change, no movement, the stored position stays.
    m_Mouse.m_fX = -5.0f;
    Over("First");
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Focused(), Button("Second"));
    ASSERT_TRUE(MenuMousePosition(&x, &y));
    EXPECT_EQ(x, 104.0f);
}

TEST_F(MenuMouse, ClicksSelectAndGoBackWithTheReleaseOneFrameLater)
{
    Over(nullptr);
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;
    EXPECT_EQ(Step(), Sent{}) << "empty space sends nothing";
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{});

    Over("Third");
    m_Mouse.m_fY += 10.0f;
    Step();
    ASSERT_EQ(Focused(), Button("Third"));
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;   // on the focused control: select all the same
    EXPECT_EQ(Step(), Sent{"press 127"});
    EXPECT_TRUE(MenuMouseLeftHeld());
    EXPECT_EQ(Step(), Sent{"release 127"}) << "held: no second select";
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{});

    m_Mouse.m_lButtons = SDL_BUTTON_RMASK;
    EXPECT_EQ(Step(), Sent{"press 134"});
    EXPECT_EQ(Step(), Sent{"release 134"});
    m_Mouse.m_lButtons = 0;

    // A mouse click ends gamepad navigation; the wheel scrolls the focus.
    m_pSys->m_bGamepadActive = 1;
    EXPECT_EQ(Step(true, false), Sent{"press 124"});
    EXPECT_EQ(m_pSys->m_bGamepadActive, 0);
    EXPECT_EQ(Step(false, true), (Sent{"release 124", "press 123"}));
    EXPECT_EQ(MenuMouseWheel(), -1);
}

TEST_F(MenuMouse, TheInventoryKeepsClicksButTakesTheWheelAndHidesTheCursor)
{
    ASSERT_TRUE(m_pSystem->OpenWindow("InventoryMenu", true, false));
    Over("Item");
    m_Mouse.m_fX += 3.0f;
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_TRUE(MenuMouseCursorHidden());
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(true, false), Sent{"press 139"});
    EXPECT_EQ(Step(false, true), (Sent{"release 139", "press 140"}));

    ASSERT_TRUE(m_pSystem->OpenWindow("WeaponSelectMenu", true, false));
    EXPECT_EQ(Step(true, false), (Sent{"release 140", "press 139"}));
    EXPECT_FALSE(MenuMouseCursorHidden());
    EXPECT_EQ(m_Mouse.m_Cursor, (std::vector<bool>{false, true}));
}

TEST_F(MenuMouse, WithMenuMouseOffTheCursorShowsAndNothingIsSent)
{
    Over("Second");
    m_pSys->m_bGamepadActive = 1;
    Step();   // gamepad navigation hides the cursor while the pointer rests
    ASSERT_TRUE(MenuMouseCursorHidden());
    Settings()->m_bMenuMouse = false;
    EXPECT_FALSE(MenuMouseWanted());
    m_Mouse.m_fX += 3.0f;
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;
    EXPECT_EQ(Step(true, false), Sent{});
    EXPECT_EQ(MenuMouseWheel(), 0) << "an inactive menu mouse has no wheel step";
    EXPECT_FALSE(MenuMouseCursorHidden());
    float x, y;
    EXPECT_FALSE(MenuMousePosition(&x, &y));
}

TEST_F(MenuMouse, ASceneChangeDropsThePendingRelease)
{
    Over("First");
    m_Mouse.m_fX += 1.0f;
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;
    EXPECT_EQ(Step(), Sent{"press 127"});
    MenuMouseSceneUnload();
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{});
}

}  // namespace

namespace {

// The map moves the pointer itself (to the centre when it opens): a warp sets the stored
// position, so the next frame with the pointer there is no movement and moves no focus.
TEST_F(MenuMouse, AWarpIsNotAMovement)
{
    m_pWindows->SetFocusedControl(Button("First"));
    Over("Third");
    MenuMouseWarp(150.0f, 120.0f);
    m_Mouse.m_fX = 150.0f;
    m_Mouse.m_fY = 120.0f;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Focused(), Button("First")) << "the warp counted as a movement";
    m_Mouse.m_fX = 151.0f;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Focused(), Button("Third"));
}

// The warp goes to the window with mouse focus, else the one with keyboard focus; with neither
// (the user is working in another program) the system pointer is left alone. The position is
// stored in every case, so the next frame there moves no focus.
char s_aWarpWindows[2];
SDL_Window* const kMouseWindow = reinterpret_cast<SDL_Window*>(&s_aWarpWindows[0]);
SDL_Window* const kKeyboardWindow = reinterpret_cast<SDL_Window*>(&s_aWarpWindows[1]);
SDL_Window* s_pWarpMouseFocus = nullptr;
SDL_Window* s_pWarpKeyboardFocus = nullptr;
struct SWarpMade {
    SDL_Window* m_pWindow;
    float m_fX, m_fY;
    bool operator==(const SWarpMade&) const = default;
};
std::vector<SWarpMade> s_WarpsMade;
SDL_Window* WarpMouseFocus() { return s_pWarpMouseFocus; }
SDL_Window* WarpKeyboardFocus() { return s_pWarpKeyboardFocus; }
bool RecordWarp(SDL_Window* window, float x, float y)
{
    s_WarpsMade.push_back({window, x, y});
    return true;
}

TEST_F(MenuMouse, AWarpTakesTheFocusedWindowAndOnlyThat)
{
    SMenuInputSeam& seam = MenuInputSeam();
    seam.m_pfnMouseFocus = WarpMouseFocus;
    seam.m_pfnKeyboardFocus = WarpKeyboardFocus;
    seam.m_pfnWarpMouse = RecordWarp;
    const struct {
        const char* what;
        SDL_Window* mouse;
        SDL_Window* keyboard;
        SDL_Window* warped;   // null: no warp
    } rows[] = {
        {"both focused", kMouseWindow, kKeyboardWindow, kMouseWindow},
        {"keyboard focus only", nullptr, kKeyboardWindow, kKeyboardWindow},
        {"no focus", nullptr, nullptr, nullptr},
    };
    float at = 140.0f;
    for (const auto& row : rows) {
        s_pWarpMouseFocus = row.mouse;
        s_pWarpKeyboardFocus = row.keyboard;
        s_WarpsMade.clear();
        m_pWindows->SetFocusedControl(Button("First"));
        Over("Third");
        at += 10.0f;
        MenuMouseWarp(at, 120.0f);
        if (row.warped)
            EXPECT_EQ(s_WarpsMade, (std::vector<SWarpMade>{{row.warped, at, 120.0f}})) << row.what;
        else
            EXPECT_TRUE(s_WarpsMade.empty()) << row.what << ": the pointer of another program was taken";
        float x = 0.0f, y = 0.0f;
        EXPECT_TRUE(MenuMousePosition(&x, &y)) << row.what;
        EXPECT_EQ(x, at) << row.what;
        m_Mouse.m_fX = at;
        m_Mouse.m_fY = 120.0f;
        EXPECT_EQ(Step(), Sent{}) << row.what;
        EXPECT_EQ(Focused(), Button("First")) << row.what << ": the warp counted as a movement";
    }
    s_pWarpMouseFocus = s_pWarpKeyboardFocus = nullptr;
    s_WarpsMade.clear();
}

// While the map takes the mouse the menus' window manager gets nothing, and the map's elements
// still read the position and the held buttons.
TEST_F(MenuMouse, WhileTheMapHasTheMouseTheQueriesAnswer)
{
    ZWINDOWS* map = Make<ZWINDOWS>(m_pRoot, "MapWindows");
    SetGuiSceneGeom("rWindows", m_pWindows);   // the menus' stays the scene's window manager
    m_Mouse.m_fX = 210.0f;
    m_Mouse.m_fY = 90.0f;
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
    Over("Second");
    m_pWindows->m_iQueued = 0;
    MenuMouseMenusFrame(false, false, map, false);
    EXPECT_EQ(m_pWindows->QueuedInputs(), 0);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(MenuMousePosition(&x, &y));
    EXPECT_EQ(x, 210.0f);
    EXPECT_EQ(y, 90.0f);
    EXPECT_TRUE(MenuMouseLeftHeld());
    EXPECT_TRUE(MenuMouseMiddleHeld());
    Settings()->m_bMenuMouse = false;
    MenuMouseMenusFrame(false, false, map, false);
    EXPECT_FALSE(MenuMousePosition(&x, &y)) << "menu_mouse off";
    EXPECT_FALSE(MenuMouseLeftHeld());
}

}  // namespace

namespace {

// The in-game map's window manager as the menu mouse's target: the map says so through its
// mouse statics each frame (as its frame update does), with a control of its own (a button of
// the map window) under the pointer when the test puts it there.
class MenuMouseOnMap : public MenuMouse {
protected:
    void SetUp() override
    {
        MenuMouse::SetUp();
        m_bPcMouse = Settings()->m_bPcMouse;
        Settings()->m_bPcMouse = true;
        m_KeptScript = InputScript();
        // A new window manager makes itself the scene's; the menus' stays that, and the map
        // window names its own.
        m_pMap = Make<ZWINDOWS>(m_pRoot, "MapWindows");
        SetGuiSceneGeom("rWindows", m_pWindows);
        ZWINDOW* window = Make<ZWINDOW>(m_pMap, "Map");
        window->m_rWindows = ZGEOMREF(m_pMap->GetRef());
        m_pLegend = Make<ZBUTTON>(window, "Legend");
        m_pClose = Make<ZBUTTON>(window, "Close");
        Step();   // the map takes the mouse: its first frame
    }
    void TearDown() override
    {
        CIngameMap::PortMapMouseReset();
        Settings()->m_bPcMouse = m_bPcMouse;
        InputScript() = m_KeptScript;   // a scripted pointer left behind would steer later tests
        MenuMouse::TearDown();
    }
    // One menu-mouse frame while the map runs (its statics name it and the frame just begun);
    // the events the map's window manager got. The menus' window manager must get none.
    Sent Step(bool wheelUp = false, bool wheelDown = false)
    {
        SMapMouseStatics& statics = MapMouseStatics();
        statics.m_pWindows = m_bMapOpen ? m_pMap : nullptr;
        statics.m_lFrame = MenuMouseFrameNumber();
        statics.m_bInside = m_bInside;
        m_pMap->m_iQueued = 0;
        const Sent menus = MenuMouse::Step(wheelUp, wheelDown);
        EXPECT_EQ(menus, Sent{}) << "the menus' window manager got events while the map has the mouse";
        Sent sent;
        for (int i = 0; i < m_pMap->QueuedInputs(); ++i) {
            const uint32_t e = m_pMap->m_alQueue[i];
            sent.push_back(std::string((e >> 16) & ZWINDOWS::kPressed ? "press " : "release ") +
                           std::to_string(e & 0xFFFF));
        }
        m_pMap->m_iQueued = 0;
        return sent;
    }
    void OverMap(ZBUTTON* button) { m_Mouse.m_rHit = button ? button->GetRef() : 0; }
    ZWINDOWS* m_pMap = nullptr;
    ZBUTTON* m_pLegend = nullptr;
    ZBUTTON* m_pClose = nullptr;
    bool m_bInside = true;
    bool m_bMapOpen = true;
    bool m_bPcMouse = false;
    SInputScriptSDL m_KeptScript;
};

// Inside the map area the map handles the pointer: no hover, no select, the cursor hidden; the
// left button's press and release reach the map as a pair that spans the frames it is held (a
// drag), the right button as a press released next frame.
TEST_F(MenuMouseOnMap, InsideTheMapTheButtonsGoToTheMapAndTheCursorHides)
{
    EXPECT_TRUE(MenuMouseWanted());
    m_pMap->SetFocusedControl(m_pClose);
    OverMap(m_pLegend);
    m_Mouse.m_fX += 6.0f;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(m_pMap->GetFocusedControl(), m_pClose) << "hover inside the map";
    EXPECT_TRUE(MenuMouseCursorHidden());

    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;
    EXPECT_EQ(Step(), Sent{"press 136"}) << "no select inside the map";
    m_Mouse.m_fX += 20.0f;   // dragging
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(Step(), Sent{});
    EXPECT_TRUE(MenuMouseLeftHeld());
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{"release 136"});
    EXPECT_EQ(Step(), Sent{});

    m_Mouse.m_lButtons = SDL_BUTTON_RMASK;
    EXPECT_EQ(Step(), Sent{"press 137"});
    EXPECT_EQ(Step(), Sent{"release 137"}) << "held: no second press";
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{});

    // The wheel is the map's to read; it sends nothing.
    EXPECT_EQ(Step(true, false), Sent{});
    EXPECT_EQ(MenuMouseWheel(), 1);
    EXPECT_EQ(MenuMouseWheelStep(), 1);
    EXPECT_EQ(Step(false, true), Sent{});
    EXPECT_EQ(MenuMouseWheel(), -1);

    // Out of the map area the system cursor comes back.
    m_bInside = false;
    m_Mouse.m_fX += 1.0f;
    Step();
    EXPECT_FALSE(MenuMouseCursorHidden());
    EXPECT_EQ(m_Mouse.m_Cursor, (std::vector<bool>{false, true}));
}

// Outside the map area (its buttons along the bottom) the pointer focuses the map's control it
// moves onto, and a click on it selects as well as pressing the left button.
TEST_F(MenuMouseOnMap, OutsideTheMapHoverFocusesTheMapsControlsAndAClickSelects)
{
    m_bInside = false;
    ZWINGROUP* const menusFocus = Focused();
    m_pMap->SetFocusedControl(m_pClose);
    OverMap(m_pLegend);
    EXPECT_EQ(Step(), Sent{}) << "not moved";
    EXPECT_EQ(m_pMap->GetFocusedControl(), m_pClose);
    m_Mouse.m_fY += 3.0f;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(m_pMap->GetFocusedControl(), m_pLegend);
    EXPECT_EQ(Focused(), menusFocus) << "the menus' focus moved";
    EXPECT_FALSE(MenuMouseCursorHidden());

    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;   // on the focused control: select all the same
    EXPECT_EQ(Step(), (Sent{"press 136", "press 127"}));
    EXPECT_EQ(Step(), Sent{"release 127"});
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{"release 136"});

    // On empty space the left button still reaches the map, without a select.
    OverMap(nullptr);
    m_Mouse.m_fY += 3.0f;
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;
    EXPECT_EQ(Step(), Sent{"press 136"});
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{"release 136"});
}

// The map closes while the left button is held: its window manager is no target any more, so it
// gets no late release and the next press on the next map is not taken for the old one.
TEST_F(MenuMouseOnMap, AMapThatStopsTakingTheMouseGetsNoLateRelease)
{
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    EXPECT_EQ(Step(), (Sent{"press 136", "press 137"}));
    m_bMapOpen = false;
    EXPECT_EQ(Step(), Sent{}) << "neither release reaches a map that let the mouse go";
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{});
    m_bMapOpen = true;
    EXPECT_EQ(Step(), Sent{});
    m_Mouse.m_lButtons = SDL_BUTTON_LMASK;
    EXPECT_EQ(Step(), Sent{"press 136"});
    MenuMouseSceneUnload();   // a scene change forgets the press
    m_Mouse.m_lButtons = 0;
    EXPECT_EQ(Step(), Sent{});
}

// The input script's pointer and buttons (1 left, 2 middle, 4 right) work the map as the real
// mouse does; its middle button is no right button.
TEST_F(MenuMouseOnMap, TheInputScriptsMouseWorksTheMap)
{
    SInputScriptSDL& script = InputScript();   // put back by TearDown whatever fails
    m_bInside = false;
    OverMap(m_pLegend);
    script.m_afMousePosition[0] = 40.0f;
    script.m_afMousePosition[1] = 400.0f;
    script.m_bPositionSet = 1;
    EXPECT_EQ(Step(), Sent{});
    EXPECT_EQ(m_pMap->GetFocusedControl(), m_pLegend);
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(MenuMousePosition(&x, &y));
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 400.0f);
    const struct {
        int buttons;
        Sent pressed, next;
    } rows[] = {
        {2, {}, {}},
        {4, {"press 137"}, {"release 137"}},
        {1, {"press 136", "press 127"}, {"release 127"}},
    };
    for (const auto& row : rows) {
        script.m_iMouseButtons = row.buttons;
        EXPECT_EQ(Step(), row.pressed) << "buttons " << row.buttons;
        EXPECT_EQ(Step(), row.next) << "buttons " << row.buttons;
        script.m_iMouseButtons = 0;
        Step();
    }
}

}  // namespace
