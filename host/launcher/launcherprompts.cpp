// The prompt bar: which prompts a screen shows, their key labels for the keyboard or the active
// gamepad, drawing them right-aligned, and what a click on one does.
#include "host/configfile.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/launchersettingstabs.h"
#include "host/launcher/launcherwidgets.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Picks the prompts that fit the current screen, draws them as one right-aligned row and carries
// out a click. LauncherDrawPrompts collects them from the launcher state and from what the
// screen's rows have set in s_Page and LauncherScreens, measures them, then draws from left to
// right. Key names come from FaceOr, which reads the active gamepad's own button labels, and the
// public key functions put a keyboard name in place of its null. A clicked prompt's value goes to
// Run, while a CLICK_NONE prompt is just a hint.
enum EPromptClick { CLICK_NONE = 0, CLICK_DEFAULTS = 1, CLICK_BACK = 2, CLICK_START = 3 };

// A prompt with CLICK_NONE gets no button, so the pointer passes over it without effect.
struct SBarPrompt {
    SPrompt m_Prompt;
    int m_iClick;
};

// The button is given by position, and the label depends on the gamepad: the south button may read
// A on one and Cross on another. Null means no gamepad is active, while the fallback covers a
// label the switch does not name.
const char* FaceOr(SDL_GamepadButton button, const char* fallback)
{
    SDL_Gamepad* pad = LauncherActiveGamepad();
    if (!pad)
        return nullptr;
    switch (SDL_GetGamepadButtonLabel(pad, button)) {
    case SDL_GAMEPAD_BUTTON_LABEL_A: return "A";
    case SDL_GAMEPAD_BUTTON_LABEL_B: return "B";
    case SDL_GAMEPAD_BUTTON_LABEL_X: return "X";
    case SDL_GAMEPAD_BUTTON_LABEL_Y: return "Y";
    case SDL_GAMEPAD_BUTTON_LABEL_CROSS: return "Cross";
    case SDL_GAMEPAD_BUTTON_LABEL_CIRCLE: return "Circle";
    case SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE: return "Triangle";
    default: return fallback;
    }
}

void Run(int click)
{
    SLauncherState* st = LauncherState();
    switch (click) {
    case CLICK_DEFAULTS:
        LauncherRestoreDefaults(s_lTab);
        break;
    case CLICK_START:
        if (PcGameAvailable()) {
            // Saved before the launch, so the choices made in the launcher are on disk when the
            // game starts.
            SettingsSave();
            LauncherStartGame(true);
        }
        break;
    case CLICK_BACK:
        // Drops an unfinished rebinding first, so that it does not stay armed after the screen has
        // changed.
        st->m_iCaptureRow = -1;
        st->m_iCaptureColumn = -1;
        st->m_bCapturePending = false;
        // Settings has two levels: from the options the first step back leads to the tabs, and the
        // next one to the menu.
        if (st->m_iScreen == LSCREEN_SETTINGS && st->m_bSettingsInOptions)
            st->m_bSettingsInOptions = false;
        else
            LauncherBackToMenu();
        break;
    default: break;
    }
}

}  // namespace

const char* LauncherAcceptKey()
{
    const char* face = FaceOr(SDL_GAMEPAD_BUTTON_SOUTH, "Bottom button");
    return face ? face : "Enter";
}

const char* LauncherBackKey()
{
    const char* face = FaceOr(SDL_GAMEPAD_BUTTON_EAST, "Right button");
    return face ? face : "Esc";
}

const char* LauncherClearKey()
{
    const char* face = FaceOr(SDL_GAMEPAD_BUTTON_NORTH, "Top button");
    return face ? face : "Del";
}

