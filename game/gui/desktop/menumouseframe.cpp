/*
 * Turns the mouse into input codes for one window manager per frame: the map's when one is passed
 * in, else the menus'. MenuMouseMenusFrame first releases what the last frame pressed, then reads
 * buttons and position, moves focus to the control under the pointer, and sends presses through
 * Press, which remembers them for the next frame's release. The static state from MouseState
 * carries edges, position, wheel and cursor visibility between frames, and the small query
 * functions at the end read it, so their answers are those of the last frame run.
 */
#include "game/gui/desktop/menumouseframe.h"

#include "engine/foundation/sysinterface.h"
#include "game/gui/desktop/menuhit.h"
#include "game/gui/desktop/menuinputseam.h"
#include "game/gui/desktop/menutextinput.h"
#include "game/gui/menumouse.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/xmlmenu/textedit.h"
#include "game/gui/xmlmenu/windowinterface.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/input/inputscript.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

constexpr int kMouseSelect = 127;
constexpr int kMouseCancel = 134;
constexpr int kMouseUp = 124;
constexpr int kMouseDown = 123;
constexpr int kMouseWheelUp = 139;
constexpr int kMouseWheelDown = 140;
constexpr int kMouseLeftButton = 136;
constexpr int kMouseRightButton = 137;
// Enough for the fullest menu frame: select, cancel, wheel up and wheel down make 4.
constexpr int kMaxPressed = 4;

// The menus that turn 3-D items with the wheel.
const char* const k3DItemMenus[] = {"InventoryMenu",     "WeaponSelectMenu", "CustomWeaponMenu",
                                    "WeaponUpgradeMenu", "ItemUpgradeMenu",  "WeaponDetailsMenu"};

struct SMenuMouseMenus {
    bool m_bActive = false;
    bool m_bHavePosition = false;
    float m_fLastX = 0.0f;
    float m_fLastY = 0.0f;
    bool m_bLeftWas = false;
    bool m_bRightWas = false;
    bool m_bMiddle = false;
    bool m_bCursorHidden = false;
    int m_iWheel = 0;  // +1 up, -1 down, only while the mouse is active
    int m_alPressed[kMaxPressed] = {};
    uint32_t m_lNrPressed = 0;
    ZWINDOWS* m_pPressedWindows = nullptr;
    ZWINDOWS* m_pLeftButtonWindows = nullptr;  // took a left-button press not yet released
};

SMenuMouseMenus& MouseState()
{
    static SMenuMouseMenus s_State;
    return s_State;
}

// The window named by KELVANE_MENU_TEST_WINDOW and the frame of KELVANE_MENU_TEST_FRAME (600
// when unset), read on the first call.
struct SMenuTestWindow {
    char m_szWindow[64] = {};
    uint32_t m_lAt = 600;
};

// The environment is read once, so later changes to it have no effect. An unset or empty frame
// variable keeps 600, and a window name longer than 63 bytes is cut.
const SMenuTestWindow& MenuTestWindow()
{
    static const SMenuTestWindow s_Test = [] {
        SMenuTestWindow test;
        const char* name = SDL_getenv("KELVANE_MENU_TEST_WINDOW");
        SDL_strlcpy(test.m_szWindow, name ? name : "", sizeof test.m_szWindow);
        const char* at = SDL_getenv("KELVANE_MENU_TEST_FRAME");
        if (at && *at)
            test.m_lAt = uint32_t(SDL_strtoul(at, nullptr, 10));
        return test;
    }();
    return s_Test;
}

// Sends a press and records it only when OnInput accepts it, so a refused press gets no release.
// With a full list nothing is sent, as its release could not be remembered. One window manager
// pointer serves the whole list because a frame presses into a single target.
void Press(ZWINDOWS* windows, int code)
{
    SMenuMouseMenus& s = MouseState();
    if (s.m_lNrPressed >= uint32_t(kMaxPressed) || !ZWINDOWS::OnInput(code, ZWINDOWS::kPressed, windows))
        return;
    s.m_alPressed[s.m_lNrPressed++] = code;
    s.m_pPressedWindows = windows;
}

// The left button went up: the window manager that took its press gets the release (it is
// still a target, or it was forgotten at the frame's start).
void ReleaseLeftButton()
{
    SMenuMouseMenus& s = MouseState();
    if (s.m_pLeftButtonWindows)
        ZWINDOWS::OnInput(kMouseLeftButton, 0, s.m_pLeftButtonWindows);
    s.m_pLeftButtonWindows = nullptr;
}

// Calls the seam only on a change; m_bCursorHidden has to match the last call made, or later
// changes would be dropped.
void ShowCursor(bool show)
{
    SMenuMouseMenus& s = MouseState();
    if (s.m_bCursorHidden == !show)
        return;
    MenuInputSeam().m_pfnShowCursor(show);
    s.m_bCursorHidden = !show;
}

// Gives an empty string when there is no GUI system or no top window, so the name comparisons need
// no null check.
const char* TopWindowName(const ZXMLGUISystem* gui)
{
    const IWindowInterface* top = gui ? gui->GetTopWindow() : nullptr;
    return top ? top->GetName() : "";
}

