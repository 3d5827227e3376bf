/*
 * Turns action names and bindings into the short labels shown in prompts, such as [SPACE] or [RB].
 * InputPromptLabel tries the keyboard text first and, when that is null, finds the action's pad
 * button name and turns it into a label. Settings, the connected pad and an environment override
 * decide which style is used. Many results point into static buffers that later calls overwrite,
 * so a caller must copy a text it wants to keep, and calls must not overlap between threads.
 * InputPromptPadLabel also depends on what the last InputPromptPadName call remembered.
 */
#include "host/input/inputprompts.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "host/input/actionmanager.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/gameplaykeys.h"
#include "host/input/moderninput.h"
#include "host/input/padnames.h"
#include "host/input/portbindings.h"
#include "host/input/sysinput.h"
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>

namespace {

constexpr size_t kPromptSize = 32;
char s_szPrompt[kPromptSize];
// Separate from s_szPrompt because Bracket formats this text into that buffer, and source and
// target must not overlap.
char s_szLabel[kPromptSize];
char s_szPadAction[kPromptSize];
char s_szPadResult[kPromptSize];
// Tells a missing result from an empty name, since both leave s_szPadResult empty.
bool s_bPadResult = false;

enum EOverride { eOverrideAuto = 0, eOverrideKeyboard = 1, eOverridePad = 2 };

int PromptOverride()
{
    // -1 means not read yet. The variable is read once, so later changes to it have no effect; any
    // value other than "keyboard", in any letter case, selects pad prompts.
    static int s_iOverride = -1;
    if (s_iOverride < 0) {
        const char* value = EnvSwitchValue("KELVANE_PROMPTS");
        s_iOverride = !value ? eOverrideAuto : SDL_strcasecmp(value, "keyboard") == 0 ? eOverrideKeyboard : eOverridePad;
    }
    return s_iOverride;
}

const char* Bracket(const char* label)
{
    // Null passes through, so callers can wrap a label lookup without checking it first.
    if (!label)
        return nullptr;
    std::snprintf(s_szPrompt, sizeof s_szPrompt, "[%s]", label);
    return s_szPrompt;
}

const char* const kMouseLabels[7] = {"LEFT CLICK", "RIGHT CLICK", "MIDDLE CLICK", "MOUSE 4",
                                     "MOUSE 5",    "WHEEL UP",    "WHEEL DOWN"};

int PrimaryDevice(SysInput::EDeviceType type)
{
    ZSysInput* input = SysInput::instance;
    return input ? input->GetPrimaryDevice(type) : -1;
}

// 0 stands for no key; k is 0 or 1, the first or second key of the action.
int32_t ActionKey(int action, int k)
{
    return action >= 0 && action < kSettingsActionCount ? Settings()->m_alKeys[action][k] : 0;
}

// -1 stands for no binding, and neither label function has a label for it.
int32_t PadBinding(int slot)
{
    return slot >= 0 && slot < kSettingsActionCount ? Settings()->m_alPad[slot] : -1;
}

// The key an action bound to pad button b shows (see InputPromptKeyText).
int32_t KeyForPadButton(const char* action, int b)
{
    const int32_t first = ActionKey(b, 0);
    const int32_t second = ActionKey(b, 1);
    // Actions with this prefix show their first key even when it is a native gameplay key.
    if (SDL_strncmp(action, "ZW_", 3) == 0)
        return first ? first : second;
    if (first && !InputIsNativeGameplayKey(first))
        return first;
    // Reached with the first key unset or native. A native first key gives way to a second key
    // that is not native; if both are native the first is kept, and if the first is unset the
    // second is shown.
    if (second)
        return (first && InputIsNativeGameplayKey(second)) ? first : second;
    return first;
}

SDL_GamepadType CurrentType(bool xboxWithoutPad)
{
    SDL_Gamepad* pad = InputCurrentGamepad();
    if (pad)
        return SDL_GetGamepadType(pad);
    return xboxWithoutPad ? SDL_GAMEPAD_TYPE_XBOX360 : SDL_GAMEPAD_TYPE_UNKNOWN;
}

}  // namespace

