#include "engine/script/scriptmodules.h"

// No script module is attached yet, so both stay null.
ZDllBase* g_pScriptDll = nullptr;
ZDllBase* g_pScriptIfDll = nullptr;
