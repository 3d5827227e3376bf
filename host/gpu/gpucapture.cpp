// Captures of presented frames as PNG files (KELVANE_CAPTURE_*), and bursts the test driver asks
// for through g_lCaptureBurst.
#include "host/gpu/gpudevice.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysmem.h"
#include "host/launcher/devtools/debugoverlay.h"

#include <SDL3/SDL.h>

#include <cstdlib>

namespace {

// Decides which frames are captured, reads them back from the GPU and names the files.
// GpuCaptureOpen reads the settings once, GpuCaptureDue is the test for each frame, and Capture
// then finishes the frame's command buffer itself, waits for the GPU and writes the PNG. The
// numbering leaves out object step frames, so the schedule and the file names follow the same
// count. The overlay texture is kept between captures and replaced only when the size changes; it
// must be released while its device still exists.
SDL_GPUTexture* s_pOverlayTexture = nullptr;
uint32_t s_lOverlayWidth = 0;
uint32_t s_lOverlayHeight = 0;

// A decimal setting; unset or empty takes the default.
uint32_t CaptureNumber(const char* name, uint32_t fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    // Text that does not start with a number reads as 0, which for the interval means no regular
    // captures and for the ring means no ring.
    return uint32_t(SDL_strtoul(text, nullptr, 10));
}

}  // namespace

void GpuCaptureOpen(SGpuSDL* gpu)
{
    // The old folder name is freed first, so a repeated call does not leak it, and the null left
    // behind keeps captures off if the function returns early.
    SDL_free(gpu->m_pCaptureDir);
    gpu->m_pCaptureDir = nullptr;
    gpu->m_lCaptureEvery = CaptureNumber("KELVANE_CAPTURE_EVERY", 30);
    gpu->m_lCaptureLimit = CaptureNumber("KELVANE_CAPTURE_LIMIT", 20);
    gpu->m_lCaptureRing = CaptureNumber("KELVANE_CAPTURE_RING", 0);
    gpu->m_lCaptureWritten = 0;
    const char* dir = std::getenv("KELVANE_CAPTURE_DIR");
    if (!dir || !*dir)
        return;
    // A folder that cannot be made is said once, with its path; then nothing is captured (rather
    // than a failed write a frame).
    if (!SDL_CreateDirectory(dir)) {
        SDL_Log("captures: cannot make the folder %s (%s); no frames are captured", dir, SDL_GetError());
        return;
    }
    gpu->m_pCaptureDir = SDL_strdup(dir);
}

uint32_t GpuCaptureNumber(const SGpuSDL* gpu)
{
    // With 100 frames counted, 40 of them object steps, the number is 60.
    return gpu->m_lFrameCounter - gpu->m_lObjectStepFrames;
}

bool GpuCaptureDue(const SGpuSDL* gpu)
{
    if (!gpu->m_pCaptureDir || gpu->m_bObjectStepFrame)
        return false;
    // A burst skips the interval and the limit, but still needs a capture folder and still leaves
    // out object step frames.
    if (g_lCaptureBurst > 0)
        return true;
    // With an interval of 30 and a limit of 20, frames 0, 30, 60 and so on up to 570 are taken if
    // no burst adds to the count. A ring reuses its file names, so it needs no limit. The test for
    // zero comes first because the interval is a divisor.
    return gpu->m_lCaptureEvery != 0 && GpuCaptureNumber(gpu) % gpu->m_lCaptureEvery == 0 &&
           (gpu->m_lCaptureRing != 0 || gpu->m_lCaptureWritten < gpu->m_lCaptureLimit);
}

bool GpuCaptureOverlay()
{
    const char* text = EnvSwitchValue("KELVANE_CAPTURE_OVERLAY");
    // Only the exact text "0" turns it off; "00" or "no" counts as on.
    return text && *text && SDL_strcmp(text, "0") != 0;
}

// count is in pixels of four bytes. A frame that is more than half near-white gets a flash name
// with its full number, which keeps it from being overwritten when the ring comes round.
void GpuCaptureName(const SGpuSDL* gpu, const uint8_t* pixels, uint32_t count, char* out, size_t size)
{
    uint32_t white = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = pixels + size_t(i) * 4;
        if (p[0] > 240 && p[1] > 240 && p[2] > 240)
            ++white;
    }
    const char* dir = gpu->m_pCaptureDir ? gpu->m_pCaptureDir : ".";
    const uint32_t number = GpuCaptureNumber(gpu);
    if (white > count / 2 && count > 0)
        SDL_snprintf(out, size, "%s/flash%05u.png", dir, number);
    else if (gpu->m_lCaptureRing != 0)
        SDL_snprintf(out, size, "%s/ring%05u.png", dir, number % gpu->m_lCaptureRing);
    else
        SDL_snprintf(out, size, "%s/frame%05u.png", dir, number);
}

