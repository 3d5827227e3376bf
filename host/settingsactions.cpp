// The thirty bindable actions: names, default keys and pad controls, and the text forms of keys
// and pad controls.
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Ties thirty action indices to their names, default bindings and current bindings. Two parallel
// tables, both indexed by action, hold the defaults. SettingsDefaultKeys copies them into a
// record, and the two Matches functions compare input with the live record from Settings(), so a
// rebinding counts from the next test on. Actions 16..23 are stick directions and map to an SDL
// axis and a sign. The remaining functions translate pad controls to and from text and parse key
// names, with 0 meaning no key and kPadNone no pad control.
struct SActionRow {
    const char* m_pszName;
    const char* m_pszDisplay;
    int32_t m_lKey;
    int32_t m_lKey2;
};

// A row's position is its action number, which also indexes s_aPadDefaults, m_alKeys and m_alPad.
// SettingsActionIsAxis and SettingsActionAxis hard-code 16..23, so moving a row means changing
// those as well.
const SActionRow s_Actions[kSettingsActionCount] = {
    {"l2", "L2", SDL_SCANCODE_M, 0},
    {"r2", "R2", SDL_SCANCODE_R, 0},
    {"l1", "L1", SDL_SCANCODE_LCTRL, 0},
    {"r1", "R1", 0, 0},
    {"triangle", "Triangle", SDL_SCANCODE_G, 0},
    {"circle", "Circle", SDL_SCANCODE_SPACE, 0},
    {"cross", "Cross", SDL_SCANCODE_E, SDL_SCANCODE_RETURN},
    {"square", "Square", 0, 0},
    {"select", "Select", SDL_SCANCODE_B, 0},
    {"l3", "L3 (left stick press)", 0, 0},
    {"r3", "R3 (right stick press)", SDL_SCANCODE_F1, 0},
    {"start", "Start", SDL_SCANCODE_P, 0},
    {"up", "D-pad up", SDL_SCANCODE_UP, 0},
    {"right", "D-pad right", SDL_SCANCODE_RIGHT, 0},
    {"down", "D-pad down", SDL_SCANCODE_DOWN, 0},
    {"left", "D-pad left", SDL_SCANCODE_LEFT, 0},
    {"move_left", "Move left", SDL_SCANCODE_A, 0},
    {"move_right", "Move right", SDL_SCANCODE_D, 0},
    {"move_forward", "Move forward", SDL_SCANCODE_W, 0},
    {"move_back", "Move back", SDL_SCANCODE_S, 0},
    {"look_left", "Look left", 0, 0},
    {"look_right", "Look right", 0, 0},
    {"look_up", "Look up", 0, 0},
    {"look_down", "Look down", 0, 0},
    {"quick_save", "Quick save", 0, 0},
    {"quick_load", "Quick load", 0, 0},
    {"debug_menu", "Debug menu", SDL_SCANCODE_F10, 0},
    {"mod_inspector", "Mod inspector", SDL_SCANCODE_F12, 0},
    {"reload_mods", "Reload mods", SDL_SCANCODE_F6, 0},
    {"fullscreen", "Toggle fullscreen", SDL_SCANCODE_F11, 0},
};

// Must stay in the row order of s_Actions. The stick directions have no pad control here because
// they are read as axes, not as buttons.
const int32_t s_aPadDefaults[kSettingsActionCount] = {
    kPadLeftTrigger,
    kPadRightTrigger,
    SDL_GAMEPAD_BUTTON_LEFT_SHOULDER,
    SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER,
    SDL_GAMEPAD_BUTTON_NORTH,
    SDL_GAMEPAD_BUTTON_EAST,
    SDL_GAMEPAD_BUTTON_SOUTH,
    SDL_GAMEPAD_BUTTON_WEST,
    SDL_GAMEPAD_BUTTON_BACK,
    SDL_GAMEPAD_BUTTON_LEFT_STICK,
    SDL_GAMEPAD_BUTTON_RIGHT_STICK,
    SDL_GAMEPAD_BUTTON_START,
    SDL_GAMEPAD_BUTTON_DPAD_UP,
    SDL_GAMEPAD_BUTTON_DPAD_RIGHT,
    SDL_GAMEPAD_BUTTON_DPAD_DOWN,
    SDL_GAMEPAD_BUTTON_DPAD_LEFT,
    kPadNone, kPadNone, kPadNone, kPadNone, kPadNone, kPadNone, kPadNone, kPadNone,   // sticks
    kPadNone, kPadNone, kPadNone, kPadNone, kPadNone, kPadNone,
};

bool ValidAction(int action)
{
    return action >= 0 && action < kSettingsActionCount;
}

}  // namespace