bool Is3DItemMenu(const char* name)
{
    for (const char* menu : k3DItemMenus)
        if (std::strcmp(name, menu) == 0)
            return true;
    return false;
}

// SDL's buttons or the input script's (1 left, 2 middle, 4 right), with the position when
// valid.
uint32_t ReadButtons(float* x, float* y, bool* valid)
{
    float wx = 0.0f, wy = 0.0f;
    bool have = false;
    const SDL_MouseButtonFlags sdl = MenuInputSeam().m_pfnMouseState(&wx, &wy, &have);
    uint32_t held = 0;
    if (sdl & SDL_BUTTON_LMASK)
        held |= 1u;
    if (sdl & SDL_BUTTON_MMASK)
        held |= 2u;
    if (sdl & SDL_BUTTON_RMASK)
        held |= 4u;
    // Script buttons add to the real ones, and the mask keeps the three known bits: SDL left with
    // script right gives 1 | 4 = 5.
    held |= uint32_t(InputScriptMouseButtons()) & 7u;
    *valid = false;
    // A script position wins over the real pointer and is used without conversion; the SDL
    // position still has to pass through window-to-menu conversion, which fails outside the
    // picture.
    if (InputScriptMousePosition(x, y))
        *valid = true;
    else if (have)
        *valid = MenuInputSeam().m_pfnWindowToMenu(wx, wy, x, y);
    return held;
}

}  // namespace

void MenuMouseMenusFrame(bool wheelUp, bool wheelDown, ZWINDOWS* mapWindows, bool mapInside)
{
    SMenuMouseMenus& s = MouseState();
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    const SMenuTestWindow& test = MenuTestWindow();
    // The window opens only on the frame whose number equals the set one, and before the open
    // window count and the top window are read below.
    if (test.m_szWindow[0] && gui && MenuMouseFrameNumber() == test.m_lAt) {
        SDL_Log("menu test: opening %s at menu mouse frame %u, input script tick %u", test.m_szWindow,
                unsigned(test.m_lAt), unsigned(InputScriptTick()));
        gui->OpenWindow(test.m_szWindow, true, false);
    }
    // The map's window manager takes the mouse when it says so, else the menus' does.
    ZWINDOWS* guiWindows = gui ? gui->GetSystem() : nullptr;
    ZWINDOWS* windows = mapWindows ? mapWindows : guiWindows;
    // Compares pointers without following them, so a window manager that is no longer a target is
    // never called through a remembered pointer.
    const auto isTarget = [&](const ZWINDOWS* w) { return w && (w == mapWindows || w == guiWindows); };

    // Last frame's presses are released while their window manager is still a target.
    if (s.m_lNrPressed && isTarget(s.m_pPressedWindows))
        for (uint32_t i = 0; i < s.m_lNrPressed; ++i)
            ZWINDOWS::OnInput(s.m_alPressed[i], 0, s.m_pPressedWindows);
    // The list is emptied even when no release was sent, so presses of a former target are
    // forgotten.
    s.m_lNrPressed = 0;
    s.m_pPressedWindows = nullptr;
    if (!isTarget(s.m_pLeftButtonWindows))
        s.m_pLeftButtonWindows = nullptr;
    s.m_iWheel = 0;
    const SSettingsSDL* settings = Settings();
    float x = 0.0f, y = 0.0f;
    bool valid = false;
    // Read before the early return below, so the button edges stay current while the menu mouse is
    // off.
    const uint32_t held = ReadButtons(&x, &y, &valid);
    const bool left = (held & 1u) != 0, middle = (held & 2u) != 0, right = (held & 4u) != 0;
    const bool mouseOn = settings && settings->m_bMenuMouse && !MenuInputSeam().m_pfnOverlayOpen();
    const bool menusOpen = gui && gui->OpenWindowCount() > 0;
    // While inactive the button states are still stored, so a button already held when a menu
    // opens is not a new press. Dropping the position keeps the first one read afterwards from
    // counting as a move. The cursor is shown again here.
    if (!mouseOn || (!mapWindows && !menusOpen) || !windows) {
        s.m_bActive = false;
        s.m_bHavePosition = false;
        if (!left)
            ReleaseLeftButton();
        s.m_bLeftWas = left;
        s.m_bRightWas = right;
        s.m_bMiddle = false;
        ShowCursor(true);
        return;
    }
    s.m_bActive = true;
    s.m_bMiddle = middle;
    bool moved = false;
    // Without a valid position the last one is kept and nothing counts as moved. The first valid
    // position only sets the base for comparison: 100, 50 and then 101, 50 is a move on the second
    // frame.
    if (valid) {
        moved = s.m_bHavePosition && (x != s.m_fLastX || y != s.m_fLastY);
        s.m_fLastX = x;
        s.m_fLastY = y;
        s.m_bHavePosition = true;
    }
    const bool newLeft = left && !s.m_bLeftWas;
    const bool newRight = right && !s.m_bRightWas;
    // Mouse use switches gamepad mode off, and this has to come before the cursor is updated
    // below, which stays hidden while that mode is on.
    if (g_pSysInterface && (moved || newLeft || right || wheelUp || wheelDown))
        g_pSysInterface->m_bGamepadActive = 0;

    // Inside the map the map's own cursor stands in for the pointer, and the inventory menu
    // handles the mouse itself.
    const char* top = TopWindowName(gui);
    const bool blocked = mapWindows ? mapInside : std::strcmp(top, "InventoryMenu") == 0;
    ShowCursor(!(g_pSysInterface && g_pSysInterface->m_bGamepadActive) && !blocked);

    ZCONTROL* control = nullptr;
    // A new left press also runs the hit test, so a click finds its control when the pointer has
    // not moved. The hit may be a part of a control, so the loop climbs the parent groups to the
    // nearest ZCONTROL.
    if ((moved || newLeft) && !blocked && valid) {
        const float pos[2] = {x, y};
        const unsigned long hit = MenuInputSeam().m_pfnMouseHit(windows, pos);
        for (ZGEOM* g = hit ? ZGEOM::RefToPtr(hit) : nullptr; g && !control; g = g->ParentGroup())
            if (g->IsA<ZCONTROL>())
                control = static_cast<ZCONTROL*>(g);
        // A control that already has focus is not entered again.
        if (control && control != windows->GetFocusedControl())
            control->MouseEnter(false);
    }

    if (mapWindows) {
        // The left button's press and release span frames (the map drags with it); its release
        // comes when the button goes up.
        if (newLeft && !s.m_pLeftButtonWindows && ZWINDOWS::OnInput(kMouseLeftButton, ZWINDOWS::kPressed, windows))
            s.m_pLeftButtonWindows = windows;
        if (newLeft && control)
            Press(windows, kMouseSelect);
        if (newRight)
            Press(windows, kMouseRightButton);
    } else {
        // Clicks that hit no control send nothing. A name edit that has text but not the focus
        // gets Done before the select press goes out.
        if (newLeft && control) {
            ZXMLGUISystem* system = nullptr;
            ZGUIEdit* edit = ActiveProfileEdit(&system);
            if (edit && system->GetElementInFocus() != edit && edit->m_szText[0])
                edit->Done();
            Press(windows, kMouseSelect);
        }
        if (newRight && !blocked && !MenuMouseButtonsTakenNow())
            Press(windows, kMouseCancel);
    }
    if (!left)
        ReleaseLeftButton();

    // The map reads the wheel step itself; the menus get it as events.
    if (wheelUp || wheelDown)
        s.m_iWheel = wheelUp ? 1 : -1;
    // Item menus get the wheel codes and other menus get up and down. These presses are released
    // on the next frame, so each wheel step is a separate press.
    if (!mapWindows) {
        if (wheelUp)
            Press(windows, Is3DItemMenu(top) ? kMouseWheelUp : kMouseUp);
        if (wheelDown)
            Press(windows, Is3DItemMenu(top) ? kMouseWheelDown : kMouseDown);
    }
    // Stored last, because the edge tests above need the previous frame's values.
    s.m_bLeftWas = left;
    s.m_bRightWas = right;
}

