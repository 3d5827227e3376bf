// The BUTTONS tab's rows and the binding capture that the launcher's event loop completes.
// Main thread only.
#pragma once

#include "host/settings.h"

#include <SDL3/SDL_events.h>
#include <imgui.h>

struct SModInfo;

constexpr int kLauncherBindingMods = 64;
constexpr int kLauncherBindingsPerMod = 8;

extern const char* const s_apszActionNames[kSettingsActionCount];
extern const char* const s_apszPcMouse[kSettingsActionCount];

// Row identifiers: 0-29 the game actions, 30 + 8 x mod + binding the mods' bindings.
constexpr int LauncherModBindingRow(int mod, int binding)
{
    return kSettingsActionCount + kLauncherBindingsPerMod * mod + binding;
}
// A mod that loaded, declares bindings and is built in or active.
bool LauncherModShowsBindings(const SModInfo* mod);
// The stored controller binding of an action, through its pad slot.
int* LauncherActionPadSlot(SSettingsSDL* settings, int action);

// "ACTION" and the column headings with their rule at `at`; the height it takes.
float DrawBindingHeader(ImVec2 at, float width);
void DrawButtonsTab();

// One event while a capture waits: binds, cancels or ignores it. True when the event belongs to
// the capture (it then goes nowhere else).
bool LauncherCaptureBind(const SDL_Event& event);
