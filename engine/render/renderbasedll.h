// The render module base, ZRenderBaseDll, reached through g_pRenderDll: an engine module
// (ZDllBase) with its life-cycle hooks. So far only the hooks of the module base; the render
// module's own operations are not here yet.
#pragma once

#include "engine/foundation/enginemodule.h"

class ZRenderBaseDll : public ZDllBase {
public:
    ~ZRenderBaseDll() override = default;
};

extern ZRenderBaseDll* g_pRenderDll;
