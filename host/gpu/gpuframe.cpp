// The start and end of a GPU frame: movie frames, scaling the picture into the window, captures
// and present.
#include "host/gpu/gpudevice.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysmem.h"
#include "host/gpu/enhance.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

namespace {

// The latest movie frame (RGBA) and the texture it is shown from.
struct SMovieState {
    // Grows in GpuMovieFrame and never shrinks; m_lCapacity is its size in bytes. GpuMovieRelease
    // frees it.
    uint8_t* m_pPixels;
    size_t m_lCapacity;
    uint32_t m_lWidth;
    uint32_t m_lHeight;
    // Pending means copied pixels wait for the upload at the end of the frame. Active means
    // BlitPicture shows the movie texture instead of the picture, and it stays set across frames
    // until GpuMovieStop.
    bool m_bPending;
    bool m_bActive;
    SDL_GPUTexture* m_pTexture;
    // The size the texture was created with, 0 when there is none. It differs from m_lWidth and
    // m_lHeight when a movie of another size begins, which is what makes UploadMovieFrame create a
    // new texture.
    uint32_t m_lTextureWidth;
    uint32_t m_lTextureHeight;
};
SMovieState s_Movie;

// Uploads a pending movie frame in a copy pass of the frame; false when it is dropped.
bool UploadMovieFrame(SGpuSDL* gpu)
{
    SDL_GPUDevice* device = gpu->m_pDevice;
    SMovieState& m = s_Movie;
    // The texture is reused while the movie keeps its size, so a running movie creates one only on
    // its first frame.
    if (!m.m_pTexture || m.m_lTextureWidth != m.m_lWidth || m.m_lTextureHeight != m.m_lHeight) {
        if (m.m_pTexture)
            SDL_ReleaseGPUTexture(device, m.m_pTexture);
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_2D;
        info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
        info.width = m.m_lWidth;
        info.height = m.m_lHeight;
        info.layer_count_or_depth = 1;
        info.num_levels = 1;
        m.m_pTexture = SDL_CreateGPUTexture(device, &info);
        // A failed creation leaves no texture and a size of 0, so the next frame tries again and
        // BlitPicture falls back to the picture.
        m.m_lTextureWidth = m.m_pTexture ? m.m_lWidth : 0;
        m.m_lTextureHeight = m.m_pTexture ? m.m_lHeight : 0;
        if (!m.m_pTexture)
            return false;
    }
    // The product fits 32 bits because GpuMovieFrame refuses sides above 16384: 16384 x 16384 x 4
    // is 2^30.
    const uint32_t bytes = m.m_lWidth * m.m_lHeight * 4;
    SDL_GPUTransferBufferCreateInfo tinfo{};
    tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    tinfo.size = bytes;
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &tinfo);
    if (!transfer)
        return false;
    void* mapped = SDL_MapGPUTransferBuffer(device, transfer, false);
    if (!mapped) {
        SDL_ReleaseGPUTransferBuffer(device, transfer);
        return false;
    }
    SDL_memcpy(mapped, m.m_pPixels, bytes);
    SDL_UnmapGPUTransferBuffer(device, transfer);
    // The copy is recorded in the frame's own command buffer before the blits, so they sample the
    // new pixels. It must not be recorded inside another pass.
    SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(gpu->m_pFrame);
    SDL_GPUTextureTransferInfo source{};
    source.transfer_buffer = transfer;
    SDL_GPUTextureRegion region{};
    region.texture = m.m_pTexture;
    region.w = m.m_lWidth;
    region.h = m.m_lHeight;
    region.d = 1;
    SDL_UploadToGPUTexture(copy, &source, &region, false);
    SDL_EndGPUCopyPass(copy);
    // Released before the submit: SDL keeps the buffer alive until the recorded upload has
    // finished with it.
    SDL_ReleaseGPUTransferBuffer(device, transfer);
    return true;
}

// Milliseconds of the performance counter since `start`.
float MillisecondsSince(uint64_t start)
{
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    return frequency ? float(double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(frequency)) : 0.0f;
}

}  // namespace

