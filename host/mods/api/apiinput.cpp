// kvn.input, game part: the mods' own key bindings, the gamepad, the mouse and the look scale.
#include "host/mods/api/apigame.h"

#include "host/input/inputdevice.h"
#include "host/input/inputshared.h"
#include "host/input/moderninput.h"
#include "host/input/mousedevicesdl.h"
#include "host/input/sysinputsdl.h"
#include "host/input/touchcontrols.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modmanager.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/modsettings.h"
#include "host/settings.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_keyboard.h>
#include <SDL3/SDL_stdinc.h>
#include <lua.hpp>

#include <cmath>
#include <initializer_list>

namespace {

SModGameState& Game()
{
    return g_ModLua.m_Game;
}

// The state index of argument 1 (binding id) and 2 (mod id, the calling mod's by default), or -1.
int FindBinding(lua_State* L, int* modOut = nullptr, int* bindingOut = nullptr)
{
    // A missing or non-string id raises a Lua error here, while an id that is merely unknown ends
    // in -1.
    const char* binding = luaL_checkstring(L, 1);
    const char* modId = luaL_optstring(L, 2, g_ModLua.m_szCurrentMod);
    int mod = -1;
    for (int i = 0; i < ModManagerCount(); ++i) {
        const SModInfo* info = ModManagerGet(i);
        if (info && SDL_strcasecmp(info->m_szId, modId) == 0) {
            mod = i;
            break;
        }
    }
    if (mod < 0)
        return -1;
    const int count = ModManagerBindingCount(mod);
    for (int k = 0; k < count; ++k) {
        const SModBindingDef* def = ModManagerBindingGet(mod, k);
        if (def && SDL_strcasecmp(def->m_szId, binding) == 0) {
            // Set before the range check below, so a binding beyond the tracked slots can still be
            // described by binding_info although its state index is -1.
            if (modOut)
                *modOut = mod;
            if (bindingOut)
                *bindingOut = k;
            // The flags of all mods lie in one flat array. If each mod had 8 slots, binding 3 of
            // mod 2 would be at 2 * 8 + 3 = 19.
            return mod < kModBindingMods && k < kModBindingsPerMod ? mod * kModBindingsPerMod + k : -1;
        }
    }
    return -1;
}

// Shared by the three state queries, which differ only in the array they pass. An unknown or
// untracked binding reads false instead of raising an error.
int PushBindingFlag(lua_State* L, const uint8_t* flags)
{
    const int index = FindBinding(L);
    lua_pushboolean(L, index >= 0 && flags[index]);
    return 1;
}

int LuaBindingDown(lua_State* L)
{
    return PushBindingFlag(L, Game().m_abBindingDown);
}

int LuaBindingPressed(lua_State* L)
{
    return PushBindingFlag(L, Game().m_abBindingPressed);
}

int LuaBindingReleased(lua_State* L)
{
    return PushBindingFlag(L, Game().m_abBindingReleased);
}

int LuaBindingInfo(lua_State* L)
{
    int mod = -1, binding = -1;
    // The returned index is ignored on purpose: mod stays -1 only when nothing was found.
    FindBinding(L, &mod, &binding);
    const SModBindingDef* def = mod >= 0 ? ModManagerBindingGet(mod, binding) : nullptr;
    if (!def) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 4);
    lua_pushstring(L, def->m_szId);
    lua_setfield(L, -2, "id");
    lua_pushstring(L, def->m_szLabel);
    lua_setfield(L, -2, "label");
    lua_createtable(L, 2, 0);
    int n = 0;
    for (const int32_t key : {def->m_iKey, def->m_iKey2}) {
        // Unset or out-of-range keys are skipped, and n grows only on a push, so the list has no
        // holes: with just the second key bound it becomes entry 1.
        if (key > 0 && key < SDL_SCANCODE_COUNT) {
            lua_pushstring(L, SDL_GetScancodeName(SDL_Scancode(key)));
            lua_rawseti(L, -2, ++n);
        }
    }
    lua_setfield(L, -2, "keys");
    // The "pad" field is absent, not empty, when no button is bound or the button has no name.
    if (def->m_iPad != -1) {
        if (const char* name = SettingsGamepadBindName(def->m_iPad)) {
            lua_pushstring(L, name);
            lua_setfield(L, -2, "pad");
        }
    }
    return 1;
}

int LuaMouseDelta(lua_State* L)
{
    ZSysInputSDL* input = ZSysInputSDL::Instance();
    float dx = 0.0f, dy = 0.0f;
    // Movement reads as 0, 0 while the debug overlay wants the keyboard, so mods do not react to
    // input meant for it.
    if (input && input->m_pMouse && !DebugUiWantsKeyboard()) {
        dx = input->m_pMouse->AnalogState(0);
        dy = input->m_pMouse->AnalogState(1);
    }
    lua_pushnumber(L, dx);
    lua_pushnumber(L, dy);
    return 2;
}

int LuaPadConnected(lua_State* L)
{
    lua_pushboolean(L, InputCurrentGamepad() != nullptr);
    return 1;
}

