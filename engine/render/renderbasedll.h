// The render module base, ZRenderBaseDll, reached through g_pRenderDll: an engine module (its
// life-cycle hooks come from the module base) that owns the primitive store. The module's own
// operations are not here yet.
#pragma once

#include "engine/foundation/enginemodule.h"

class ZPrimControlBase;
class ISerializerStream;

class ZRenderBaseDll : public ZDllBase {
public:
    ~ZRenderBaseDll() override;

    // The module's part of the engine save image; it keeps no saved state yet.
    virtual void ExchangeObject(ISerializerStream&) {}

    ZPrimControlBase* m_pPrimControl = nullptr;  // the primitive store, owned
};

extern ZRenderBaseDll* g_pRenderDll;
