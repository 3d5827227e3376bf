// The mod console (a Lua prompt over the console log, aim-to-inspect and a contract creator,
// toggled by the mod inspector action) and the cost panel of the overlay's "Mods" tab.
#pragma once

struct lua_State;
struct SModContract;

void ModRuntimeToggleConsole();
// The console window, when it is visible.
void DrawBuiltinModConsole();
// Runs a prompt line in the console's environment: "return " and the line first, else the line;
// each result is logged as "= %s".
void RunConsoleLine(lua_State* L, const char* line);
// The prompt's submit: "> %s" then the run, with a Lua state and a non-empty line.
void ModConsoleSubmit(const char* line);

// The contract draft: a target (the part of the name after its last '!') while fewer than 4 are
// drafted; the contract the draft makes; saving it makes it active.
bool ModConsoleDraftAdd(const char* name);
void ModConsoleDraftContract(SModContract* out);
bool ModConsoleDraftSave();

// The cost panel inside the overlay's "Mods" tab.
void ModRuntimeDebugPanel();
