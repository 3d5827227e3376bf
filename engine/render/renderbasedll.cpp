/*
 * Keeps the render module's per-scene state and the two buffers it owns, the prim buffer and the
 * texture buffer. PushScene makes the ragdoll container and PopScene tears down what the scene
 * used, so the two have to alternate. Handles in the global prim tables point into the prim
 * buffer, which is why freeing that buffer also resets the tables. Cleanup and the destructor use
 * the same free helpers, which null their pointers and can therefore run repeatedly.
 */
#include "engine/render/renderbasedll.h"

#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/ragdollcontainer.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/render.h"
#include "engine/render/watermanager.h"

#include <cstdlib>

ZRenderBaseDll* g_pRenderDll = nullptr;

ZRenderBaseDll::ZRenderBaseDll()
{
    // A virtual call made during construction runs this class's own SetTextureLevel, not an
    // override.
    SetTextureLevel(0);
}

ZRenderBaseDll::~ZRenderBaseDll()
{
    delete m_pRagdollContainer;
    m_pRagdollContainer = nullptr;
    Cleanup();
    SetTextureLevel(-1);
}

void ZRenderBaseDll::Init()
{
    ParseOptions();
}

// Options that are absent leave the defaults of SRenderOptions in place, and without a system
// object nothing is read.
void ZRenderBaseDll::ParseOptions()
{
    ZSysInterface* system = g_pSysInterface;
    if (!system)
        return;
    SRenderOptions& o = m_Options;
    // For options tested this way only their presence counts; a text given with them is ignored.
    auto present = [system](const char* name) { return system->GetOption(name); };
    // Null means the option is absent, while an option given without text yields "", so the
    // callers below can tell the two apart.
    auto value = [system](const char* name) -> const char* {
        const char* text = nullptr;
        return system->GetOption(name, &text) ? (text ? text : "") : nullptr;
    };
    // Any non-zero number becomes 2: "8" gives 2, while "0" or an empty text gives 0.
    if (const char* text = value("Anisotropy"))
        o.m_lAnisotropy = std::atoi(text) == 0 ? 0 : 2;
    if (const char* text = value("Antialias"))
        o.m_lAntialias = static_cast<uint32_t>(std::atoi(text));
    if (present("DebugVideo"))
        o.m_bDebugVideo = 1;
    if (present("DisableDXT"))
        o.m_bDisableDXT = 1;
    // A bare option counts as on: no text gives 1, "1" gives 1, and "0" gives 0.
    if (const char* text = value("DisableHWTnL"))
        o.m_bDisableHWTnL = (*text == 0 || std::atoi(text) != 0) ? 1 : 0;
    if (present("DisableMultiTexture"))
        o.m_bDisableMultiTexture = 1;
    if (present("DisableNVExt"))
        o.m_bDisableNVExt = 1;
    if (present("DisablePAL"))
        o.m_bDisablePAL = 1;
    if (present("EnableVSync"))
        o.m_bVSync = 1;
    if (present("DisableWBuffer"))
        o.m_bDisableWBuffer = 1;
    if (present("DisableEMBM"))
        o.m_bDisableEMBM = 1;
    if (present("EnableTripleBuffering"))
        o.m_bTripleBuffering = 1;
    if (const char* text = value("GammaValue"))
        o.m_fGamma = static_cast<float>(std::atof(text));
    if (present("ShowFrameRate"))
        o.m_bShowFrameRate = 1;
    // Parsed as a whole number, so "1.5" is stored as 1.0.
    if (const char* text = value("PostFilterLOD"))
        o.m_fPostFilterLOD = static_cast<float>(std::atoi(text));
    if (present("StereoView"))
        o.m_bStereoView = 1;
    if (present("DisableTrilinearFiltering"))
        o.m_bTrilinearFiltering = 0;
}

void ZRenderBaseDll::PushScene(const char*)
{
    // Fatal when the previous scene's container still exists, so a PopScene must come between two
    // pushes.
    InitBoneModifier();
    SetTextureLevel(m_iTextureLevel + 1);
}

