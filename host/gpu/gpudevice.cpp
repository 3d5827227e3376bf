// The SDL GPU device, the game window and the render targets.
#include "host/gpu/gpudevice.h"

#include "engine/foundation/sysmem.h"
#include "host/frametiming.h"
#include "host/gpu/gpuicon.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/settings.h"
#include "host/videostart.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <initializer_list>

// Sets up and tears down what the renderer draws with. GpuOpen starts video, takes over a device
// and window handed in earlier or makes its own, applies the display settings, and only then sizes
// the picture targets, because the view depends on the window's final pixel size. Failing to get a
// swapchain is not fatal: rendering goes on offscreen. GpuClose frees everything in the order the
// device needs and also cleans up after a half-finished open. The reflection targets are made when
// first asked for.
SGpuSDL s_Gpu;

namespace {

// Holds what GpuAdoptWindow handed over until the next GpuOpen takes it. GpuOpen clears these
// again, so a later open makes its own device and window.
SDL_GPUDevice* s_pAdoptedDevice = nullptr;
SDL_Window* s_pAdoptedWindow = nullptr;
bool s_bAdopted = false;
// Set while GpuOpen's start of the video subsystem is still to be undone, so that it is quit once
// and not by a close without an open.
bool s_bVideoStarted = false;

// Makes a 2D texture with one level and one sample; null when the device refuses, which the
// callers must check.
SDL_GPUTexture* CreateTarget(SDL_GPUDevice* device, SDL_GPUTextureFormat format, SDL_GPUTextureUsageFlags usage,
                             uint32_t width, uint32_t height)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = format;
    info.usage = usage;
    info.width = width;
    info.height = height;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    return SDL_CreateGPUTexture(device, &info);
}

// The colour targets are both drawn into and read as textures by later passes.
constexpr SDL_GPUTextureUsageFlags kColorUsage = SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_COLOR_TARGET;

// The depth format: the first sampleable one of the three, else the first usable, else 16-bit.
void ChooseDepthFormat(SGpuSDL* gpu)
{
    const SDL_GPUTextureFormat formats[3] = {SDL_GPU_TEXTUREFORMAT_D24_UNORM_S8_UINT,
                                             SDL_GPU_TEXTUREFORMAT_D32_FLOAT_S8_UINT, SDL_GPU_TEXTUREFORMAT_D32_FLOAT};
    // The 16-bit format is set before the search, so it stands if neither loop finds anything; it
    // has no stencil and is not marked sampleable.
    gpu->m_eDepthFormat = SDL_GPU_TEXTUREFORMAT_D16_UNORM;
    gpu->m_bDepthSampleable = false;
    bool found = false;
    for (SDL_GPUTextureFormat f : formats) {
        // Both uses are asked for together, since a format may work as a depth target and yet not
        // be readable in a shader.
        if (SDL_GPUTextureSupportsFormat(gpu->m_pDevice, f, SDL_GPU_TEXTURETYPE_2D,
                                         SDL_GPU_TEXTUREUSAGE_SAMPLER | SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET)) {
            gpu->m_eDepthFormat = f;
            gpu->m_bDepthSampleable = true;
            found = true;
            break;
        }
    }
    // Runs only when no format can be sampled. m_bDepthSampleable then stays false, which leaves
    // the sampler usage off the depth target and turns ambient occlusion off.
    for (int i = 0; !found && i < 3; ++i) {
        if (SDL_GPUTextureSupportsFormat(gpu->m_pDevice, formats[i], SDL_GPU_TEXTURETYPE_2D,
                                         SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET)) {
            gpu->m_eDepthFormat = formats[i];
            found = true;
        }
    }
    // Derived from the format finally chosen, because the 32-bit float and 16-bit fallbacks carry
    // no stencil.
    gpu->m_bDepthHasStencil = gpu->m_eDepthFormat == SDL_GPU_TEXTUREFORMAT_D24_UNORM_S8_UINT ||
                              gpu->m_eDepthFormat == SDL_GPU_TEXTUREFORMAT_D32_FLOAT_S8_UINT;
}