int LuaPadAxis(lua_State* L)
{
    const SDL_GamepadAxis axis = SDL_GetGamepadAxisFromString(luaL_checkstring(L, 1));
    SDL_Gamepad* pad = InputCurrentGamepad();
    // No gamepad and an unknown axis name both answer 0.
    if (!pad || axis == SDL_GAMEPAD_AXIS_INVALID) {
        lua_pushnumber(L, 0.0);
        return 1;
    }
    float value = float(SDL_GetGamepadAxis(pad, axis)) / 32767.0f;
    // SDL lists the four stick axes before the triggers, so this comparison keeps the dead zone
    // away from triggers.
    const bool stick = axis <= SDL_GAMEPAD_AXIS_RIGHTY;
    const SSettingsSDL* settings = Settings();
    // Values past the dead zone are not rescaled: with a zone of 0.2, 0.19 becomes 0 and 0.21
    // stays 0.21.
    if (stick && settings && std::fabs(value) < settings->m_fDeadZone)
        value = 0.0f;
    // SDL's lowest value, -32768, divides to slightly below -1, hence the clamp.
    lua_pushnumber(L, SDL_clamp(value, -1.0f, 1.0f));
    return 1;
}

// Returns -1 for an unknown name and for a button past the tracked array, so callers need only
// test for >= 0 before indexing.
int PadButton(lua_State* L)
{
    const SDL_GamepadButton button = SDL_GetGamepadButtonFromString(luaL_checkstring(L, 1));
    return button > SDL_GAMEPAD_BUTTON_INVALID && button < kModPadButtons ? int(button) : -1;
}

int LuaPadDown(lua_State* L)
{
    const int button = PadButton(L);
    lua_pushboolean(L, button >= 0 && Game().m_abPadDown[button]);
    return 1;
}

int LuaPadPressed(lua_State* L)
{
    const int button = PadButton(L);
    lua_pushboolean(L, button >= 0 && Game().m_abPadPressed[button]);
    return 1;
}

int LuaSetLookScale(lua_State* L)
{
    const double scale = ModCheckFinite(L, 1);
    const int current = g_ModLua.m_iCurrentEnv;
    // Outside a mod's environment there is nowhere to keep the scale, so the call does nothing.
    if (current < 0 || current >= g_ModLua.m_iEnvCount)
        return 0;
    // Each environment keeps its own scale, held to 0 to 4. The update must follow the store to
    // take the new value in.
    g_ModLua.m_aEnvs[current].m_fLookScale = float(SDL_clamp(scale, 0.0, 4.0));
    ModLuaUpdateScales();
    return 0;
}

const luaL_Reg s_aInput[] = {
    {"binding_down", LuaBindingDown},   {"binding_pressed", LuaBindingPressed},
    {"binding_released", LuaBindingReleased}, {"binding_info", LuaBindingInfo},
    {"mouse_delta", LuaMouseDelta},     {"pad_connected", LuaPadConnected},
    {"pad_axis", LuaPadAxis},           {"pad_down", LuaPadDown},
    {"pad_pressed", LuaPadPressed},     {"set_look_scale", LuaSetLookScale},
    {nullptr, nullptr},
};

// A binding is held if any one source holds it: its two keys or pad button, then a touch control.
// Bindings of an inactive mod are never held.
bool BindingHeld(int mod, int k)
{
    const SModInfo* info = ModManagerGet(mod);
    const SModBindingDef* def = info && info->m_bActive ? ModManagerBindingGet(mod, k) : nullptr;
    if (!def)
        return false;
    const SDL_Scancode keys[2] = {SDL_Scancode(def->m_iKey), SDL_Scancode(def->m_iKey2)};
    if (InputBindingHeld(keys, 2, def->m_iPad))
        return true;
    if (TouchControlsModBindingHeld(info->m_szId, def->m_szId))
        return true;
    // The modern input scheme's own instinct control also counts, but for this one mod's binding
    // only.
    return InputModernInstinctHeld() && SDL_strcasecmp(info->m_szId, "kelvane.instinct") == 0 &&
           SDL_strcasecmp(def->m_szId, "instinct") == 0;
}

}  // namespace

void ModLuaRegisterInput(lua_State* L)
{
    ModLuaAddNamespace(L, "input", s_aInput);
}

void ModLuaInputFrameBegin()
{
    SModGameState& game = Game();
    const int mods = SDL_min(ModManagerCount(), kModBindingMods);
    // Walks every slot, not just those of present mods, so a slot whose mod has gone or been
    // switched off reports one release and then stays up.
    for (int j = 0; j < kModBindingMods; ++j) {
        for (int k = 0; k < kModBindingsPerMod; ++k) {
            const int i = j * kModBindingsPerMod + k;
            const bool held = j < mods && BindingHeld(j, k);
            // Both edges compare with last frame's state, so they must be computed before it is
            // overwritten. A key held for two frames gives pressed then not pressed, with down
            // true in both.
            game.m_abBindingPressed[i] = held && !game.m_abBindingDown[i];
            game.m_abBindingReleased[i] = !held && game.m_abBindingDown[i];
            game.m_abBindingDown[i] = held;
        }
    }
    SDL_Gamepad* pad = InputCurrentGamepad();
    for (int b = 0; b < kModPadButtons; ++b) {
        // With no gamepad every button reads as up, so unplugging it clears held buttons.
        const bool held = pad && SDL_GetGamepadButton(pad, SDL_GamepadButton(b));
        game.m_abPadPressed[b] = held && !game.m_abPadDown[b];
        game.m_abPadDown[b] = held;
    }
    // Handed to the input code again every frame, so a change of scale takes effect at the next
    // frame begin.
    InputSetLookScale(g_ModLua.m_Present.m_fLookScale);
}
