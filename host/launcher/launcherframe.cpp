// DrawFrame: the window and layout every screen shares, navigation flags, row focus movement,
// the header, the settings screen's tab frame, the help line, the focus bar and the transitions.
#include "host/launcher/launcherframe.h"

#include "host/configfile.h"
#include "host/input/touchcore.h"
#include "host/input/touchedit.h"
#include "host/launcher/launcherquickplay.h"
#include "host/launcher/launcherbuttons.h"
#include "host/launcher/launcherfiles.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/launchersettingstabs.h"
#include "host/launcher/launcherwidgets.h"
#include "host/launcher/quickstart.h"
#include "host/mods/modcontracts.h"
#include "host/mods/modmanager.h"

#include <SDL3/SDL_stdinc.h>

const char* const s_apszTabs[kLauncherTabCount] = {"DISPLAY", "GRAPHICS", "GAMEPLAY", "CONTROLS", "BUTTONS", "FILES"};
const char* const s_apszTabHelp[kLauncherTabCount] = {
    "Window mode, resolution, frame rate, draw distance and texture filtering.",
    "Brightness, field of view, anti-aliasing, ambient occlusion and lighting.",
    "Fast loads, intro movies, HUD style, Instinct and photo mode.",
    "Controller status, mouse sensitivity, dead zone, aim assist and button icons.",
    "Bindings for game actions and port shortcuts.",
    "Game files and the directories used for saves and settings.",
};

