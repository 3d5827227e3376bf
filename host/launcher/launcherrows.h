// The launcher's rows: full-width label/value rows drawn with Dear ImGui into the launcher window,
// the page record they share, the animated focus bar, and the row widgets built on them. Sizes are
// multiples of the page's UI scale S; W is the page's row width. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_joystick.h>
#include <imgui.h>

// One row as BeginRow placed it.
struct SRow {
    ImVec2 m_vMin;
    ImVec2 m_vMax;
    int m_iIndex;
    bool m_bFocused;
    bool m_bHovered;
    bool m_bClicked;
    bool m_bInteractive;
};

// The page record: reset (focus kept, row count 0) by the frame whenever it starts a page.
struct SLauncherPage {
    static constexpr int kFlagRows = 64;
    int m_iFocusedRow;
    int m_iRowCount;
    bool m_abInteractive[kFlagRows];
    bool m_bScrollToFocus;
    bool m_bLeftRightClaimed;
    bool m_bClearClaimed;
    const char* m_pszFocusedHelp;
    char m_szFocusedLabel[96];
    float m_fScale;
    float m_fWidth;
    bool m_bRowsFocused;
    bool m_bInsideScrollList;
    ImVec2 m_vClipMin;
    ImVec2 m_vClipMax;
};

// The focus bar: where it is drawn and where it goes.
struct SFocusAnim {
    bool m_bInitialised;
    bool m_bHasTarget;
    bool m_bAnimated;
    bool m_bClipToList;
    float m_fX, m_fY, m_fW, m_fH;
    float m_fTargetX, m_fTargetY, m_fTargetW, m_fTargetH;
    ImVec2 m_vClipMin;
    ImVec2 m_vClipMax;
};

// The frame's input as the rows read it (filled by the frame from keys, buttons and the mouse).
struct SLauncherInput {
    bool m_bMouseMoved;
    bool m_bLeft;
    bool m_bRight;
    bool m_bAccept;
    bool m_bClear;
    bool m_bUp;
    bool m_bDown;
    bool m_bBack;
    bool m_bDefaults;
    bool m_bPrevious;
    bool m_bNext;
    bool m_bStart;
};

// The launcher window's state the rows read and the dialogs hand their path through.
struct SLauncherState {
    int m_iScreen;                // 4 = settings
    bool m_bSettingsInOptions;    // the settings rows, not the tab bar, hold the focus
    bool m_bCapturePending;       // a key-binding capture waits for its key
    bool m_bDialogOpen;
    int m_iDialogTarget;          // 2 folder, 3 game source ZIP
    void* m_pWindow;              // the launcher's SDL window, the dialogs' parent
    // Written by DialogDone (maybe on another thread) before it sets the done flag; the main
    // thread reads the path only after it has seen the flag.
    char m_szDialogPath[1024];
    char m_szDialogError[256];    // why no dialog could open (SDL's text), or empty
    SDL_AtomicInt m_DialogDone;
    bool m_bNoDialog;             // a dialog could not open: the main menu says what to do instead
    // The window's run (launcherrun.cpp).
    SDL_GPUDevice* m_pDevice;
    SDL_GPUTextureFormat m_eSwapchainFormat;
    bool m_bRunning;
    bool m_bPlay;                 // the result: start the game
    int m_iLastScreen;            // last frame's screen, -1 before the first frame
    bool m_bScreenEntered;        // the screen changed this frame
    int m_iCaptureRow;            // binding capture: row id, -1 none
    int m_iCaptureColumn;         // 0 key, 1 alternate key, 2 controller, -1 none
    SDL_JoystickID m_iActiveGamepad;
    uint64_t m_lCaptureDeadline;  // SDL ticks
    bool m_bInputBlocked;
    const char* m_pszCapturePath; // KELVANE_LAUNCHER_CAPTURE, null when unset
    bool m_bModelOnly;            // KELVANE_LAUNCHER_MODEL_ONLY set
    int m_iCapturedFrames;
};

extern SLauncherPage s_Page;
extern SFocusAnim s_FocusAnim;
extern SLauncherInput s_Input;
extern int s_lDraggingSliderRow;
// The settings tab 0-5: kept across launcher runs, so a return from the game finds it as left.
extern int s_lTab;
extern int s_lDraggingSliderPage;
SLauncherState* LauncherState();

// The named colours, and a colour lerped to white by v.
namespace LauncherColour {
constexpr ImU32 kInk = IM_COL32(11, 11, 12, 255);
constexpr ImU32 kGrey = IM_COL32(115, 114, 112, 255);
constexpr ImU32 kPale = IM_COL32(174, 172, 165, 255);
constexpr ImU32 kDim = IM_COL32(96, 94, 90, 255);
constexpr ImU32 kRule = IM_COL32(215, 213, 206, 255);
constexpr ImU32 kRed = IM_COL32(206, 12, 36, 255);
constexpr ImU32 kBody = IM_COL32(46, 45, 44, 255);
constexpr ImU32 kPaper = IM_COL32(243, 242, 238, 255);
}  // namespace LauncherColour
ImU32 LauncherLerpWhite(ImU32 colour, float v);
// The part of the box (0-1) the focus bar's current rectangle covers.
float LauncherFocusCoverage(ImVec2 min, ImVec2 max);
// The bold and heavy launcher fonts (null until the launcher loads them: the current font then).
void LauncherSetRowFonts(ImFont* bold, ImFont* heavy);
ImFont* LauncherBoldFont();
ImFont* LauncherHeavyFont();
// The help card's title font: the heavy font, else the bold one, else the current font.
ImFont* LauncherTitleFont();

SRow BeginRow(const char* label, const char* help, float height, float labelSize, bool interactive);
void SetFocusTarget(ImVec2 min, ImVec2 max, bool clipToList, ImVec2 clipMin, ImVec2 clipMax);
// fraction >= 0: slider form; below 0: plain form. Returns -1, 0 or +1; the drag output (when
// given) gets the pointer's place on the bar (0-1) while dragging, else -1.
int RowValue(const SRow& row, const char* value, float fraction, bool arrows, float marker, bool dim, float* drag);
bool IntRow(const char* label, const char* help, int* value, int minimum, int maximum, int step, const char* format,
            const char* zeroText, int defaultMark);
bool FloatRow(const char* label, const char* help, float* value, float minimum, float maximum, float step,
              const char* format, float defaultMark);
// `hint`: shown greyed while the field is empty (null: none).
bool TextRow(const char* label, const char* help, const char* current, int maxLength, char* out, size_t outSize,
             bool enabled, const char* hint = nullptr);
void InfoRow(const char* label, const char* value);
bool ActionRow(const char* label, const char* help, const char* value);
// kind 3: the game source ZIP (a folder source shows "NONE" there); any other: a folder.
void FileRow(const char* label, const char* help, char* path, int kind);
// The last component of a path without a trailing separator, for a row's value (one static text).
const char* LauncherPathName(const char* path);

// Texts (launchertext.cpp): four rotating 96-character results each.
const char* Upper(const char* text);
const char* SentenceCase(const char* text);