// Returns the x where the leftmost prompt starts. Each branch below adds at least one prompt, so
// the bar is not empty.
float LauncherDrawPrompts()
{
    const SLauncherState* st = LauncherState();
    const SLauncherLayout& L = LauncherLayout();
    const float S = L.m_fScale;
    const bool pad = LauncherActiveGamepad() != nullptr;
    SBarPrompt prompts[8];
    int n = 0;
    // A prompt past the eighth would be dropped; the branches below add three at most.
    const auto add = [&](const char* keys, const char* label, int click) {
        if (n < 8)
            prompts[n++] = SBarPrompt{SPrompt{keys, label}, click};
    };
    const int screen = st->m_iScreen;
    // While a binding waits for its input this hint replaces the others, so nothing in the bar can
    // be clicked.
    if (st->m_iCaptureRow >= 0) {
        add("...", "PRESS THE NEW INPUT", CLICK_NONE);
    } else if (screen == LSCREEN_MENU) {
        add(LauncherAcceptKey(), "SELECT", CLICK_NONE);
    } else if (screen == LSCREEN_SETTINGS && !st->m_bSettingsInOptions) {
        add(LauncherAcceptKey(), "SELECT", CLICK_NONE);
        add(LauncherBackKey(), "BACK", CLICK_BACK);
    } else {
        if (screen == LSCREEN_SETTINGS && (s_lTab == 0 || s_lTab == 3))
            add("R", "DEFAULTS", CLICK_DEFAULTS);
        if (screen == LSCREEN_SETTINGS && s_lTab == 4 && LauncherScreens()->m_bFocusedBindingRow)
            add(LauncherAcceptKey(), "REBIND", CLICK_NONE);
        if (s_Page.m_bClearClaimed)
            add(LauncherClearKey(), "CLEAR", CLICK_NONE);
        if (screen == LSCREEN_QUICKPLAY && PcGameAvailable())
            add(pad ? "Start" : "P", "START", CLICK_START);
        if (screen == LSCREEN_MODS && LauncherScreens()->m_lSelectedMod >= 0)
            add(pad ? "LB  RB" : "Q  E", "ORDER", CLICK_NONE);
        add(LauncherBackKey(), "BACK", CLICK_BACK);
    }

    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* bold = LauncherBoldFont();
    const float mid = L.m_vMax.y - 52.0f * S;
    float total = 0.0f;
    // The gap is added between prompts but not before the first: widths of 100 and 80 make 208 at
    // scale 1. The drawing loop must use the same 28, or the row would miss the right margin.
    for (int i = 0; i < n; ++i)
        total += PromptWidth(prompts[i].m_Prompt).m_fTotal + (i > 0 ? 28.0f * S : 0.0f);
    float x = L.m_vMax.x - L.m_fMargin - total;
    const float left = x;
    int clicked = CLICK_NONE;
    for (int i = 0; i < n; ++i) {
        const SPrompt& p = prompts[i].m_Prompt;
        const SPromptWidth width = PromptWidth(p);
        if (prompts[i].m_iClick != CLICK_NONE) {
            ImGui::SetCursorScreenPos(ImVec2(x, mid - 18.0f * S));
            // The buttons share one name, so the index is what gives each its own ID.
            ImGui::PushID(i);
            // ImGui does not accept an invisible button of zero size, hence the minimum width.
            if (ImGui::InvisibleButton("##prompt", ImVec2(SDL_max(width.m_fTotal, 1.0f), 36.0f * S)))
                clicked = prompts[i].m_iClick;
            ImGui::PopID();
        }
        // A copy, because splitting writes terminators into the text and the labels are string
        // literals.
        char keys[32];
        SDL_strlcpy(keys, p.m_pszKeys ? p.m_pszKeys : "", sizeof keys);
        float capX = x;
        for (char* cap = keys; cap;) {
            // Two spaces separate keys, and a single one stays inside its cap: "LB  RB" becomes
            // the caps LB and RB.
            char* gap = SDL_strstr(cap, "  ");
            if (gap)
                *gap = '\0';
            if (*cap) {
                const float w = KeyCapWidth(cap);
                const ImVec2 min(capX, mid - 13.0f * S), max(capX + w, mid + 13.0f * S);
                list->AddRect(min, max, LauncherColour::kInk, 4.0f * S, ImDrawFlags_None, 1.5f * S);
                const ImVec2 text = bold->CalcTextSizeA(14.0f * S, FLT_MAX, 0.0f, cap);
                list->AddText(bold, 14.0f * S, ImVec2(min.x + (w - text.x) / 2.0f, mid - text.y / 2.0f), LauncherColour::kInk, cap);
                capX += w + 5.0f * S;
            }
            // Steps over both spaces, the first of which is now a terminator. Without a gap the
            // null ends the loop.
            cap = gap ? gap + 2 : nullptr;
        }
        const float labelHeight = bold->CalcTextSizeA(15.0f * S, FLT_MAX, 0.0f, p.m_pszLabel).y;
        // The label's place comes from PromptWidth and not from capX, so the caps' widths and gaps
        // here have to agree with what it measured.
        TrackedTextAt(list, 15.0f * S, ImVec2(x + width.m_fLabelOffset, mid - labelHeight / 2.0f), LauncherColour::kInk,
                      p.m_pszLabel, 2.0f * S, 1);
        x += width.m_fTotal + 28.0f * S;
    }
    // Run waits until the bar is drawn, as it can change the screen and tab the prompts were
    // chosen for.
    if (clicked != CLICK_NONE)
        Run(clicked);
    return left;
}
