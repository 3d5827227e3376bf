/*
 * Ties the renderer's lifetime, scene changes and resource installation to the base render module.
 * Init creates the one render object, which SetupWindow then hands out. Textures are looked up
 * through a slot table indexed by id, and freeing one by id only queues that id. The installed
 * textures live in a single array, which is torn down together with the slots that point into it.
 */
#include "host/gpu/renderdllsdl.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "game/gui/desktop/menumousescene.h"
#include "host/gpu/primcontrolsdl.h"
#include "host/gpu/rendersdl.h"
#include "host/gpu/skinmeshcache.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"
#include "host/input/touchsceneunload.h"
#include "host/mods/modrenderhooks.h"

#include <SDL3/SDL_log.h>

// The module keeps no GPU meshes yet.

ZRenderDllSDL::ZRenderDllSDL()
{
    SetPopSceneFade(1.0f, 0);
}

ZRenderDllSDL::~ZRenderDllSDL()
{
    ReleaseInstalledTextures();
    // The render unlinks itself from the system's render list.
    delete m_pRender;
    m_pRender = nullptr;
}

void ZRenderDllSDL::Init()
{
    ZRenderBaseDll::Init();
    // A repeated call still runs the base Init but keeps the existing render.
    if (m_pRender)
        return;
    // The render links itself into the system's render list.
    m_pRender = new ZRenderSDL();
    m_pRender->Init();
}

void ZRenderDllSDL::PushScene(const char* name)
{
    MenuMouseSceneUnload();
    TouchControlsSceneUnload();
    ZRenderBaseDll::PushScene(name);
}

void ZRenderDllSDL::PopScene()
{
    MenuMouseSceneUnload();
    TouchControlsSceneUnload();
    // Only a pop unloads the mod runtime's scene; a push leaves it alone.
    ModRuntimeSceneUnload();
    ZRenderBaseDll::PopScene();
}

void* ZRenderDllSDL::SetupWindow()
{
    return m_pRender;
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
    // Makes sure a prim control exists before the base class installs the buffer.
    CreatePrimControl();
    // Skin meshes point into the old buffer's records.
    SkinMeshCacheClear();
    return ZRenderBaseDll::InstallPrimBuffer(buffer, length);
}

void ZRenderDllSDL::FreeTextureData(unsigned textureId)
{
    if (textureId == 0)
        return;
    if (textureId >= kTextureIdLimit) {
        SDL_Log("render: texture id %u cannot be freed (ids end at %u)", textureId, kTextureIdLimit - 1);
        return;
    }
    if (m_lFreedTextureCount >= kFreedTextureMax) {
        SDL_Log("render: texture %u not freed: %u textures are waiting already", textureId, kFreedTextureMax);
        return;
    }
    // Just the id is stored; the texture and its slot stay as they are here.
    m_alFreedTextures[m_lFreedTextureCount++] = textureId;
}

ZTextureBase* ZRenderDllSDL::GetTexture(unsigned id)
{
    // Id 0 means no texture, and without a texture buffer every lookup gives null, whatever the
    // slots hold.
    if (!m_pTextureBuffer || id == 0 || id >= kTextureIdLimit)
        return nullptr;
    return m_apTextureSlots[id % kTextureSlotCount];
}

void ZRenderDllSDL::SetTexture(ZTextureBase* texture, unsigned id)
{
    if (id >= kTextureIdLimit) {
        SDL_Log("render: texture id %u has no slot (ids end at %u)", id, kTextureIdLimit - 1);
        return;
    }
    // Overwrites the slot without deleting the previous texture; passing null empties it.
    m_apTextureSlots[id % kTextureSlotCount] = texture;
}

void ZRenderDllSDL::ReleaseInstalledTextures()
{
    if (!m_pInstalledTextures)
        return;
    // Their GPU textures go first; then the slots that point into the array are cleared.
    for (uint32_t i = 0; i < m_lInstalledTextureCount; ++i)
        TextureRelease(RenderDeviceSDL(), &m_pInstalledTextures[i]);
    // Slots may also hold textures from outside the array, so addresses are compared as integers:
    // ordering unrelated pointers directly is unspecified in C++. The range is half-open; with
    // three textures, elements 0 to 2 match and `end` does not.
    const uintptr_t first = reinterpret_cast<uintptr_t>(m_pInstalledTextures);
    const uintptr_t end = reinterpret_cast<uintptr_t>(m_pInstalledTextures + m_lInstalledTextureCount);
    for (ZTextureBase*& slot : m_apTextureSlots) {
        const uintptr_t t = reinterpret_cast<uintptr_t>(slot);
        if (slot && t >= first && t < end)
            slot = nullptr;
    }
    delete[] m_pInstalledTextures;
    // Null makes a second call return early.
    m_pInstalledTextures = nullptr;
    m_lInstalledTextureCount = 0;
}

