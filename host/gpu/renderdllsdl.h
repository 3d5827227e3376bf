// The desktop render module, created by the main loop's start-up pass and reached through
// g_pRenderDll: it makes the render object (which opens the GPU), keeps the texture slots of
// the installed texture file, compacts that file, and the renderer's program-wide services.
#pragma once

#include "engine/render/renderbasedll.h"

#include <cstdint>

class ZRenderSDL;
class ZTextureSDL;

constexpr uint32_t kTextureSlotCount = 2048;
constexpr uint32_t kTextureIdLimit = 4096;      // ids 2048-4095 fold onto 0-2047
constexpr uint32_t kFreedTextureMax = 1024;

class ZRenderDllSDL : public ZRenderBaseDll {
public:
    ZRenderDllSDL();
    ~ZRenderDllSDL() override;

    // The base's options, then the render object (which opens the GPU).
    void Init() override;
    void PushScene(const char* name) override;
    void PopScene() override;
    void* SetupWindow() override;
    // Packs are installed only through the install operations.
    void InitPrimPack() override;
    void InitTexturePack() override;
    // The desktop prim store, made once.
    void CreatePrimControl() override;
    bool InstallPrimBuffer(void* buffer, unsigned length) override;
    // Releases the freed textures' data and packs the texture file; the new length, or 0 (one log
    // line, nothing changed) when the file's header, handle table or list does not lie inside it.
    unsigned CompactTextureBuffer(void* buffer, unsigned length) override;
    void InstallTextureBuffer(void* buffer, unsigned length) override;
    // Queues a texture id for the next compaction (0 is ignored; ids from 4096 and a 1,025th id
    // are refused with one log line).
    void FreeTextureData(unsigned textureId) override;
    ZTextureBase* GetTexture(unsigned id) override;

    // Puts a texture into the slot of an id (ids from 4096 refused).
    void SetTexture(ZTextureBase* texture, unsigned id);
    // Releases the installed textures as the destructor does.
    void ReleaseInstalledTextures();

    ZTextureBase* m_apTextureSlots[kTextureSlotCount] = {};
    uint32_t m_alFreedTextures[kFreedTextureMax] = {};
    uint32_t m_lFreedTextureCount = 0;
    ZTextureSDL* m_pInstalledTextures = nullptr;
    uint32_t m_lInstalledTextureCount = 0;
    ZRenderSDL* m_pRender = nullptr;
};

// Releases the renderer's GPU resources (at the end of a session and when the program quits).
void RenderShutdownSDL();
// Registers the desktop loading-screen player as the one the engine creates.
void LoaderSequenceRegisterSDL();
// The GPU device while the GPU is open, else null.
struct SDL_GPUDevice;
SDL_GPUDevice* RenderDeviceSDL();
// The frame-rate target (30..240 frames per second).
uint32_t RenderFrameRateSDL();
// A call after the frame was shown, on the system's render object (at most 8 a frame).
typedef void (*FnFlipCallBackSDL)(void* data);
bool AddRenderFlipCallBack(FnFlipCallBackSDL function, void* data);
// Runs and empties the system render object's flip callbacks.
void RenderUpdateFlipCallBacksSDL();

// The renderer's draw-distance scale (from the draw_distance setting) and the camera offsets.
extern float g_fPortDrawDistanceScale;
extern float g_CamPosOffsetY;
extern float g_CamSizeOffsetY;