// Takes an SDL scancode. Left and right modifiers, and the two Enter keys, share a label; other
// keys get SDL's own name in capitals, or null if SDL has none.
const char* KeyPrompt(int scancode)
{
    switch (scancode) {
    case 40:
    case 88: return "ENTER";
    case 41: return "ESC";
    case 42: return "BACKSPACE";
    case 43: return "TAB";
    case 44: return "SPACE";
    case 79: return "RIGHT";
    case 80: return "LEFT";
    case 81: return "DOWN";
    case 82: return "UP";
    case 224:
    case 228: return "CTRL";
    case 225:
    case 229: return "SHIFT";
    case 226:
    case 230: return "ALT";
    default: break;
    }
    if (scancode <= 0 || scancode >= SDL_SCANCODE_COUNT)
        return nullptr;
    const char* name = SDL_GetScancodeName(SDL_Scancode(scancode));
    if (!name || !*name)
        return nullptr;
    size_t i = 0;
    // Stops one short of the buffer to leave room for the terminator. The cast keeps bytes above
    // 127 from turning negative.
    for (; name[i] && i < kPromptSize - 1; ++i)
        s_szLabel[i] = char(SDL_toupper(static_cast<unsigned char>(name[i])));
    s_szLabel[i] = '\0';
    return s_szLabel;
}

// Bindings 0 to 25 are numbered as SDL's gamepad buttons, while 26 and 27 are the triggers, which
// SDL reports as axes.
const char* PlayStationLabel(int binding)
{
    switch (binding) {
    case 0: return "CROSS";
    case 1: return "CIRCLE";
    case 2: return "SQUARE";
    case 3: return "TRIANGLE";
    case 4: return "SELECT";
    case 6: return "START";
    case 7: return "L3";
    case 8: return "R3";
    case 9: return "L1";
    case 10: return "R1";
    case 11: return "UP";
    case 12: return "DOWN";
    case 13: return "LEFT";
    case 14: return "RIGHT";
    case 20: return "TOUCHPAD";
    case 26: return "L2";
    case 27: return "R2";
    default: return nullptr;
    }
}

const char* ButtonLabel(int type, int binding)
{
    switch (binding) {
    case 4: return "BACK";
    case 6: return "START";
    case 7: return "LS";
    case 8: return "RS";
    case 9: return "LB";
    case 10: return "RB";
    case 11: return "UP";
    case 12: return "DOWN";
    case 13: return "LEFT";
    case 14: return "RIGHT";
    case 26: return "LT";
    case 27: return "RT";
    default: break;
    }
    // Only face buttons depend on the pad type: button 0 is A on an Xbox pad and B on a Switch
    // pad. Labels outside A, B, X and Y, such as a PlayStation cross, give null.
    if (binding < 0 || binding > 25)
        return nullptr;
    switch (SDL_GetGamepadButtonLabelForType(SDL_GamepadType(type), SDL_GamepadButton(binding))) {
    case SDL_GAMEPAD_BUTTON_LABEL_A: return "A";
    case SDL_GAMEPAD_BUTTON_LABEL_B: return "B";
    case SDL_GAMEPAD_BUTTON_LABEL_X: return "X";
    case SDL_GAMEPAD_BUTTON_LABEL_Y: return "Y";
    default: return nullptr;
    }
}

bool InputPromptsPlayStation()
{
    const int32_t icons = Settings()->m_eButtonIcons;
    if (icons == ICONS_PLAYSTATION)
        return true;
    if (icons != ICONS_AUTO)
        return false;
    // With automatic icons and no pad connected, PlayStation names are the default.
    SDL_Gamepad* pad = InputCurrentGamepad();
    if (!pad)
        return true;
    const SDL_GamepadType type = SDL_GetGamepadType(pad);
    return type == SDL_GAMEPAD_TYPE_PS3 || type == SDL_GAMEPAD_TYPE_PS4 || type == SDL_GAMEPAD_TYPE_PS5;
}

bool InputKeyboardPrompts()
{
    const int o = PromptOverride();
    if (o != eOverrideAuto)
        return o == eOverrideKeyboard;
    if (SysInput::instance && g_pSysInterface)
        return !g_pSysInterface->m_bGamepadActive;
    return false;
}

