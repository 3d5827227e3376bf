// The render module base, ZRenderBaseDll, reached through g_pRenderDll: an engine module (its
// life-cycle hooks come from the module base) that owns the primitive store, the draw module's
// memory (IDraw::Instance() answers it) and the loaded scene's prim and texture buffers. The
// prims and textures are only kept: nothing compacts, reads or draws them yet.
#pragma once

#include "engine/foundation/enginemodule.h"

class ZPrimControlBase;
class ZOldDrawBase;
class ISerializerStream;

class ZRenderBaseDll : public ZDllBase {
public:
    ZRenderBaseDll();
    ~ZRenderBaseDll() override;

    // Frees the installed prim and texture buffers.
    void PopScene() override;

    // A prim store for the scene being loaded (when there is none yet).
    virtual void CreatePrimControl();
    // The bytes of the buffer in use after compaction (nothing is compacted yet: all of them).
    virtual unsigned CompactPrimBuffer(void* /*buffer*/, unsigned size) { return size; }
    // Takes over a buffer allocated with new[] (freed by PopScene).
    virtual void InstallPrimBuffer(void* buffer, unsigned size);
    virtual unsigned CompactTextureBuffer(void* /*buffer*/, unsigned size) { return size; }
    virtual void InstallTextureBuffer(void* buffer, unsigned size);
    // The module's part of the engine save image; it keeps no saved state yet.
    virtual void ExchangeObject(ISerializerStream&) {}

    ZPrimControlBase* m_pPrimControl = nullptr;  // the primitive store, owned
    ZOldDrawBase* m_pDrawBase = nullptr;         // the draw module's memory, owned
    unsigned char* m_pPrimBuffer = nullptr;
    unsigned m_lPrimBufferSize = 0;
    unsigned char* m_pTextureBuffer = nullptr;
    unsigned m_lTextureBufferSize = 0;
};

extern ZRenderBaseDll* g_pRenderDll;