// Copies the pixels, so the caller may reuse its buffer at once. Of several calls within one frame
// only the last is shown. The returned pointer is the internal buffer, which a later, larger frame
// may move and GpuMovieRelease frees.
const void* GpuMovieFrame(const void* pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return pixels;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (width > 16384 || height > 16384)
        return nullptr;
    if (bytes > s_Movie.m_lCapacity) {
        void* grown = SDL_realloc(s_Movie.m_pPixels, bytes);
        // The failed realloc leaves the old buffer intact, but its older pixels must not be
        // uploaded as if they were this frame.
        if (!grown) {
            s_Movie.m_bPending = false;
            return nullptr;
        }
        s_Movie.m_pPixels = static_cast<uint8_t*>(grown);
        s_Movie.m_lCapacity = bytes;
    }
    SDL_memcpy(s_Movie.m_pPixels, pixels, bytes);
    s_Movie.m_lWidth = uint32_t(width);
    s_Movie.m_lHeight = uint32_t(height);
    s_Movie.m_bPending = true;
    return s_Movie.m_pPixels;
}

// Presents go back to the picture. The texture and the buffer are kept, so a following movie of
// the same size needs no new ones.
void GpuMovieStop()
{
    s_Movie.m_bActive = false;
    s_Movie.m_bPending = false;
}

// The pixels are freed even without a device. The state is reset to empty, so a later
// GpuMovieFrame starts afresh.
void GpuMovieRelease(SDL_GPUDevice* device)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (s_Movie.m_pTexture && device)
        SDL_ReleaseGPUTexture(device, s_Movie.m_pTexture);
    SDL_free(s_Movie.m_pPixels);
    s_Movie = SMovieState{};
}

// Leaves m_pFrame null without a device or when no command buffer can be had; GpuEndFrame then
// does nothing and the frame is not counted.
SDL_GPUCommandBuffer* GpuBeginFrame(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    gpu->m_pFrame = gpu->m_pDevice ? SDL_AcquireGPUCommandBuffer(gpu->m_pDevice) : nullptr;
    return gpu->m_pFrame;
}

// Only records the blit; GpuEndFrame submits it. It serves both the swapchain and the overlay
// capture texture.
void BlitPicture(SGpuSDL* gpu, SDL_GPUTexture* destination, uint32_t width, uint32_t height)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!gpu->m_pFrame || !destination)
        return;
    // Both tests are needed: when a new texture could not be created, the movie can still be
    // active with none to show.
    const bool movie = s_Movie.m_bActive && s_Movie.m_pTexture;
    const SGpuViewSDL& v = GpuView();
    SDL_GPUBlitInfo blit{};
    if (movie) {
        blit.source.texture = s_Movie.m_pTexture;
        blit.source.w = s_Movie.m_lTextureWidth;
        blit.source.h = s_Movie.m_lTextureHeight;
    } else {
        blit.source.texture = gpu->m_pPicture;
        blit.source.w = v.m_lPictureWidth;
        blit.source.h = v.m_lPictureHeight;
    }
    int rect[4];
    // A movie is shown at 4:3 whatever its pixel size: in a 1920 x 1080 window it covers 1440 x
    // 1080, with 240 pixels of black on either side.
    GpuFitRect(movie ? 4.0f / 3.0f : v.m_fAspect, width, height, rect);
    blit.destination.texture = destination;
    blit.destination.x = uint32_t(rect[0]);
    blit.destination.y = uint32_t(rect[1]);
    blit.destination.w = uint32_t(rect[2]);
    blit.destination.h = uint32_t(rect[3]);
    // The clear covers the whole destination, which paints the bars outside the rectangle black.
    blit.load_op = SDL_GPU_LOADOP_CLEAR;
    blit.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    blit.filter = Settings()->m_eScaleFilter == 1 ? SDL_GPU_FILTER_NEAREST : SDL_GPU_FILTER_LINEAR;
    SDL_BlitGPUTexture(gpu->m_pFrame, &blit);
}

