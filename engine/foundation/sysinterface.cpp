#include "engine/foundation/sysinterface.h"

ZSysInterface* g_pSysInterface = nullptr;