// Submits gpu->m_pFrame on every path, so the caller must have ended its passes and must not
// record into or submit that command buffer afterwards. It blocks until the GPU has finished.
void Capture(SGpuSDL* gpu, SDL_GPUTexture* texture, uint32_t width, uint32_t height, bool bgra)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SDL_GPUDevice* device = gpu->m_pDevice;
    SDL_GPUCommandBuffer* cmd = gpu->m_pFrame;
    // Computed in 64 bits because the buffer size is a 32-bit field: 40000 x 40000 pixels need 6.4
    // billion bytes, which would wrap to a buffer that is too small.
    const uint64_t bytes = uint64_t(width) * height * 4;
    SDL_GPUTransferBuffer* transfer = nullptr;
    if (bytes > 0 && bytes <= 0xffffffffu) {
        SDL_GPUTransferBufferCreateInfo info{};
        info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD;
        info.size = uint32_t(bytes);
        transfer = SDL_CreateGPUTransferBuffer(device, &info);
    }
    if (!transfer) {
        // Without a buffer the capture is dropped, but the frame's own work must still be
        // submitted.
        SDL_SubmitGPUCommandBuffer(cmd);
        return;
    }
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(cmd);
    SDL_GPUTextureRegion region{};
    region.texture = texture;
    region.w = width;
    region.h = height;
    region.d = 1;
    // Row length and height stay zero, which means tightly packed rows; the pixel loops below rely
    // on that.
    SDL_GPUTextureTransferInfo destination{};
    destination.transfer_buffer = transfer;
    SDL_DownloadFromGPUTexture(copy, &region, &destination);
    SDL_EndGPUCopyPass(copy);
    // The download has only been recorded so far; the bytes are valid once the GPU has run it.
    // Without a fence, waiting for the idle device gives the same guarantee.
    if (SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(cmd)) {
        SDL_WaitForGPUFences(device, true, &fence, 1);
        SDL_ReleaseGPUFence(device, fence);
    } else {
        SDL_WaitForGPUIdle(device);
    }
    // Cycling is off because it could map a fresh buffer in place of the one just filled.
    uint8_t* pixels = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(device, transfer, false));
    if (!pixels) {
        SDL_ReleaseGPUTransferBuffer(device, transfer);
        return;
    }
    const uint32_t count = width * height;
    // Red and blue are swapped in place before the PNG is written, since the file takes red first.
    if (bgra) {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* p = pixels + size_t(i) * 4;
            const uint8_t r = p[2];
            p[2] = p[0];
            p[0] = r;
        }
    }
    char path[1024];
    GpuCaptureName(gpu, pixels, count, path, sizeof path);
    if (!GpuWritePNG(path, pixels, width, height, false))
        SDL_Log("captures: cannot write %s", path);
    SDL_UnmapGPUTransferBuffer(device, transfer);
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    // Counted even if the file could not be written, so the limit bounds the attempts.
    ++gpu->m_lCaptureWritten;
}

SDL_GPUTexture* GpuOverlayCaptureTexture(SGpuSDL* gpu, uint32_t width, uint32_t height)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (s_pOverlayTexture && (s_lOverlayWidth != width || s_lOverlayHeight != height))
        GpuOverlayCaptureRelease(gpu);
    if (!s_pOverlayTexture) {
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_2D;
        info.format = gpu->m_eSwapchainFormat;
        info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;
        info.width = width;
        info.height = height;
        info.layer_count_or_depth = 1;
        info.num_levels = 1;
        s_pOverlayTexture = SDL_CreateGPUTexture(gpu->m_pDevice, &info);
        // After a failure the size stays zero and the pointer null, so the next call tries again.
        s_lOverlayWidth = s_pOverlayTexture ? width : 0;
        s_lOverlayHeight = s_pOverlayTexture ? height : 0;
    }
    return s_pOverlayTexture;
}

void GpuOverlayCaptureRelease(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // Without a device there is nothing to release through, and only the record of the texture is
    // cleared.
    if (s_pOverlayTexture && gpu->m_pDevice)
        SDL_ReleaseGPUTexture(gpu->m_pDevice, s_pOverlayTexture);
    s_pOverlayTexture = nullptr;
    s_lOverlayWidth = 0;
    s_lOverlayHeight = 0;
}