// Clears the three colour targets to opaque black in a command buffer of their own.
void ClearColourTargets(SGpuSDL* gpu)
{
    SDL_GPUCommandBuffer* cmd = SDL_AcquireGPUCommandBuffer(gpu->m_pDevice);
    // Without a command buffer the clear is skipped and the open still goes on.
    if (!cmd)
        return;
    for (SDL_GPUTexture* t : {gpu->m_pPicture, gpu->m_pShadowTarget, gpu->m_pFrameCopy}) {
        // New textures have undefined contents. The clear is the load operation of an otherwise
        // empty pass, and storing keeps its result.
        SDL_GPUColorTargetInfo target{};
        target.texture = t;
        target.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
        target.load_op = SDL_GPU_LOADOP_CLEAR;
        target.store_op = SDL_GPU_STOREOP_STORE;
        if (SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(cmd, &target, 1, nullptr))
            SDL_EndGPURenderPass(pass);
    }
    SDL_SubmitGPUCommandBuffer(cmd);
}

}  // namespace

// Offers SPIR-V and MSL shaders, so SDL can choose a Vulkan or Metal driver by itself. Debug mode
// is off; null on failure.
SDL_GPUDevice* GpuCreateDevice()
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    return SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV | SDL_GPU_SHADERFORMAT_MSL, false, nullptr);
}

// Turns the configured size in pixels into window units and shrinks it to fit the display, keeping
// its shape where that leaves a usable window. Each side of the result is at least 1.
void DesktopWindowSizeFor(int configuredWidth, int configuredHeight, float density, int boundsWidth,
                          int boundsHeight, int* width, int* height)
{
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(density > 0.0f))
        density = 1.0f;
    // At a density of 2, a configured 1920 x 1080 becomes a window of 960 x 540 units with the
    // same number of pixels.
    double w = double(configuredWidth) / density;
    double h = double(configuredHeight) / density;
    // Keeps 16 units of width and 32 of height free: a display area of 1920 x 1080 allows 1904 x
    // 1048. Tiny areas give 1, so the bound stays positive.
    const double bw = boundsWidth >= 18 ? boundsWidth - 16 : 1;
    const double bh = boundsHeight >= 34 ? boundsHeight - 32 : 1;
    double f = 1.0;
    // The smaller of the two ratios wins, so both sides fit: 2560 x 1440 within 1904 x 1048 gives
    // ratios of about 0.744 and 0.728, and a window of about 1863 x 1048.
    if (w > bw && w > 0.0)
        f = SDL_min(f, bw / w);
    if (h > bh && h > 0.0)
        f = SDL_min(f, bh / h);
    // A shape far from the display's (a width of 99999) would shrink the other side to a strip:
    // then each side is bounded on its own.
    if (f < 1.0 && (w * f < 320.0 || h * f < 240.0)) {
        // For 99999 x 1080 within 1904 x 1048 the factor is about 0.019, which would leave a
        // height near 21; bounding each side gives 1904 x 1048. The factor returns to 1 so that
        // the sides are not scaled again.
        w = SDL_min(w, bw);
        h = SDL_min(h, bh);
        f = 1.0;
    }
    w *= f;
    h *= f;
    *width = w < 2.0 ? 1 : int(w);
    *height = h < 2.0 ? 1 : int(h);
}

void DesktopWindowSize(SDL_DisplayID display, int* width, int* height)
{
    const SSettingsSDL* s = Settings();
    float density = 1.0f;
    if (const SDL_DisplayMode* mode = SDL_GetDesktopDisplayMode(display))
        density = mode->pixel_density;
    SDL_Rect bounds{};
    // The usable area leaves out space the desktop reserves, such as a taskbar; the full display
    // is the second choice.
    if (!SDL_GetDisplayUsableBounds(display, &bounds) && !SDL_GetDisplayBounds(display, &bounds))
        bounds = SDL_Rect{0, 0, 0, 0};
    DesktopWindowSizeFor(s->m_lWindowWidth, s->m_lWindowHeight, density, bounds.w, bounds.h, width, height);
}

