/*
 * Opens a window with a GPU device for drawing tests, makes targets to draw into and copies their
 * pixels back to memory. GpuHarnessOpen fills an SGpuHarness that the other functions take, and
 * its ok flag must be checked before a target is made or read. GpuHarnessClose takes the same
 * struct in any state Open can leave it, including half built. Targets belong to the caller and
 * have to be released while the device is still open.
 */
#include "tests/support/gpuharness.h"

#include "host/gpu/gpudevice.h"

#include <cstdio>
#include <cstring>

namespace kvntest {

SGpuHarness GpuHarnessOpen(int width, int height)
{
    GpuPinDriverLibraries();
    SGpuHarness h;
    // The shared X server can turn a connection away for a moment while many test processes
    // open and close theirs at once; a few short retries ride that out.
    bool video = SDL_Init(SDL_INIT_VIDEO);
    // Up to five more tries 200 ms apart, so a display that stays away costs about one second
    // before the failure is reported.
    for (int attempt = 0; !video && attempt < 5; ++attempt) {
        SDL_Delay(200);
        video = SDL_Init(SDL_INIT_VIDEO);
    }
    if (!video) {
        // The text is copied at once because a later SDL call may replace SDL's error; a message
        // beyond the array's 256 bytes is cut.
        std::snprintf(h.error, sizeof h.error, "SDL_Init: %s", SDL_GetError());
        return h;
    }
    h.window = SDL_CreateWindow("kelvane test", width, height, 0);
    if (!h.window) {
        std::snprintf(h.error, sizeof h.error, "SDL_CreateWindow: %s", SDL_GetError());
        // The window or device made so far stays in h with ok false, so a failed open needs
        // GpuHarnessClose as well.
        return h;
    }
    h.device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, false, nullptr);
    if (!h.device) {
        std::snprintf(h.error, sizeof h.error, "SDL_CreateGPUDevice: %s", SDL_GetError());
        return h;
    }
    if (!SDL_ClaimWindowForGPUDevice(h.device, h.window)) {
        std::snprintf(h.error, sizeof h.error, "SDL_ClaimWindowForGPUDevice: %s", SDL_GetError());
        return h;
    }
    h.ok = true;
    return h;
}

void GpuHarnessClose(SGpuHarness& h)
{
    if (h.device) {
        // Teardown runs in reverse: the GPU finishes its work, the window is released while its
        // device still exists, then the device goes and the window last.
        SDL_WaitForGPUIdle(h.device);
        if (h.window)
            SDL_ReleaseWindowFromGPUDevice(h.device, h.window);
        SDL_DestroyGPUDevice(h.device);
    }
    if (h.window)
        SDL_DestroyWindow(h.window);
    h = SGpuHarness{};
    // SDL counts the starts of a subsystem, so each close should answer one open.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_GPUTexture* GpuHarnessTarget(SGpuHarness& h, int width, int height)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    // A plain UNORM format, not an sRGB one, so the bytes read back are the values drawn without a
    // gamma conversion.
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_COLOR_TARGET | SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = static_cast<Uint32>(width);
    info.height = static_cast<Uint32>(height);
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    return SDL_CreateGPUTexture(h.device, &info);
}

bool GpuHarnessReadback(SGpuHarness& h, SDL_GPUTexture* texture, int width, int height,
                        std::vector<uint8_t>* pixels)
{
    // Four bytes a pixel: a 100 x 100 target needs 40000.
    const Uint32 size = static_cast<Uint32>(width * height * 4);
    SDL_GPUTransferBufferCreateInfo tinfo{};
    tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
    tinfo.size = size;
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(h.device, &tinfo);
    if (!transfer)
        return false;
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(h.device);
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    SDL_GPUTextureRegion region{};
    region.texture = texture;
    region.w = static_cast<Uint32>(width);
    region.h = static_cast<Uint32>(height);
    region.d = 1;
    // The row length left at zero tells SDL the rows are tightly packed, which is what makes the
    // size above right.
    SDL_GPUTextureTransferInfo dst{};
    dst.transfer_buffer = transfer;
    SDL_DownloadFromGPUTexture(copy, &region, &dst);
    SDL_EndGPUCopyPass(copy);
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd);
    // The copy only runs on the GPU after submission; mapping the buffer before the fence signals
    // could read unfinished data.
    bool ok = fence && SDL_WaitForGPUFences(h.device, true, &fence, 1);
    if (fence)
        SDL_ReleaseGPUFence(h.device, fence);
    if (ok) {
        const void* mapped = SDL_MapGPUTransferBuffer(h.device, transfer, false);
        ok = mapped != nullptr;
        if (ok) {
            // The vector is replaced only on success; on a false return it keeps what it held.
            pixels->assign(static_cast<const uint8_t*>(mapped), static_cast<const uint8_t*>(mapped) + size);
            SDL_UnmapGPUTransferBuffer(h.device, transfer);
        }
    }
    SDL_ReleaseGPUTransferBuffer(h.device, transfer);
    return ok;
}

}  // namespace kvntest