namespace {

SLauncherScreens s_Screens = {{}, {}, false, -1, false};
// Recomputed at the start of each DrawFrame and read by the drawing code after that; before the
// first frame it holds no usable sizes.
SLauncherLayout s_Layout;

// Indexed by screen number. The menu's entry is empty because DrawFrame draws a header only for
// screens 1 to 4.
const char* const s_apszTitles[5] = {"", "QUICK PLAY", "CONTRACTS", "MODS", "SETTINGS"};
// The tab names mod manifests give their settings.
const char* const s_apszModTabs[kLauncherTabCount] = {"display", "graphics", "gameplay", "controls", "buttons", "files"};

bool Pressed(ImGuiKey key, bool repeat)
{
    return ImGui::IsKeyPressed(key, repeat);
}

// Draws an open arrow pointing left, d wide and twice d high: with d = 6 it spans 6 by 12.
void Chevron(ImDrawList* list, ImVec2 centre, float d, ImU32 colour, float thickness)
{
    const ImVec2 points[3] = {ImVec2(centre.x + 0.5f * d, centre.y - d), ImVec2(centre.x - 0.5f * d, centre.y),
                              ImVec2(centre.x + 0.5f * d, centre.y + d)};
    list->AddPolyline(points, 3, colour, ImDrawFlags_None, thickness);
}

// The BACK button and the screen's title.
void DrawHeader(const char* title)
{
    const SLauncherLayout& L = s_Layout;
    const float S = L.m_fScale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 min(L.m_vMin.x + L.m_fMargin, L.m_vMin.y + 52.0f * S);
    const ImVec2 size(118.0f * S, 44.0f * S);
    const ImVec2 max(min.x + size.x, min.y + size.y);
    ImGui::SetCursorScreenPos(min);
    // The invisible button supplies only the hit area and hover state; the frame, arrow and text
    // are painted over the same rectangle by hand.
    const bool clicked = ImGui::InvisibleButton("##back", size);
    if (ImGui::IsItemHovered())
        list->AddRectFilled(min, max, IM_COL32(11, 11, 12, 14));
    list->AddRect(min, max, LauncherColour::kInk, 0.0f, ImDrawFlags_None, 1.5f * S);
    const float mid = (min.y + max.y) / 2.0f;
    Chevron(list, ImVec2(min.x + 22.0f * S, mid), 6.0f * S, LauncherColour::kInk, 1.8f * S);
    const float textSize = 15.0f * S;
    const float textHeight = LauncherBoldFont()->CalcTextSizeA(textSize, FLT_MAX, 0.0f, "BACK").y;
    TrackedTextAt(list, textSize, ImVec2(min.x + 40.0f * S, mid - textHeight / 2.0f), LauncherColour::kInk, "BACK", 2.4f * S, 1);
    const float titleHeight = LauncherBoldFont()->CalcTextSizeA(18.0f * S, FLT_MAX, 0.0f, title).y;
    TrackedTextAt(list, 18.0f * S, ImVec2(max.x + 24.0f * S, mid - titleHeight / 2.0f), LauncherColour::kInk, title, 3.6f * S, 1);
    // Acts after the drawing is done. The screen number changes here, which DrawFrame notices, so
    // it skips the old screen's body for this frame.
    if (clicked)
        LauncherBackToMenu();
}

// Opens a borderless child window at a fixed place and records its rectangle, which can clip the
// focus bar. Each call needs a matching EndScrollList.
void BeginScrollList(const char* name, ImVec2 at, ImVec2 size)
{
    ImGui::SetCursorScreenPos(at);
    ImGui::BeginChild(name, size, ImGuiChildFlags_None, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBackground);
    s_Page.m_bInsideScrollList = true;
    s_Page.m_vClipMin = ImGui::GetWindowPos();
    s_Page.m_vClipMax = ImVec2(s_Page.m_vClipMin.x + ImGui::GetWindowSize().x, s_Page.m_vClipMin.y + ImGui::GetWindowSize().y);
}

// The tab bar in the left column and the current tab's rows.
void DrawSettingsScreen()
{
    SLauncherState* st = LauncherState();
    const SLauncherLayout& L = s_Layout;
    const float S = L.m_fScale;
    // A reference, so each change below is kept for the next frame. The clamp guards the table
    // lookups that follow.
    int& tab = s_lTab;
    tab = SDL_clamp(tab, 0, kLauncherTabCount - 1);
    if (st->m_bScreenEntered)
        LauncherReadDisplayModes(static_cast<SDL_Window*>(st->m_pWindow));
    // Adding the count before taking the remainder keeps the value from going negative: with six
    // tabs, going back from 0 gives (0 + 6 - 1) % 6 = 5, and forward from 5 gives 0.
    if (s_Input.m_bPrevious)
        tab = (tab + kLauncherTabCount - 1) % kLauncherTabCount;
    if (s_Input.m_bNext)
        tab = (tab + 1) % kLauncherTabCount;
    // The screen has two levels. While the tab bar has the focus, up and down change the tab, and
    // accept or right enters its rows.
    if (!st->m_bSettingsInOptions) {
        if (s_Input.m_bDown)
            tab = (tab + 1) % kLauncherTabCount;
        if (s_Input.m_bUp)
            tab = (tab + kLauncherTabCount - 1) % kLauncherTabCount;
        if (s_Input.m_bAccept || s_Input.m_bRight) {
            st->m_bSettingsInOptions = true;
            // Uses up the press, so that the row gaining the focus does not react to it in the
            // same frame.
            s_Input.m_bAccept = s_Input.m_bRight = false;
            s_Page.m_bScrollToFocus = true;
        }
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* heavy = LauncherHeavyFont();
    const float x = L.m_vMin.x + L.m_fMargin;
    const float top = L.m_vMin.y + 148.0f * S;
    // Hit areas are handled for all tabs before any is painted, so a hover or click that changes
    // the tab shows in this frame and two tabs never look selected at once.
    for (int i = 0; i < kLauncherTabCount; ++i) {
        const ImVec2 min(x, top + 44.0f * S * float(i));
        const ImVec2 size(L.m_fLeftWidth, 44.0f * S);
        ImGui::SetCursorScreenPos(min);
        ImGui::PushID(i);
        const bool clicked = ImGui::InvisibleButton("##tab", size);
        ImGui::PopID();
        const bool hovered = ImGui::IsItemHovered();
        // Hover selects only when the mouse has moved; a pointer left resting on a tab would
        // otherwise undo each keyboard or gamepad step.
        if (hovered && s_Input.m_bMouseMoved && !st->m_bSettingsInOptions)
            tab = i;
        if (clicked) {
            tab = i;
            st->m_bSettingsInOptions = true;
        }
    }
    for (int i = 0; i < kLauncherTabCount; ++i) {
        const ImVec2 min(x, top + 44.0f * S * float(i));
        const ImVec2 textSize = heavy->CalcTextSizeA(34.0f * S, FLT_MAX, 0.0f, s_apszTabs[i]);
        const ImVec2 at(min.x + 14.0f * S, min.y + (44.0f * S - textSize.y) / 2.0f);
        const ImVec2 barMax(min.x + SDL_max(textSize.x + 28.0f * S, 0.0f), min.y + 44.0f * S);
        ImU32 colour = i == tab ? LauncherColour::kInk : LauncherColour::kGrey;
        if (i != tab && ImGui::IsMouseHoveringRect(min, ImVec2(min.x + L.m_fLeftWidth, min.y + 44.0f * S)))
            colour = LauncherColour::kDim;
        if (!st->m_bSettingsInOptions && i == tab) {
            SetFocusTarget(min, barMax, false, ImVec2(), ImVec2());
            // The text turns white in step with how much of it the moving bar covers. Before the
            // animation has started, or when m_pszCapturePath is set, it is plain white.
            const bool plain = !s_FocusAnim.m_bInitialised || st->m_pszCapturePath;
            colour = LauncherLerpWhite(colour, plain ? 1.0f : LauncherFocusCoverage(at, ImVec2(at.x + textSize.x, at.y + textSize.y)));
            s_Page.m_pszFocusedHelp = s_apszTabHelp[i];
        }
        list->AddText(heavy, 34.0f * S, at, colour, s_apszTabs[i]);
    }

    float listTop = L.m_vMin.y + 112.0f * S;
    const float listBottom = L.m_vMax.y - 120.0f * S;
    s_Page.m_fWidth = L.m_fContentWidth;
    // The rows count themselves from zero as they are drawn. The focused row comes from this tab's
    // own slot, so each tab remembers its position.
    s_Page.m_iRowCount = 0;
    s_Page.m_bRowsFocused = st->m_bSettingsInOptions;
    s_Page.m_iFocusedRow = LauncherScreens()->m_alTabFocus[tab];
    // The binding header sits above the scroll list, so it stays in place while the rows scroll;
    // its height is taken from the list.
    if (tab == 4)
        listTop += DrawBindingHeader(ImVec2(L.m_fContentLeft, listTop), L.m_fContentWidth);
    BeginScrollList("Settings", ImVec2(L.m_fContentLeft, listTop),
                    ImVec2(L.m_fContentWidth, SDL_max(listBottom - listTop, 120.0f * S)));
    // The tab's own rows come first; every tab ends with the settings mods declare for it.
    switch (tab) {
    case 0: DrawDisplayTab(); break;
    case 1: DrawGraphicsTab(); break;
    case 2: DrawGameplayTab(); break;
    case 3: DrawControlsTab(); break;
    case 4: DrawButtonsTab(); break;
    case 5: DrawFilesTab(); break;
    default: DrawOtherModSettings(s_apszModTabs[tab], nullptr, 0); break;
    }
    ImGui::Dummy(ImVec2(0.0f, 16.0f * S));
    EndScrollList();
    // Has to follow the rows, since their number and which of them take the focus are known only
    // once they are drawn. A step therefore shows in the next frame.
    LauncherMoveRowFocus(&LauncherScreens()->m_alTabFocus[tab]);
}

void DrawHelpLine(float promptsLeft, float promptsMid)
{
    const SLauncherLayout& L = s_Layout;
    const float S = L.m_fScale;
    const char* help = s_Page.m_pszFocusedHelp;
    if (!help || !*help)
        return;
    // The text may use the space from the content column to the prompts, less a gap, but wraps at
    // no less than 200 scaled units.
    const float wrap = SDL_max(200.0f * S, promptsLeft - L.m_fContentLeft - 24.0f * S);
    // Uses the first font of the atlas, or ImGui's current font when the atlas has none.
    ImFont* font = ImGui::GetIO().Fonts->Fonts.Size > 0 ? ImGui::GetIO().Fonts->Fonts[0] : ImGui::GetFont();
    const ImVec2 size = font->CalcTextSizeA(16.5f * S, FLT_MAX, wrap, help);
    ImGui::GetWindowDrawList()->AddText(font, 16.5f * S, ImVec2(L.m_fContentLeft, promptsMid - size.y / 2.0f), LauncherColour::kBody,
                                        help, nullptr, wrap);
}

void DrawFocusBar()
{
    const SFocusAnim& f = s_FocusAnim;
    if (!f.m_bHasTarget)
        return;
    // The background list lies behind the launcher window, which has no background of its own, so
    // the bar shows under the text although it is drawn last.
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // Clips to the list only once the bar has reached it. While it slides over from the left
    // column it lies outside that rectangle and would be cut away.
    const bool clip = f.m_bClipToList && f.m_fX >= f.m_vClipMin.x - 4.0f * s_Layout.m_fScale;
    if (clip)
        list->PushClipRect(f.m_vClipMin, f.m_vClipMax, true);
    list->AddRectFilled(ImVec2(f.m_fX, f.m_fY), ImVec2(f.m_fX + f.m_fW, f.m_fY + f.m_fH), LauncherColour::kRed);
    if (clip)
        list->PopClipRect();
}

}  // namespace

SLauncherScreens* LauncherScreens()
{
    return &s_Screens;
}

float LauncherScale(float height)
{
    // The layout is designed for a height of 900: 1080 gives 1.2, 1440 would give 1.6 and is held
    // at 1.5, and 300 is raised to 0.4.
    return SDL_clamp(height / 900.0f, 0.4f, 1.5f);
}

// Derives all shared positions from the window rectangle. For 1920 by 1080 at the origin: scale
// 1.2, margin 92.16, left column 489.6, content from 681.6 with a width of 1146.24.
SLauncherLayout LauncherComputeLayout(ImVec2 min, ImVec2 size)
{
    SLauncherLayout L{};
    L.m_vMin = min;
    L.m_vMax = ImVec2(min.x + size.x, min.y + size.y);
    const float S = LauncherScale(size.y);
    L.m_fScale = S;
    L.m_fMargin = SDL_clamp(size.x * 0.048f, 28.0f * S, 92.0f * S);
    L.m_fLeftWidth = SDL_clamp(size.x * 0.255f, 220.0f * S, 420.0f * S);
    // The content starts at 35.5% of the width, or further right if the left column and its
    // 48-unit gap need it, so the two columns do not overlap. At 1920 by 1080 that is the larger
    // of 639.36 and 681.6.
    L.m_fContentLeft = min.x + SDL_max(48.0f * S + L.m_fMargin + L.m_fLeftWidth, size.x * 0.355f);
    L.m_fContentWidth = SDL_max(320.0f * S, L.m_vMax.x - L.m_fMargin - L.m_fContentLeft);
    return L;
}

const SLauncherLayout& LauncherLayout()
{
    return s_Layout;
}

// Fills s_Input once per frame. Later code reads these flags and clears one when it has used the
// press, so a press acts in one place.
void LauncherReadNavigation(bool blocked)
{
    // Cleared before the test, so a blocked frame sees no input at all and not the flags of the
    // frame before.
    s_Input = SLauncherInput{};
    if (blocked)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    s_Input.m_bMouseMoved =
        LauncherPointerMoved(LauncherState()->m_pWindow, io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f);
    // While a text field has the keyboard, only mouse movement is reported; typed letters such as
    // Q, E, R or P, and Backspace, would otherwise work as commands.
    if (io.WantTextInput)
        return;
    // Directions repeat while held; the actions below fire once per press, so holding Enter or
    // Escape cannot run through several screens.
    s_Input.m_bUp = Pressed(ImGuiKey_UpArrow, true) || Pressed(ImGuiKey_GamepadDpadUp, true);
    s_Input.m_bDown = Pressed(ImGuiKey_DownArrow, true) || Pressed(ImGuiKey_GamepadDpadDown, true);
    s_Input.m_bLeft = Pressed(ImGuiKey_LeftArrow, true) || Pressed(ImGuiKey_GamepadDpadLeft, true);
    s_Input.m_bRight = Pressed(ImGuiKey_RightArrow, true) || Pressed(ImGuiKey_GamepadDpadRight, true);
    s_Input.m_bAccept = Pressed(ImGuiKey_Enter, false) || Pressed(ImGuiKey_KeypadEnter, false) ||
                        Pressed(ImGuiKey_Space, false) || Pressed(ImGuiKey_GamepadFaceDown, false);
    s_Input.m_bBack = Pressed(ImGuiKey_Escape, false) || Pressed(ImGuiKey_Backspace, false) ||
                      Pressed(ImGuiKey_GamepadFaceRight, false);
    s_Input.m_bClear = Pressed(ImGuiKey_Delete, false) || Pressed(ImGuiKey_GamepadFaceUp, false);
    s_Input.m_bDefaults = Pressed(ImGuiKey_R, false);
    s_Input.m_bPrevious = Pressed(ImGuiKey_Q, false) || Pressed(ImGuiKey_PageUp, false) || Pressed(ImGuiKey_GamepadL1, false);
    s_Input.m_bNext = Pressed(ImGuiKey_E, false) || Pressed(ImGuiKey_PageDown, false) || Pressed(ImGuiKey_GamepadR1, false);
    s_Input.m_bStart = Pressed(ImGuiKey_P, false) || Pressed(ImGuiKey_GamepadStart, false);
}

// Corrects the focused row for the rows just drawn, moves it by this frame's up or down, and
// stores it in the caller's slot, which may be null. With no rows, the slot keeps its value.
void LauncherMoveRowFocus(int* slot)
{
    const int count = s_Page.m_iRowCount;
    if (count <= 0)
        return;
    int focus = s_Page.m_iFocusedRow;
    // Interactive flags exist for the first kFlagRows rows only; this bounds each read of that
    // array.
    const int focusable = SDL_min(count, SLauncherPage::kFlagRows);
    if (focus >= count) {
        // Past the end (the rows shrank): the last row that can take the focus, not a disabled one
        // (rows past the flagged ones count as able).
        focus = count - 1;
        for (int i = focus; i >= 0 && i < focusable; --i) {
            if (s_Page.m_abInteractive[i]) {
                focus = i;
                break;
            }
        }
    }
    if (focus < 0)
        focus = 0;
    const auto step = [&](int dir) {
        for (int n = 1; n <= count; ++n) {
            // The second remainder brings a negative index back into range: with 5 rows, one step
            // up from 0 gives (-1 + 5) % 5 = 4. The search ends after a full round, so if no row
            // can take the focus it stays put.
            const int i = ((focus + dir * n) % count + count) % count;
            if (i < focusable && s_Page.m_abInteractive[i]) {
                focus = i;
                s_Page.m_bScrollToFocus = true;
                return;
            }
        }
    };
    // While the rows lack the focus, as with the settings tab bar, the index is still corrected
    // but not moved.
    if (s_Page.m_bRowsFocused) {
        if (s_Input.m_bDown)
            step(1);
        if (s_Input.m_bUp)
            step(-1);
    }
    s_Page.m_iFocusedRow = focus;
    if (slot)
        *slot = focus;
}

// Like the other screen changes, this only sets m_iScreen. DrawFrame compares it with
// m_iLastScreen on its next run and marks the screen as just entered.
void LauncherToQuickPlay()
{
    ModContractsClearActive();
    s_Screens.m_alFocus[LSCREEN_QUICKPLAY] = 0;
    LauncherState()->m_iScreen = LSCREEN_QUICKPLAY;
}

void LauncherToContracts()
{
    ModContractsRefresh();
    s_Screens.m_alFocus[LSCREEN_CONTRACTS] = 0;
    LauncherState()->m_iScreen = LSCREEN_CONTRACTS;
}

void LauncherToMods()
{
    // The selection is dropped because an index from the last visit need not fit the refreshed
    // list.
    s_Screens.m_lSelectedMod = -1;
    ModManagerRefresh();
    s_Screens.m_alFocus[LSCREEN_MODS] = 0;
    LauncherState()->m_iScreen = LSCREEN_MODS;
}

void LauncherToSettings()
{
    SLauncherState* st = LauncherState();
    // Opens at the tab bar level. The tab and each tab's row are not reset, so the screen returns
    // to where it was left.
    st->m_bSettingsInOptions = false;
    st->m_iScreen = LSCREEN_SETTINGS;
}

// The common way back for the BACK button and the Back key. It also ends a waiting binding capture
// and a slider drag, which would otherwise outlive their screen.
void LauncherBackToMenu()
{
    SLauncherState* st = LauncherState();
    st->m_iCaptureRow = -1;
    st->m_iCaptureColumn = -1;
    st->m_bCapturePending = false;
    // Tests the screen being left, so it must run before m_iScreen is changed below.
    if (st->m_iScreen == LSCREEN_SETTINGS || st->m_iScreen == LSCREEN_QUICKPLAY)
        SettingsSave();
    s_lDraggingSliderRow = -1;
    st->m_iScreen = LSCREEN_MENU;
}

void LauncherStartGame(bool quickStart)
{
    SLauncherState* st = LauncherState();
    // Assigned for both kinds of start, so a normal start also clears a quick start armed earlier.
    QuickStart()->m_bArmed = quickStart;
    st->m_bRunning = false;
    // Tells a start from a plain close: closing the window clears m_bRunning but does not set
    // this.
    st->m_bPlay = true;
}

// Draws one frame in a fixed order: layout, reset of per-frame state, input, header, screen body,
// prompts and help, focus bar. The steps share s_Page, s_Input and s_FocusAnim, so moving one
// changes what the others see.
void DrawFrame()
{
    SLauncherState* st = LauncherState();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    s_Layout = LauncherComputeLayout(viewport->Pos, viewport->Size);
    const SLauncherLayout& L = s_Layout;
    const float S = L.m_fScale;
    s_Page.m_fScale = S;
    s_Page.m_fWidth = L.m_fContentWidth;
    // The help text, claims and focus target are set anew by whatever is drawn this frame; without
    // the reset a screen without them would show the last one's.
    s_Page.m_pszFocusedHelp = nullptr;
    s_Page.m_bLeftRightClaimed = false;
    s_Page.m_bClearClaimed = false;
    s_Page.m_bInsideScrollList = false;
    s_Screens.m_bFocusedBindingRow = false;
    s_FocusAnim.m_bHasTarget = false;
    s_FocusAnim.m_bAnimated = false;

    // The preview never shows yet, so every screen is drawn on the window colour.
    // On the main menu a ready preview shows behind the interface (it clears to the paper itself).
    if (st->m_iScreen != LSCREEN_MENU || !LauncherModelReady())
        ImGui::GetBackgroundDrawList()->AddRectFilled(L.m_vMin, L.m_vMax, LauncherColour::kPaper);

    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);