void ZRenderBaseDll::PopScene()
{
    delete m_pRagdollContainer;
    m_pRagdollContainer = nullptr;
    // The head of the render list, the newest render, is the one that fades; with no render the
    // fade is dropped.
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (render) {
        if (m_bPopSceneFade)
            render->FadeScreen(m_fPopSceneFadeTime, m_lPopSceneFadeColour);
        render->SetMaxFrameInterval(1);
    }
    // Disarmed even when no render showed it, so a fade never carries over to a later scene.
    m_bPopSceneFade = 0;
    SetTextureLevel(m_iTextureLevel - 1);
    // The scene's memory goes with it: its prims, its textures and the releases it queued.
    FreePrimBuffer();
    FreeTextureBuffer();
    // Queued releases are handles of the buffer just freed; left in place they would be applied to
    // another scene's prims.
    g_lPrimToFreeCount = 0;
    WaterManagerReplace(nullptr);
}

void ZRenderBaseDll::SetPopSceneFade(float time, unsigned colour)
{
    m_fPopSceneFadeTime = time;
    m_lPopSceneFadeColour = colour;
    // A time of 0 disarms a fade set earlier.
    m_bPopSceneFade = time != 0.0f ? 1 : 0;
}

void ZRenderBaseDll::Cleanup()
{
    FreePrimBuffer();
    delete m_pPrimControl;
    m_pPrimControl = nullptr;
    FreeTextureBuffer();
}

void ZRenderBaseDll::InitPrimPack()
{
    FreePrimBuffer();
}

void ZRenderBaseDll::InitTexturePack()
{
    FreeTextureBuffer();
}

void ZRenderBaseDll::CreatePrimControl() {}

void ZRenderBaseDll::FreePrimBuffer()
{
    // The handles point into this buffer, so they are cleared before it is deleted, and the free
    // range is opened again from 0 to kPrimHandleLast.
    if (m_pPrimBuffer) {
        PrimHandlesClear();
        g_lPrimHandleToPointerCount = 0;
        g_lPrimHandleToPointerFreeFront = 0;
        g_lPrimHandleToPointerFreeBack = kPrimHandleLast;
    }
    delete[] m_pPrimBuffer;
    m_pPrimBuffer = nullptr;
    m_pPrimBufferEnd = nullptr;
    m_pRunTimeFront = nullptr;
    m_pRunTimeBack = nullptr;
}

void ZRenderBaseDll::FreeTextureBuffer()
{
    delete[] m_pTextureBuffer;
    m_pTextureBuffer = nullptr;
    m_pTextureBufferEnd = nullptr;
    m_pTextureDataEnd = nullptr;
}

void ZRenderBaseDll::InstallTextureBuffer(void* buffer, unsigned length)
{
    // Installing the buffer already held must not free it first. The module owns the buffer
    // afterwards and releases it with delete[].
    if (buffer != m_pTextureBuffer)
        FreeTextureBuffer();
    m_pTextureBuffer = static_cast<unsigned char*>(buffer);
    m_pTextureBufferEnd = m_pTextureBuffer ? m_pTextureBuffer + length : nullptr;
    // The data end comes from the buffer's header; a value past the buffer stops at its end.
    uint32_t dataEnd = length;
    // The word at byte 8 needs 12 bytes to be readable; a shorter buffer counts as data to its
    // end. With a length of 1000, a stored 1200 is cut to 1000.
    if (m_pTextureBuffer && length >= 12) {
        dataEnd = BlockField<uint32_t>(m_pTextureBuffer, length, 8);
        if (dataEnd > length)
            dataEnd = length;
    }
    m_pTextureDataEnd = m_pTextureBuffer ? m_pTextureBuffer + dataEnd : nullptr;
}

// The new modifier is not kept here; it passes to the caller.
ZBoneModifyBase* ZRenderBaseDll::CreateBoneModifier(int boneCount)
{
    return new ZBoneModifyBase(boneCount);
}

void ZRenderBaseDll::InitBoneModifier()
{
    if (m_pRagdollContainer)
        ZFatalTrap("render: a second ragdoll container for one scene");
    m_pRagdollContainer = new ZRagdollContainer();
}

void* ZRenderBaseDll::GetTextureData()
{
    ZFatalTrap("render: texture data asked of the render module base");
}
