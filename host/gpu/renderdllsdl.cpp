#include "host/gpu/renderdllsdl.h"

#include "engine/foundation/fataltrap.h"
#include "host/gpu/primcontrolsdl.h"

// The render module opens no window and draws nothing yet: it makes no render object, keeps no
// GPU meshes or textures, and there is no loading screen to register.

ZRenderDllSDL::ZRenderDllSDL()
{
    SetPopSceneFade(0.0f, 0);
}

void ZRenderDllSDL::Init()
{
    ZRenderBaseDll::Init();
}

void ZRenderDllSDL::PushScene(const char* name)
{
    ZRenderBaseDll::PushScene(name);
}

void ZRenderDllSDL::PopScene()
{
    ZRenderBaseDll::PopScene();
}

void ZRenderDllSDL::InitPrimPack()
{
    ZFatalTrap("render: prim packs are installed only through InstallPrimBuffer");
}

void ZRenderDllSDL::InitTexturePack()
{
    ZFatalTrap("render: texture packs are installed only through InstallTextureBuffer");
}

void ZRenderDllSDL::CreatePrimControl()
{
    if (!m_pPrimControl)
        m_pPrimControl = new ZPrimControlSDL();
}

bool ZRenderDllSDL::InstallPrimBuffer(void* buffer, unsigned length)
{
    CreatePrimControl();
    return ZRenderBaseDll::InstallPrimBuffer(buffer, length);
}

void RenderShutdownSDL() {}

void LoaderSequenceRegisterSDL() {}
