// The mods' ImGui windows and overlay tabs: the scope stack that keeps every begin matched by an
// end, the UI pass with its theme, the mods' debug tabs, and kvn.ui with kvn.debug.
#pragma once

#include "host/mods/ui/moduistate.h"

struct lua_State;

// Pushes a scope; at the limit raises "too many nested windows, popups and disabled blocks".
void ModUiScopeBegin(lua_State* L, EModUiScope scope);
// The innermost window or popup scope, 0 when there is none.
int ModUiScopeContainer();
// Closes the innermost window or popup (and the disabled blocks above it) when it is of that kind.
bool ModUiScopeEnd(EModUiScope scope);
bool ModUiScopeEndDisabled();
// Ends scopes, innermost first, until `depth` remain.
void ModUiScopeUnwind(int depth);

// Whether a slider format holds exactly one float conversion and nothing else to format.
bool ModUiSliderFormatValid(const char* format);

// The UI pass (the console, then "ui_draw" under the mods' theme), once per overlay frame.
void ModRuntimeUiDraw();
// True while a Lua state exists and the mods' UI is visible, else while the console is open.
bool ModRuntimeWantsUiInput();
// The mods' tabs inside the overlay's tab bar; selectedName (may be null) is selected this frame.
void ModRuntimeDebugTabs(const char* selectedName);
// Releases every tab's callback (the game namespaces' end).
void ModLuaUiTabsRelease(lua_State* L);

// kvn.ui's presentation half (visibility, windows, text, buttons, checkbox), and its game half with
// kvn.debug; each called with the kvn table on the stack top.
void ModLuaRegisterUiPresent(lua_State* L);
void ModLuaRegisterUiGame(lua_State* L);