// Closes the frame begun by GpuBeginFrame. The order matters: the movie upload and the brightness
// curve come before any blit that reads their result, and the command buffer is submitted exactly
// once, by Capture or directly.
void GpuEndFrame(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SDL_GPUCommandBuffer* cmd = gpu->m_pFrame;
    if (!cmd)
        return;
    // 1. The movie frame.
    if (s_Movie.m_bPending && gpu->m_pDevice) {
        // A dropped upload does not end the movie: the previous texture stays on screen if it
        // still exists. The dropped frame is not tried again, since pending is cleared either way.
        if (UploadMovieFrame(gpu))
            s_Movie.m_bActive = true;
    }
    s_Movie.m_bPending = false;
    // 2. The brightness curve.
    EnhanceFinishFrame(gpu);
    // 3. Whether this frame is captured, and with the overlay.
    const bool capture = GpuCaptureDue(gpu);
    SDL_GPUTexture* overlay = nullptr;
    uint32_t windowW = 0, windowH = 0;
    // To capture the overlay, picture and overlay are first drawn into a texture of the window's
    // size, which then feeds both the swapchain and the capture.
    if (capture && GpuCaptureOverlay() && gpu->m_bHasSwapchain) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(gpu->m_pWindow, &w, &h);
        if (w > 0 && h > 0) {
            windowW = uint32_t(w);
            windowH = uint32_t(h);
            overlay = GpuOverlayCaptureTexture(gpu, windowW, windowH);
            if (overlay) {
                BlitPicture(gpu, overlay, windowW, windowH);
                DebugUiRender(cmd, overlay);
            }
        }
    }
    // 4. Present.
    SDL_GPUTexture* swapchain = nullptr;
    uint32_t sw = 0, sh = 0;
    if (gpu->m_bHasSwapchain && gpu->m_pWindow) {
        const SDL_WindowFlags flags = SDL_GetWindowFlags(gpu->m_pWindow);
        // A window that cannot be seen is not waited for. The frame is still submitted, and still
        // captured when due.
        if (!(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_OCCLUDED))) {
            const uint64_t start = SDL_GetPerformanceCounter();
            // The call can also succeed without giving a texture, so the code below tests the
            // pointer and not this result.
            if (!SDL_WaitAndAcquireGPUSwapchainTexture(cmd, gpu->m_pWindow, &swapchain, &sw, &sh))
                swapchain = nullptr;
            DebugStatsAddSwapchainWait(MillisecondsSince(start));
        }
    }
    if (swapchain) {
        if (overlay) {
            SDL_GPUBlitInfo blit{};
            blit.source.texture = overlay;
            blit.source.w = windowW;
            blit.source.h = windowH;
            blit.destination.texture = swapchain;
            // The window may have been resized since its size was read, so only the common area is
            // copied, pixel for pixel: with an overlay 1280 wide and a swapchain 1200 wide, 1200
            // columns. Setting the source to the same size keeps the blit from scaling.
            blit.destination.w = SDL_min(windowW, sw);
            blit.destination.h = SDL_min(windowH, sh);
            blit.source.w = blit.destination.w;
            blit.source.h = blit.destination.h;
            blit.load_op = SDL_GPU_LOADOP_DONT_CARE;
            blit.filter = SDL_GPU_FILTER_NEAREST;
            SDL_BlitGPUTexture(cmd, &blit);
        } else {
            BlitPicture(gpu, swapchain, sw, sh);
        }
    }
    // 5. Finish: capture (which submits) or submit.
    if (overlay) {
        const bool bgra = gpu->m_eSwapchainFormat == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM ||
                          gpu->m_eSwapchainFormat == SDL_GPU_TEXTUREFORMAT_B8G8R8A8_UNORM_SRGB;
        Capture(gpu, overlay, windowW, windowH, bgra);
    } else {
        // Drawn after the picture so that it lies on top. The overlay path has already drawn it
        // into its texture and must not draw it twice.
        DebugUiRender(cmd, swapchain);
        if (capture) {
            const SGpuViewSDL& v = GpuView();
            // The picture itself is read here, so this capture has neither the debug overlay nor
            // the letterbox bars.
            Capture(gpu, gpu->m_pPicture, v.m_lPictureWidth, v.m_lPictureHeight, false);
        } else {
            SDL_SubmitGPUCommandBuffer(cmd);
        }
    }
    // 6. The capture burst counts down; the frame is over.
    if (g_lCaptureBurst > 0)
        --g_lCaptureBurst;
    gpu->m_pFrame = nullptr;
    // Raised only after Capture, so a capture's number counts the frames that ended before it.
    ++gpu->m_lFrameCounter;
    if (gpu->m_bObjectStepFrame) {
        ++gpu->m_lObjectStepFrames;
        if (EnvSwitchOn("KELVANE_TRACE_LOAD_STEPS"))
            SDL_Log("captures: %u frames of the load's steps through the objects, not numbered",
                    gpu->m_lObjectStepFrames);
    }
}
