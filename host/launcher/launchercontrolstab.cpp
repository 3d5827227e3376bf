// The CONTROLS tab: the connected controller, mouse and stick options and the button icons, and
// where touch screens are supported the on-screen controls, their layout editor, presets and the
// per-button layout rows. R restores the default controls and every mod binding.
#include "host/input/sysinputsdl.h"
#include "host/input/touchcontrols.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/launchersettingstabs.h"
#include "host/mods/modsettings.h"
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Draws the control settings as rows that edit Settings() in place, so a change counts from the
// moment its row reports it. DrawControlsTab handles the restore request first, then draws the
// controller, mouse and stick rows, and calls TouchRows only where touch is supported. The choice
// rows return a step, which Cycle turns into a wrapped index. The names here follow the touch
// control numbering, which also indexes the position, scale and opacity arrays.
const char* const s_apszLayoutButtons[kTouchControlCount] = {
    "Fire", "Extra fire", "Action", "Pick up", "Holster", "Inventory", "Reload", "Drop", "Throw",
    "Sneak", "Instinct", "Camera", "Zoom in", "Zoom out", "Map", "Briefing", "Pause",
};

// The button that the four per-button rows edit. It is interface state rather than a setting, and
// LauncherLayoutButton lets other code change it.
int s_iLayoutButton = 0;

// The second remainder handles steps below zero: from 0 by -1 with 3 choices, -1 % 3 is -1, plus 3
// is 2. The count must not be zero.
int Cycle(int current, int step, int count)
{
    return ((current + step) % count + count) % count;
}

void TouchRows(SSettingsSDL* s)
{
    // Clamped before use as a label index, so an out-of-range stored value still shows a valid
    // choice.
    const int touch = SDL_clamp(s->m_eTouchControls, 0, 2);
    if (const int step = LauncherChoiceRow("Touch controls",
                                           "On-screen touch controls. Automatic shows them when no controller is connected.",
                                           s_apszTouchControls[touch]))
        s->m_eTouchControls = Cycle(touch, step, 3);
    FloatRow("Touch opacity", "Transparency of the on-screen touch controls. The tick marks the default.", &s->m_fTouchOpacity,
             0.2f, 1.0f, 0.05f, "%.2f", 0.72f);
    FloatRow("Touch button size", "Scale of the on-screen buttons and movement stick. The tick marks the default.",
             &s->m_fTouchScale, 0.7f, 1.4f, 0.05f, "%.2f", 1.0f);
    FloatRow("Touch look sensitivity", "Adjust the speed of touch aiming.", &s->m_fTouchLookSensitivity, 0.25f, 3.0f, 0.05f,
             "%.2f", 1.0f);
    LauncherSwitchRow("Left-handed layout", "Move with the right thumb and aim with the left.", &s->m_bTouchLeftHanded);
    LauncherSwitchRow("Virtual look stick", "Hold your thumb away from its starting point to keep turning.", &s->m_bTouchStickLook);
    // This only raises a flag; the layout editor itself is not drawn from here.
    if (ActionRow("Edit touch layout", "Drag a button to move it, then select Done.", "EDIT"))
        LauncherScreens()->m_bEditingTouchLayout = true;

    // Preset 0 is the built-in default and exists even if the stored count is 0, hence the lower
    // bound of 1.
    const int presets = SDL_clamp(s->m_lTouchPresetCount, 1, kTouchPresetMax);
    const int preset = SDL_clamp(s->m_lTouchPreset, 0, presets - 1);
    const char* name = preset == 0 ? "Default" : s->m_aTouchPresets[preset].m_szName;
    // Switching goes through SettingsSelectTouchPreset rather than a plain store to
    // m_lTouchPreset. With 3 presets, one step on from preset 2 wraps to 0.
    if (const int step = LauncherChoiceRow("Touch layout preset",
                                           "The saved layout in use. Add or delete presets in the layout editor.", name))
        SettingsSelectTouchPreset(s, Cycle(preset, step, presets));

    // A reference, so a step in the next row changes the shared index and the offset, scale and
    // opacity rows below show the new button in the same frame.
    int& b = s_iLayoutButton;
    // The index can be written through LauncherLayoutButton, so it is bounded again before it
    // reaches the name table and the setting arrays.
    b = SDL_clamp(b, 0, kTouchControlCount - 1);
    if (const int step = LauncherChoiceRow("Position button", "Select the gameplay control to reposition.", s_apszLayoutButtons[b]))
        b = Cycle(b, step, kTouchControlCount);
    FloatRow("Horizontal offset", "Move this button across the safe screen area.", &s->m_afTouchPos[b][0], -1.0f, 1.0f, 0.02f,
             "%.2f", 0.0f);
    FloatRow("Vertical offset", "Move this button up or down.", &s->m_afTouchPos[b][1], -1.0f, 1.0f, 0.02f, "%.2f", 0.0f);
    FloatRow("Button scale", "Size of this button in the Vesprin HUD's layout.", &s->m_afTouchScale[b], 0.5f, 2.0f, 0.1f, "%.1f",
             1.0f);
    FloatRow("Button opacity", "Opacity of this button in the Vesprin HUD's layout.", &s->m_afTouchOpacity[b], 0.1f, 1.0f, 0.1f,
             "%.1f", 1.0f);
    LauncherSwitchRow("Invert touch look", "Dragging up on the touch screen looks down.", &s->m_bInvertTouchLookY);
    LauncherSwitchRow("Floating move stick", "Center the movement stick wherever your movement thumb touches down.",
                      &s->m_bTouchFloatingStick);
    LauncherSwitchRow("Left-side fire button",
                      "Adds a second fire button above the movement stick for simultaneous aim and fire.", &s->m_bTouchLeftFire);
}

}  // namespace

