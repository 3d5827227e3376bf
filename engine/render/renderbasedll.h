// The render module base, ZRenderBaseDll, reached through g_pRenderDll. So far only the class
// and its global pointer; the module's operations are not here yet.
#pragma once

class ZRenderBaseDll {
public:
    virtual ~ZRenderBaseDll() = default;
};

extern ZRenderBaseDll* g_pRenderDll;