void SettingsDefaultKeys(SSettingsSDL* settings)
{
    for (int i = 0; i < kSettingsActionCount; ++i) {
        settings->m_alKeys[i][0] = s_Actions[i].m_lKey;
        settings->m_alKeys[i][1] = s_Actions[i].m_lKey2;
        settings->m_alPad[i] = s_aPadDefaults[i];
    }
}

const char* SettingsActionKey(int action)
{
    return ValidAction(action) ? s_Actions[action].m_pszName : nullptr;
}

// Gives the index of the row whose configuration name matches; the display names are not searched,
// so "Cross" finds action 6 but "Quick save" finds nothing.
int SettingsFindAction(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kSettingsActionCount; ++i) {
        if (SDL_strcasecmp(name, s_Actions[i].m_pszName) == 0)
            return i;
    }
    return -1;
}

const char* SettingsActionName(int action)
{
    return ValidAction(action) ? s_Actions[action].m_pszDisplay : "";
}

bool SettingsIsDefaultKey(int action, int32_t scancode)
{
    // An empty default slot holds 0, so scancode 0 counts as default for a row with a free slot.
    // Cross (E and Return) fills both, so there 0 gives false.
    return ValidAction(action) && (scancode == s_Actions[action].m_lKey || scancode == s_Actions[action].m_lKey2);
}

bool SettingsActionMatchesKey(int action, int32_t scancode)
{
    // Unbound slots store 0; without this test scancode 0 would trigger actions that have no key.
    if (!ValidAction(action) || scancode == 0)
        return false;
    const SSettingsSDL* s = Settings();
    return scancode == s->m_alKeys[action][0] || scancode == s->m_alKeys[action][1];
}

bool SettingsActionMatchesGamepad(int action, int32_t control)
{
    // kPadNone is refused first because unbound actions store that same value and would otherwise
    // match it.
    return ValidAction(action) && control != kPadNone && control == Settings()->m_alPad[action];
}

bool SettingsActionIsAxis(int action)
{
    return action >= 16 && action <= 23;
}

void SettingsActionAxis(int action, int32_t* axis, float* sign)
{
    if (!SettingsActionIsAxis(action))
        return;
    // The actions come in pairs per axis, negative direction first: move_forward (18) gives index
    // (18 - 16) / 2 = 1, the left Y axis, and being even gets sign -1, which is up on an SDL
    // stick. Either output pointer may be null, and for a non-axis action neither is written.
    static const SDL_GamepadAxis s_aAxes[4] = {SDL_GAMEPAD_AXIS_LEFTX, SDL_GAMEPAD_AXIS_LEFTY,
                                               SDL_GAMEPAD_AXIS_RIGHTX, SDL_GAMEPAD_AXIS_RIGHTY};
    if (axis)
        *axis = s_aAxes[(action - 16) / 2];
    if (sign)
        *sign = (action % 2 == 0) ? -1.0f : 1.0f;
}

const char* SettingsGamepadBindName(int32_t control)
{
    const char* name = nullptr;
    // SDL treats the triggers as axes, so the two extra control numbers need the axis lookup.
    // Numbers outside the known controls leave the name null and come out as "none".
    if (control == kPadLeftTrigger)
        name = SDL_GetGamepadStringForAxis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER);
    else if (control == kPadRightTrigger)
        name = SDL_GetGamepadStringForAxis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER);
    else if (control >= 0 && control < SDL_GAMEPAD_BUTTON_COUNT)
        name = SDL_GetGamepadStringForButton(SDL_GamepadButton(control));
    return (name && *name) ? name : "none";
}

int32_t SettingsParseGamepadBind(const char* text, int32_t fallback)
{
    if (!text || !*text)
        return fallback;
    if (SDL_strcasecmp(text, "none") == 0)
        return kPadNone;
    // Buttons are tried before axes. Of the axes just the triggers can be bound, so a stick axis
    // such as "leftx" ends in the fallback, as unknown text does.
    const SDL_GamepadButton button = SDL_GetGamepadButtonFromString(text);
    if (button != SDL_GAMEPAD_BUTTON_INVALID)
        return button;
    const SDL_GamepadAxis axis = SDL_GetGamepadAxisFromString(text);
    if (axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER)
        return kPadLeftTrigger;
    if (axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER)
        return kPadRightTrigger;
    return fallback;
}

int32_t SettingsParseKeyName(const char* text)
{
    if (!text || !*text || SDL_strcasecmp(text, "none") == 0)
        return 0;
    const SDL_Scancode code = SDL_GetScancodeFromName(text);
    return code == SDL_SCANCODE_UNKNOWN ? 0 : int32_t(code);
}