    // True only for the first frame of a visit, since m_iLastScreen catches up right below. It is
    // used to scroll to the focus and to read the display modes.
    st->m_bScreenEntered = st->m_iScreen != st->m_iLastScreen;
    if (st->m_bScreenEntered)
        s_Page.m_bScrollToFocus = true;
    st->m_iLastScreen = st->m_iScreen;
    LauncherReadNavigation(st->m_bInputBlocked);

    if (s_Screens.m_bEditingTouchLayout) {
        // The editor call stands first so that it runs in each frame, including the one in which
        // Back or accept ends it.
        if (TouchControlsEditLayout(static_cast<SDL_Window*>(st->m_pWindow)) || s_Input.m_bBack || s_Input.m_bAccept) {
            s_Screens.m_bEditingTouchLayout = false;
            TouchControlsCoreReset();
            SettingsSave();
        }
        // This early exit must close the window and pop both style variables itself, just as the
        // normal end does.
        ImGui::End();
        ImGui::PopStyleVar(2);
        return;
    }

    // Back leaves the settings in two steps: the first press returns from the rows to the tab bar.
    // Clearing the flag keeps the check further down from also going to the menu.
    if (st->m_iScreen == LSCREEN_SETTINGS && s_Input.m_bBack && st->m_bSettingsInOptions) {
        st->m_bSettingsInOptions = false;
        s_lDraggingSliderRow = -1;
        s_Input.m_bBack = false;
    }

