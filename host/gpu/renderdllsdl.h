// The desktop render module, created by the main loop's start-up pass and reached through
// g_pRenderDll, and the renderer's program-wide services.
#pragma once

#include "engine/render/renderbasedll.h"

class ZRenderDllSDL : public ZRenderBaseDll {
public:
    ZRenderDllSDL();
    ~ZRenderDllSDL() override = default;

    void Init() override;
    void PushScene(const char* name) override;
    void PopScene() override;
    // Packs are installed only through the install operations.
    void InitPrimPack() override;
    void InitTexturePack() override;
    // The desktop prim store, made once.
    void CreatePrimControl() override;
    bool InstallPrimBuffer(void* buffer, unsigned length) override;
};

// Releases the renderer's GPU resources (at the end of a session and when the program quits).
void RenderShutdownSDL();
// Registers the desktop loading-screen player as the one the engine creates.
void LoaderSequenceRegisterSDL();
