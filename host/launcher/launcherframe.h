// One frame of the launcher window: the layout every screen shares, the navigation flags, row
// focus movement, the header, the settings screen's tab frame, the prompt bar and help line, the
// main menu and mods screen, the transitions between screens, and the composite rows (key
// bindings, mod settings, weapon upgrades). Main thread only, inside an ImGui frame.
#pragma once

#include "host/launcher/launcherrows.h"

enum ELauncherScreen : int { LSCREEN_MENU = 0, LSCREEN_QUICKPLAY = 1, LSCREEN_CONTRACTS = 2, LSCREEN_MODS = 3,
                             LSCREEN_SETTINGS = 4 };
constexpr int kLauncherTabCount = 6;

// The frame's layout in window pixels.
struct SLauncherLayout {
    ImVec2 m_vMin;         // the viewport
    ImVec2 m_vMax;
    float m_fScale;
    float m_fMargin;
    float m_fLeftWidth;    // the left column
    float m_fContentLeft;
    float m_fContentWidth;
};

// Per-run screen state besides the launcher record: focus slots, the tab, the touch editor.
struct SLauncherScreens {
    int m_alFocus[4];                       // main menu, quick play, contracts, mods
    int m_alTabFocus[kLauncherTabCount];
    bool m_bEditingTouchLayout;
    int m_lSelectedMod;                     // the mods screen's selected mod, -1 none
    bool m_bFocusedBindingRow;              // this frame's focused row is a key binding
};
SLauncherScreens* LauncherScreens();

// The launcher scale for a viewport height: height / 900 in 0.4-1.5.
float LauncherScale(float height);
SLauncherLayout LauncherComputeLayout(ImVec2 min, ImVec2 size);
const SLauncherLayout& LauncherLayout();
extern const char* const s_apszTabs[kLauncherTabCount];
extern const char* const s_apszTabHelp[kLauncherTabCount];

void DrawFrame();
// Sets the navigation flags from ImGui's keys (cleared first); `blocked`: no binding capture,
// dialog, active item or popup allowed input this frame.
void LauncherReadNavigation(bool blocked);
// ImGui's "the mouse moved" (`moved`), less the moves that are only the launcher's window resized
// or moved under a pointer at rest: those count once the pointer itself moves.
bool LauncherPointerMoved(void* window, bool moved);
// After a list's rows: clamps the focus, moves it by up and down over focusable rows and stores
// it in `slot`.
void LauncherMoveRowFocus(int* slot);

// Screen entry actions.
void LauncherToQuickPlay();
void LauncherToContracts();
void LauncherToMods();
void LauncherToSettings();
void LauncherBackToMenu();
void LauncherStartGame(bool quickStart);
// Whether the game source is a PC installation (cached by path).
bool PcGameAvailable();
// Whether a game source is set at all (the warning line's wording).
bool LauncherSourceSet();

// The screens' bodies (launchermain.cpp, launchermods.cpp) and the prompt bar (launcherprompts.cpp).
void DrawMainMenu();
void DrawModsScreen();
// Draws the prompt bar and runs a clicked prompt; the bar's left edge.
float LauncherDrawPrompts();
// Key labels of the prompt bar: accept, back and clear.
const char* LauncherAcceptKey();
const char* LauncherBackKey();
const char* LauncherClearKey();

// Composite rows.
// Returns the column to clear (0-2) once when the focused row sees the clear flag, else -1.
int BindingRowCells(int rowId, const char* label, const char* prefix, int key, int key2, int button,
                    bool keyboardOnly, const char* pcText);
const char* GamepadText(int button);
// The binding column shared by all binding rows (0 key, 1 alternate, 2 controller).
int* LauncherBindingCell();
void ModSettingRow(int mod, int setting, const char* fallbackHelp);
void DrawModSettings(const char* tab, const char* group);
void DrawOtherModSettings(const char* tab, const char* const* ownGroups, int count);
// The groups DrawOtherModSettings draws, in order (at most `capacity`); their count.
int LauncherOtherModGroups(const char* tab, const char* const* ownGroups, int count, const char** out, int capacity);
bool UpgradeRows(int weapon);