// Null means that no key text applies, and InputPromptLabel then goes on to the pad label.
const char* InputPromptKeyText(const char* action)
{
    if (!action)
        return nullptr;
    const int o = PromptOverride();
    if (o == eOverridePad)
        return nullptr;
    // Only automatic mode needs the input system and keyboard mode; a keyboard override skips this
    // test.
    if (o == eOverrideAuto && (!SysInput::instance || !g_pSysInterface || g_pSysInterface->m_bGamepadActive))
        return nullptr;
    ZActionManager* manager = Action::instance;
    ZActionMapTree* tree = manager ? manager->GetMapping(action) : nullptr;
    if (tree) {
        int control = -1;
        // A keyboard binding wins over a mouse binding. An action bound only to the pad shows the
        // key set for that pad button.
        if (PortTreeFindDigitalControl(tree, PrimaryDevice(SysInput::eKeyboard), &control))
            return Bracket(KeyPrompt(control));
        if (PortTreeFindDigitalControl(tree, PrimaryDevice(SysInput::eMouse), &control) && control >= 0 && control <= 6)
            return Bracket(kMouseLabels[control]);
        // Controls from 16 up are the second set of the same buttons, so control 22 is looked up
        // as button 6.
        if (PortTreeFindDigitalControl(tree, PrimaryDevice(SysInput::eGameController), &control) && control >= 0)
            return Bracket(KeyPrompt(KeyForPadButton(action, control % 16)));
        return nullptr;
    }
    // An action without a mapping is tried as a pad button name.
    const int b = PadButtonFromName(action);
    if (b < 0)
        return nullptr;
    const int32_t key = ActionKey(b, 0) ? ActionKey(b, 0) : ActionKey(b, 1);
    return key ? Bracket(KeyPrompt(key)) : nullptr;
}

const char* InputPromptPadName(const char* action)
{
    ZActionManager* manager = Action::instance;
    const char* result = nullptr;
    if (manager && action) {
        ZActionMapTree* tree = manager->GetMapping(action);
        int control = -1;
        if (tree && PortTreeFindDigitalControl(tree, PrimaryDevice(SysInput::eGameController), &control) && control >= 0)
            result = PadButtonName(control % 16);
        else
            result = manager->GetSystemKeyName(action, true);
    }
    // Both names are remembered so that InputPromptPadLabel, which receives just the button name,
    // can recover the action behind it.
    SDL_strlcpy(s_szPadAction, action ? action : "", sizeof s_szPadAction);
    s_bPadResult = result != nullptr;
    SDL_strlcpy(s_szPadResult, result ? result : "", sizeof s_szPadResult);
    return result;
}

const char* InputPromptPadLabel(const char* padName)
{
    const int b = PadButtonFromName(padName);
    if (b < 0)
        return nullptr;
    // The remembered action is used only if this is the name it produced; for any other name the
    // action is unknown and null is passed.
    const char* action = (s_bPadResult && SDL_strcmp(padName, s_szPadResult) == 0) ? s_szPadAction : nullptr;
    // A slot from the modern layout takes precedence; a negative one falls back to the ordinary
    // binding slot.
    const int m = InputModernPromptSlot(b, action);
    const int s = m >= 0 ? m : InputPadBindingSlot(b);
    const int32_t v = PadBinding(s);
    if (InputPromptsPlayStation()) {
        // No label is given when the button sits in its own slot.
        if (s == b)
            return nullptr;
        if (const char* label = PlayStationLabel(v))
            return Bracket(label);
    }
    // Checked before ButtonLabel, which would call binding 4 BACK.
    if (m >= 0 && v == 4)
        return Bracket("VIEW");
    return Bracket(ButtonLabel(CurrentType(true), v));
}

const char* InputPromptLabel(const char* action)
{
    // When a key text is found the pad lookup is skipped, so the remembered pad action stays as it
    // was.
    if (const char* key = InputPromptKeyText(action))
        return key;
    return InputPromptPadLabel(InputPromptPadName(action));
}

// Maps an action kind to a settings slot and labels whatever is bound there, without brackets.
// Kind 17 reads slot 4: binding 3 shows TRIANGLE in PlayStation style and Y on an Xbox pad, while
// an unbound slot shows the fallback Y.
const char* InputModernActionButton(int kind)
{
    int slot = 6;
    const char* fallback = "A";
    switch (kind) {
    case 1:
    case 21:
    case 26: slot = 5; fallback = "B"; break;
    case 7:
    case 9:
    case 19:
    case 20:
    case 35:
    case 37:
    case 41:
    case 42: slot = 7; fallback = "X"; break;
    case 10: slot = 3; fallback = "RB"; break;
    case 12: slot = 14; fallback = "DOWN"; break;
    case 14: slot = 12; fallback = "UP"; break;
    case 17: slot = 4; fallback = "Y"; break;
    default: break;
    }
    const int32_t v = PadBinding(slot);
    if (InputPromptsPlayStation()) {
        const char* label = v > 27 ? nullptr : PlayStationLabel(v);
        // The fallback is the Xbox-style name here too, so the result is never null.
        return label ? label : fallback;
    }
    // With Xbox icons chosen, face buttons can be named even when no pad is connected.
    const bool xbox = Settings()->m_eButtonIcons == ICONS_XBOX;
    const char* label = ButtonLabel(CurrentType(xbox), v);
    return label ? label : fallback;
}