SDL_Window* GpuCreateWindow()
{
    const SDL_DisplayID display = SDL_GetPrimaryDisplay();
    int w = 1, h = 1;
    DesktopWindowSize(display, &w, &h);
    const char* title = SDL_GetAppMetadataProperty(SDL_PROP_APP_METADATA_NAME_STRING);
    SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetStringProperty(props, SDL_PROP_WINDOW_CREATE_TITLE_STRING, title ? title : "");
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_WIDTH_NUMBER, w);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_HEIGHT_NUMBER, h);
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_X_NUMBER, SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_SetNumberProperty(props, SDL_PROP_WINDOW_CREATE_Y_NUMBER, SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_RESIZABLE_BOOLEAN, true);
    // With high pixel density, window units and pixels can differ, which is why the configured
    // size was divided by the density.
    SDL_SetBooleanProperty(props, SDL_PROP_WINDOW_CREATE_HIGH_PIXEL_DENSITY_BOOLEAN, true);
    SDL_Window* window = SDL_CreateWindowWithProperties(props);
    SDL_DestroyProperties(props);
    if (!window)
        return nullptr;
    // A plain window already has its size and place. For fullscreen, null is passed as the device
    // because the window has not been claimed yet; GpuOpen calls again with the device to set the
    // present mode.
    if (Settings()->m_eWindowMode != 0)
        GpuApplyDisplaySettings(nullptr, window);
    const char* base = SDL_GetBasePath();
    // Inside a macOS application bundle the system takes the icon from the bundle, so none is set
    // here.
    if (!base || !SDL_strstr(base, ".app/Contents/Resources/"))
        GpuSetWindowIcon(window);
    return window;
}

// Can be called again whenever settings change. The window part works without a device; the
// present mode needs a device that has claimed the window.
void GpuApplyDisplaySettings(SDL_GPUDevice* device, SDL_Window* window)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!window)
        return;
    const SSettingsSDL* s = Settings();
    if (s->m_eWindowMode == 1) {
        // A null mode means borderless fullscreen at the desktop's own resolution.
        SDL_SetWindowFullscreenMode(window, nullptr);
        SDL_SetWindowFullscreen(window, true);
    } else if (s->m_eWindowMode == 2) {
        SDL_DisplayMode mode{};
        SDL_DisplayID display = SDL_GetDisplayForWindow(window);
        // A configured width of zero, or no close match on this display, falls back to the desktop
        // mode.
        if (s->m_lFullscreenWidth > 0 &&
            SDL_GetClosestFullscreenDisplayMode(display, s->m_lFullscreenWidth, s->m_lFullscreenHeight,
                                                s->m_fFullscreenRefresh, true, &mode))
            SDL_SetWindowFullscreenMode(window, &mode);
        else
            SDL_SetWindowFullscreenMode(window, SDL_GetDesktopDisplayMode(display));
        SDL_SetWindowFullscreen(window, true);
    } else {
        // Read before leaving fullscreen, since the flag may be gone afterwards. It makes the
        // window get its size and centre again even if the reported size already matches.
        const bool wasFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, false);
        SDL_DisplayID display = SDL_GetDisplayForWindow(window);
        if (!display)
            display = SDL_GetPrimaryDisplay();
        int w = 1, h = 1, cw = 0, ch = 0;
        DesktopWindowSize(display, &w, &h);
        SDL_GetWindowSize(window, &cw, &ch);
        // A window that was not fullscreen and has the right size is left alone, so changing
        // another setting does not move it back to the centre.
        if (wasFullscreen || cw != w || ch != h) {
            SDL_SetWindowSize(window, w, h);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
    }
    // Window changes may be asynchronous; waiting for them lets GpuOpen read the new pixel size
    // straight afterwards.
    SDL_SyncWindow(window);
    if (!device)
        return;
    SDL_GPUPresentMode present = SDL_GPU_PRESENTMODE_VSYNC;
    // Waiting for the display is dropped when the setting is off or the run is deterministic.
    // Mailbox is preferred because it does not tear, then immediate; with neither, vsync stays, as
    // SDL supports it everywhere.
    if (!(s->m_bVsync && !DeterministicSDL())) {
        if (SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_MAILBOX))
            present = SDL_GPU_PRESENTMODE_MAILBOX;
        else if (SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_IMMEDIATE))
            present = SDL_GPU_PRESENTMODE_IMMEDIATE;
    }
    SDL_SetGPUSwapchainParameters(device, window, SDL_GPU_SWAPCHAINCOMPOSITION_SDR, present);
}