int* LauncherLayoutButton()
{
    return &s_iLayoutButton;
}

// Resets the control settings and the mod bindings together. It changes values in memory and does
// not call SettingsSave itself.
void LauncherRestoreControlDefaults()
{
    SettingsDefaultControls(Settings());
    ModManagerBindingsReset();
}

void DrawControlsTab()
{
    // The request counts only while the rows have focus. It is handled before the rows are drawn,
    // so they show the restored values at once.
    if (s_Input.m_bDefaults && s_Page.m_bRowsFocused)
        LauncherRestoreControlDefaults();
    SSettingsSDL* s = Settings();
    SDL_Gamepad* pad = LauncherActiveGamepad();
    const char* name = pad ? SDL_GetGamepadName(pad) : nullptr;
    // SDL may return a null or empty name for a pad, and both read the same as no controller here.
    InfoRow("Controller", name && *name ? Upper(name) : "NOT CONNECTED");
    // The mouse rows come and go with the device, so the numbers of the rows below are not fixed.
    if (InputHasMouse()) {
        FloatRow("Mouse sensitivity", "How far the camera turns for the mouse's movement. The tick marks the default.",
                 &s->m_fMouseSensitivity, 0.1f, 5.0f, 0.1f, "%.1f", 1.0f);
        LauncherSwitchRow("Invert mouse look", "Moving the mouse up looks down.", &s->m_bInvertMouseY);
    }
    FloatRow("Stick dead zone", "How far a stick moves before it counts. The tick marks the default.", &s->m_fDeadZone, 0.0f,
             0.6f, 0.05f, "%.2f", 0.3f);
    LauncherSwitchRow("Invert stick look", "Pushing the right stick up looks down.", &s->m_bInvertLookY);
    const int icons = SDL_clamp(s->m_eButtonIcons, 0, 2);
    if (const int step = LauncherChoiceRow("Button icons", "The prompts shown with a controller. Automatic follows the pad.",
                                           s_apszButtonIcons[icons]))
        s->m_eButtonIcons = Cycle(icons, step, 3);
    if (TouchControlsSupported())
        TouchRows(s);

    // Settings that mods place on this tab follow the built-in rows.
    DrawOtherModSettings("controls", nullptr, 0);
}
