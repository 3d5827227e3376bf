// The render module base, ZRenderBaseDll, reached through g_pRenderDll. So far only the class,
// its global pointer and the prim control it owns; the module's operations are not here yet.
#pragma once

class ZPrimControlBase;

class ZRenderBaseDll {
public:
    ZRenderBaseDll() = default;
    virtual ~ZRenderBaseDll();
    ZRenderBaseDll(const ZRenderBaseDll&) = delete;
    ZRenderBaseDll& operator=(const ZRenderBaseDll&) = delete;

    ZPrimControlBase* m_pPrimControl = nullptr;  // the primitive store, owned
};

extern ZRenderBaseDll* g_pRenderDll;