// Tests the same two modes that GpuApplyDisplaySettings tries, so the answer matches what it can
// do; false if either pointer is null.
bool GpuCanDisableVSync(SDL_GPUDevice* device, SDL_Window* window)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    return device && window &&
           (SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_MAILBOX) ||
            SDL_WindowSupportsGPUPresentMode(device, window, SDL_GPU_PRESENTMODE_IMMEDIATE));
}

// Call it before GpuOpen, with a window that the device has already claimed, because GpuOpen does
// not claim it. Both then belong to the SGpuSDL, and GpuClose destroys them. A null window means
// offscreen rendering; a null device withdraws the hand-over.
void GpuAdoptWindow(SDL_GPUDevice* device, SDL_Window* window)
{
    s_pAdoptedDevice = device;
    s_pAdoptedWindow = window;
    s_bAdopted = device != nullptr;
}

// Overwrites the record without freeing anything, so one that is already open must go through
// GpuClose first. True does not promise a swapchain: check m_bHasSwapchain.
bool GpuOpen(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    *gpu = SGpuSDL{};
    GpuPinDriverLibraries();
    if (!VideoStart()) {
        SDL_Log("SDL video: %s", SDL_GetError());
        return false;
    }
    s_bVideoStarted = true;
    if (s_bAdopted) {
        gpu->m_pDevice = s_pAdoptedDevice;
        gpu->m_pWindow = s_pAdoptedWindow;
        gpu->m_bHasSwapchain = gpu->m_pWindow != nullptr;
        s_bAdopted = false;
        s_pAdoptedDevice = nullptr;
        s_pAdoptedWindow = nullptr;
        if (gpu->m_pWindow) {
            GpuApplyDisplaySettings(gpu->m_pDevice, gpu->m_pWindow);
            gpu->m_eSwapchainFormat = SDL_GetGPUSwapchainTextureFormat(gpu->m_pDevice, gpu->m_pWindow);
        } else {
            SDL_Log("no swapchain, rendering offscreen only: %s", SDL_GetError());
        }
    } else {
        gpu->m_pDevice = GpuCreateDevice();
        if (!gpu->m_pDevice) {
            SDL_Log("SDL_CreateGPUDevice: %s", SDL_GetError());
            // This path quits video itself, so the flag is dropped to keep a later GpuClose from
            // quitting it a second time.
            s_bVideoStarted = false;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        gpu->m_pWindow = GpuCreateWindow();
        // If the claim fails the window is kept but has no swapchain; GpuClose still destroys it.
        gpu->m_bHasSwapchain = gpu->m_pWindow && SDL_ClaimWindowForGPUDevice(gpu->m_pDevice, gpu->m_pWindow);
        if (gpu->m_bHasSwapchain) {
            GpuApplyDisplaySettings(gpu->m_pDevice, gpu->m_pWindow);
            gpu->m_eSwapchainFormat = SDL_GetGPUSwapchainTextureFormat(gpu->m_pDevice, gpu->m_pWindow);
        } else {
            SDL_Log("no swapchain, rendering offscreen only: %s", SDL_GetError());
        }
    }
    gpu->m_eColorFormat = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    ChooseDepthFormat(gpu);

    int w = 0, h = 0;
    // Without a window the view is computed from a size of 0 x 0 and the settings.
    if (gpu->m_pWindow)
        SDL_GetWindowSizeInPixels(gpu->m_pWindow, &w, &h);
    const SSettingsSDL* s = Settings();
    GpuViewCompute(w, h, s->m_lWindowWidth, s->m_lWindowHeight, s->m_lResolutionScale);
    const SGpuViewSDL& v = GpuView();
    const uint32_t pw = v.m_lPictureWidth;
    const uint32_t ph = v.m_lPictureHeight;
    gpu->m_pPicture = CreateTarget(gpu->m_pDevice, gpu->m_eColorFormat, kColorUsage, pw, ph);
    gpu->m_pShadowTarget = CreateTarget(gpu->m_pDevice, gpu->m_eColorFormat, kColorUsage, pw, ph);
    gpu->m_pFrameCopy = CreateTarget(gpu->m_pDevice, gpu->m_eColorFormat, kColorUsage, pw, ph);
    SDL_GPUTextureUsageFlags depthUsage = SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET;
    // The sampler usage may be requested only for a format that was found to support it.
    if (gpu->m_bDepthSampleable)
        depthUsage |= SDL_GPU_TEXTUREUSAGE_SAMPLER;
    gpu->m_pDepth = CreateTarget(gpu->m_pDevice, gpu->m_eDepthFormat, depthUsage, pw, ph);
    if (!gpu->m_pPicture || !gpu->m_pShadowTarget || !gpu->m_pFrameCopy || !gpu->m_pDepth) {
        // Logged before GpuClose, whose own SDL calls could replace the error text. The close
        // skips the targets that were not made.
        SDL_Log("render targets: %s", SDL_GetError());
        GpuClose(gpu);
        return false;
    }
    ClearColourTargets(gpu);
    GpuCaptureOpen(gpu);
    // The debug interface draws in the swapchain's format, so it is left out when there is no
    // swapchain.
    if (gpu->m_bHasSwapchain)
        DebugUiInitialize(gpu->m_pDevice, gpu->m_pWindow, gpu->m_eSwapchainFormat);
    SDL_Log("GPU driver %s, depth format %d, picture %u x %u%s", SDL_GetGPUDeviceDriver(gpu->m_pDevice),
            int(gpu->m_eDepthFormat), pw, ph, v.m_bWidescreen ? " (widescreen)" : "");
    return true;
}

void GpuClose(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // With no device there are no GPU objects, and the capture folder name is the only thing to
    // free.
    if (!gpu->m_pDevice) {
        SDL_free(gpu->m_pCaptureDir);
        *gpu = SGpuSDL{};
        return;
    }
    SDL_GPUDevice* device = gpu->m_pDevice;
    // The GPU may still be using these objects, so it has to finish before they are released.
    // Everything made from the device goes before the device itself.
    SDL_WaitForGPUIdle(device);
    DebugUiShutdown();
    GpuMovieRelease(device);
    for (SDL_GPUTexture* t : {gpu->m_pPicture, gpu->m_pShadowTarget, gpu->m_pFrameCopy, gpu->m_pReflect,
                              gpu->m_pReflectDepth, gpu->m_pDepth}) {
        if (t)
            SDL_ReleaseGPUTexture(device, t);
    }
    GpuOverlayCaptureRelease(gpu);
    if (gpu->m_pWindow) {
        // The swapchain ties the window to the device, so the claim is given up while both still
        // exist.
        if (gpu->m_bHasSwapchain)
            SDL_ReleaseWindowFromGPUDevice(device, gpu->m_pWindow);
        SDL_DestroyWindow(gpu->m_pWindow);
    }
    SDL_DestroyGPUDevice(device);
    SDL_free(gpu->m_pCaptureDir);
    *gpu = SGpuSDL{};
    if (s_bVideoStarted) {
        s_bVideoStarted = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Made on the first request at the current picture size and kept until GpuClose. It is not among
// the targets cleared at open, so its contents are undefined until something draws to it. Null if
// creation failed; the next call tries again.
SDL_GPUTexture* GpuReflectTarget(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!gpu->m_pReflect && gpu->m_pDevice) {
        const SGpuViewSDL& v = GpuView();
        gpu->m_pReflect = CreateTarget(gpu->m_pDevice, gpu->m_eColorFormat, kColorUsage, v.m_lPictureWidth,
                                       v.m_lPictureHeight);
    }
    return gpu->m_pReflect;
}

// Shares the main depth format and the picture size, so it can be paired with the reflection
// colour target and with pipelines built for that format. It has no sampler usage and cannot be
// read in a shader, even when the main depth target can.
SDL_GPUTexture* GpuReflectDepthTarget(SGpuSDL* gpu)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!gpu->m_pReflectDepth && gpu->m_pDevice) {
        const SGpuViewSDL& v = GpuView();
        gpu->m_pReflectDepth = CreateTarget(gpu->m_pDevice, gpu->m_eDepthFormat,
                                            SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET, v.m_lPictureWidth,
                                            v.m_lPictureHeight);
    }
    return gpu->m_pReflectDepth;
}
