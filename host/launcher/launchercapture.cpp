// The launcher's capture for automation: the fourth frame drawn into a texture of the window's
// pixel size (or the preview alone at 1,024 x 1,024), downloaded and written as a PNG.
#include "host/gpu/gpudevice.h"
#include "host/launcher/launchermodel.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/launcherwidgets.h"

#include <SDL3/SDL.h>

// Renders one launcher frame off screen, reads it back and saves it as an image.
// LauncherCaptureFrame picks the size, creates a texture and a download buffer, records the
// drawing and the copy into the caller's command buffer, submits it and waits.
// LauncherCaptureSwizzle then reorders the mapped pixels in place before they are written. The
// command buffer is used up on every path, cancelled or submitted, so the caller must not touch it
// afterwards. Here count is in pixels of four bytes, and blue, green, red, alpha 10, 20, 30, 255
// becomes 30, 20, 10, 255.
void LauncherCaptureSwizzle(uint8_t* pixels, uint32_t count, SDL_GPUTextureFormat format)
{
    if (format != SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM && format != SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM_SRGB)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* p = pixels + size_t(i) * 4;
        const uint8_t b = p[0];
        p[0] = p[2];
        p[2] = b;
    }
}

void LauncherCaptureFrame(SDL_GPUCommandBuffer* cmd, ImDrawData* drawData)
{
    SLauncherState* st = LauncherState();
    int w = 1024, h = 1024;
    if (!st->m_bModelOnly)
        SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(st->m_pWindow), &w, &h);
    if (st->m_bModelOnly && !LauncherModelReady()) {
        SDL_Log("launcher capture: select a game source with the Ridavizovo model");
        // SDL allows cancelling only while no swapchain texture has been acquired on this command
        // buffer.
        SDL_CancelGPUCommandBuffer(cmd);
        return;
    }
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    // The target takes the swapchain's format, and the same value later tells the swizzle whether
    // red and blue need exchanging.
    info.format = st->m_eSwapchainFormat;
    info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
    info.width = Uint32(w);
    info.height = Uint32(h);
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    // A window with a zero dimension gets no texture and so takes the failure path below.
    SDL_GPUTexture* texture = w > 0 && h > 0 ? SDL_CreateGPUTexture(st->m_pDevice, &info) : nullptr;
    SDL_GPUTransferBufferCreateInfo bufferInfo{};
    bufferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
    // Four bytes per pixel with no row padding: 1280 x 720 needs 3,686,400 bytes.
    bufferInfo.size = Uint32(w) * Uint32(h) * 4u;
    SDL_GPUTransferBuffer* buffer = texture ? SDL_CreateGPUTransferBuffer(st->m_pDevice, &bufferInfo) : nullptr;
    if (!texture || !buffer) {
        SDL_Log("launcher capture: %s", SDL_GetError());
        // The command buffer still has to be handed back to SDL, so it is submitted here although
        // the capture recorded nothing in it.
        SDL_SubmitGPUCommandBuffer(cmd);
        if (buffer)
            SDL_ReleaseGPUTransferBuffer(st->m_pDevice, buffer);
        if (texture)
            SDL_ReleaseGPUTexture(st->m_pDevice, texture);
        return;
    }
    if (st->m_bModelOnly)
        LauncherModelDraw(cmd, texture, w, h, 0.0f, true);
    else
        DrawInto(cmd, drawData, texture, w, h);
    if (SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd)) {
        SDL_GPUTextureRegion region{};
        region.texture = texture;
        region.w = Uint32(w);
        region.h = Uint32(h);
        region.d = 1;
        // Row pitch stays zero, which SDL reads as tightly packed rows, matching the buffer size
        // and the pixel loop.
        SDL_GPUTextureTransferInfo destination{};
        destination.transfer_buffer = buffer;
        SDL_DownloadFromGPUTexture(copy, &region, &destination);
        SDL_EndGPUCopyPass(copy);
    }
    if (SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd)) {
        // The download is finished only once the fence signals; mapping the buffer earlier could
        // read stale pixels.
        SDL_WaitForGPUFences(st->m_pDevice, true, &fence, 1);
        SDL_ReleaseGPUFence(st->m_pDevice, fence);
    }
    if (auto* pixels = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(st->m_pDevice, buffer, false))) {
        LauncherCaptureSwizzle(pixels, Uint32(w) * Uint32(h), st->m_eSwapchainFormat);
        if (!GpuWritePNG(st->m_pszCapturePath, pixels, Uint32(w), Uint32(h), st->m_bModelOnly))
            SDL_Log("launcher capture: cannot write %s", st->m_pszCapturePath);
        SDL_UnmapGPUTransferBuffer(st->m_pDevice, buffer);
    } else {
        SDL_Log("launcher capture: %s", SDL_GetError());
    }
    SDL_ReleaseGPUTransferBuffer(st->m_pDevice, buffer);
    SDL_ReleaseGPUTexture(st->m_pDevice, texture);
}
