// The script engine module and the script interface module of the engine run; each is ended and
// deleted at a restart or at the end of a session.
#pragma once

#include "engine/foundation/enginemodule.h"

extern ZDllBase* g_pScriptDll;
extern ZDllBase* g_pScriptIfDll;