    // Remembers the screen this frame began with. The header or the body may switch m_iScreen, and
    // the comparisons below then skip the rest until the next frame draws the new screen.
    const int screen = st->m_iScreen;
    if (screen >= 1 && screen <= 4)
        DrawHeader(s_apszTitles[screen]);
    if (st->m_iScreen == screen) {
        switch (screen) {
        case LSCREEN_MENU: DrawMainMenu(); break;
        case LSCREEN_QUICKPLAY: DrawQuickPlayScreen(); break;
        case LSCREEN_CONTRACTS: DrawContractsScreen(); break;
        case LSCREEN_MODS: DrawModsScreen(); break;
        case LSCREEN_SETTINGS: DrawSettingsScreen(); break;
        default: break;
        }
    }

    if (st->m_iScreen == screen) {
        const float promptsMid = L.m_vMax.y - 52.0f * S;
        // The prompts go first because their left edge limits the width of the help line.
        const float promptsLeft = LauncherDrawPrompts();
        if (screen != LSCREEN_MENU)
            DrawHelpLine(promptsLeft, promptsMid);
        // Checked after the body, so a screen that uses Back for itself can clear the flag first.
        if (screen >= 1 && screen <= 4 && s_Input.m_bBack && st->m_iScreen == screen)
            LauncherBackToMenu();
    }
    // Comes last because the focus target is set while the tabs and rows are drawn.
    DrawFocusBar();
    ImGui::End();
    ImGui::PopStyleVar(2);
}