// On false the outputs are left untouched.
bool MenuMousePosition(float* x, float* y)
{
    const SMenuMouseMenus& s = MouseState();
    if (!s.m_bActive || !s.m_bHavePosition)
        return false;
    *x = s.m_fLastX;
    *y = s.m_fLastY;
    return true;
}

// Holds a step for one frame only, since the next frame sets it to 0 before reading the wheel. Up
// wins when both directions are set.
int MenuMouseWheel()
{
    return MouseState().m_iWheel;
}

// After a frame m_bLeftWas holds that frame's button state, so this means held now, not just
// pressed.
bool MenuMouseLeftHeld()
{
    return MouseState().m_bActive && MouseState().m_bLeftWas;
}

bool MenuMouseMiddleHeld()
{
    return MouseState().m_bActive && MouseState().m_bMiddle;
}

uint32_t MenuMouseFrameCount()
{
    return MenuMouseFrameNumber();
}

bool MenuMouseCursorHidden()
{
    return MouseState().m_bCursorHidden;
}

// After a warp to 320, 240, a next reading of exactly 320, 240 compares equal and gives no move.
void MenuMouseMenusWarped(float x, float y)
{
    SMenuMouseMenus& s = MouseState();
    s.m_fLastX = x;
    s.m_fLastY = y;
    s.m_bHavePosition = true;
}

// No releases are sent; the pointers are only dropped. The left and right button states stay, so a
// button held across the reset is not taken for a new press, and the hidden flag stays in step
// with the cursor.
void MenuMouseMenusReset()
{
    SMenuMouseMenus& s = MouseState();
    s.m_lNrPressed = 0;
    s.m_pPressedWindows = nullptr;
    s.m_pLeftButtonWindows = nullptr;
    s.m_bActive = false;
    s.m_bHavePosition = false;
    s.m_iWheel = 0;
}
