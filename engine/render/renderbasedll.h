// The render module base, ZRenderBaseDll, reached through g_pRenderDll: an engine module (its
// life-cycle hooks come from the module base). The module's own operations are not here yet.
#pragma once

#include "engine/foundation/enginemodule.h"

class ZRenderBaseDll : public ZDllBase {
public:
    ~ZRenderBaseDll() override = default;
};

extern ZRenderBaseDll* g_pRenderDll;
