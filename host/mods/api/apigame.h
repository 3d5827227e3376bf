// The game namespaces of kvn: the mods' bindings, the gamepad and mouse and the look scale
// (apiinput.cpp); pause, cheats, quick saves, movies, highlights, the game HUD's prompts, the
// player's interaction targets, complete_all and menu_open (apigame.cpp, apigamehud.cpp).
#pragma once

struct lua_State;

void ModLuaRegisterInput(lua_State* L);
void ModLuaRegisterGameHud(lua_State* L);
// The frame begin's binding and pad steps.
void ModLuaInputFrameBegin();
// A prompt text as the HUD shows it: braced parts dropped, white space folded to single spaces,
// other control characters dropped, trimmed, upper case, cut to size - 1 characters.
void ModLuaPromptText(const char* text, char* out, int size);
// The name of an icon index (1..52), "action" for any other.
const char* ModLuaIconName(int icon);
// Asked by the game GUI's frame update for its cheat-menu input: fires "cheat_menu".
void PortModCheatMenuRequested();
