// The GPU context: the SDL GPU device, the game window, the render targets every frame draws
// into, the start and end of a GPU frame (movie frames, present, captures), and the picture
// geometry: the console's logical screen of 512 x 448 units, widened sideways on wide windows,
// and the picture in pixels the 3D scene is rendered at.
#pragma once

#include "host/gpu/gpuwindow.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SGpuSDL {
    SDL_Window* m_pWindow;
    SDL_GPUDevice* m_pDevice;
    SDL_GPUTexture* m_pPicture;          // the 3D scene, post processing, the source of presents
    SDL_GPUTexture* m_pShadowTarget;     // draws with target byte 1
    SDL_GPUTexture* m_pFrameCopy;        // water and mirrors
    SDL_GPUTexture* m_pReflect;          // created on first use
    SDL_GPUTexture* m_pReflectDepth;     // created on first use
    SDL_GPUTexture* m_pDepth;
    SDL_GPUTextureFormat m_eColorFormat;
    SDL_GPUTextureFormat m_eDepthFormat;
    SDL_GPUTextureFormat m_eSwapchainFormat;
    bool m_bDepthSampleable;
    bool m_bDepthHasStencil;
    SDL_GPUCommandBuffer* m_pFrame;      // null between frames
    bool m_bHasSwapchain;
    uint32_t m_lFrameCounter;            // ended frames
    // The loading screen's steps through a scene's objects (one frame per so many objects or
    // property records, g_bLoadObjectStep): how many have ended, and whether the frame under way
    // is one. Captures neither count nor take them, so a scene's captures keep their numbers
    // whatever number of objects it loads.
    uint32_t m_lObjectStepFrames;
    bool m_bObjectStepFrame;
    // Captures (KELVANE_CAPTURE_*, read at open).
    uint32_t m_lCaptureEvery;
    uint32_t m_lCaptureWritten;
    uint32_t m_lCaptureLimit;
    uint32_t m_lCaptureRing;
    char* m_pCaptureDir;                 // SDL_malloc'd, or null
};

// The picture geometry.
struct SGpuViewSDL {
    float m_fLeft;             // logical x of the picture's left edge (negative when widened)
    float m_fWidth;            // logical width: 384 x aspect (512 at 4:3)
    float m_fScaleX;           // picture pixels per logical unit
    float m_fScaleY;
    uint32_t m_lPictureWidth;
    uint32_t m_lPictureHeight;
    float m_fAspect;           // window width / height, 0.5..4
    bool m_bWidescreen;        // aspect above 1.45
};

// The one context, owned by the render object.
extern SGpuSDL s_Gpu;

// Device and window.
SDL_GPUDevice* GpuCreateDevice();
SDL_Window* GpuCreateWindow();
void DesktopWindowSize(SDL_DisplayID display, int* width, int* height);
// The window size in points for a configured size, a display density and the display's usable
// bounds (a bound below 1 counts as unavailable): the pure part of DesktopWindowSize.
void DesktopWindowSizeFor(int configuredWidth, int configuredHeight, float density, int boundsWidth,
                          int boundsHeight, int* width, int* height);
void GpuApplyDisplaySettings(SDL_GPUDevice* device, SDL_Window* window);
bool GpuCanDisableVSync(SDL_GPUDevice* device, SDL_Window* window);
// An existing device and window (window may be null) for the next GpuOpen.
void GpuAdoptWindow(SDL_GPUDevice* device, SDL_Window* window);
bool GpuOpen(SGpuSDL* gpu);
void GpuClose(SGpuSDL* gpu);
SDL_GPUTexture* GpuReflectTarget(SGpuSDL* gpu);
SDL_GPUTexture* GpuReflectDepthTarget(SGpuSDL* gpu);

// Picture geometry.
const SGpuViewSDL& GpuView();
// Sets the geometry from a window of w x h pixels (below 1: not available) at a resolution
// scale; the configured window size stands in for an unavailable one.
void GpuViewCompute(int windowWidth, int windowHeight, int configuredWidth, int configuredHeight,
                    int resolutionScale);

// Frame.
SDL_GPUCommandBuffer* GpuBeginFrame(SGpuSDL* gpu);
void GpuEndFrame(SGpuSDL* gpu);
// A movie frame for the next present (copied); the pixels unchanged when an argument is 0, null
// when the copy cannot be made.
const void* GpuMovieFrame(const void* pixels, int width, int height);
void GpuMovieStop();
// Scales the picture (or the movie frame) into a destination of that size, letterboxed.
void BlitPicture(SGpuSDL* gpu, SDL_GPUTexture* destination, uint32_t width, uint32_t height);
// The centred destination rectangle of a source of `aspect` in a width x height target.
void GpuFitRect(float aspect, uint32_t width, uint32_t height, int rect[4]);

// Coordinates.
void GpuPictureRect(float windowWidth, float windowHeight, int rect[4]);
void GpuScreenToClip(float matrix[16], float offsetX, float offsetY);
void GpuWidenScreenEdges(float* x0, float* x1);
void GpuScissorRect(float x0, float y0, float x1, float y1, bool widen, int rect[4]);
float PortHudEdgeShift();
bool GpuHudArea(float* x, float* width, float* pointWidth, float* pointHeight);
int GetRenderRightEdge();
// The drawn picture in the units of a render module of that size (its 512 x 448 logical units
// stretched over it): the picture's left and right edges (past the render's own on a wide
// picture) and the size of one of its pixels across and down. False, writing nothing, for an
// empty size or before a picture is set.
bool GpuPictureInRender(float renderWidth, float renderHeight, float* left, float* right, float* pixelX,
                        float* pixelY);

// Captures and the PNG writer.
bool GpuWritePNG(const char* path, const void* pixels, uint32_t width, uint32_t height, bool keepAlpha);
// Reads the capture settings from the environment and creates the directory.
void GpuCaptureOpen(SGpuSDL* gpu);
// The number a capture of the frame under way takes: the frames ended before it, the loading
// screen's steps through the scene's objects left out.
uint32_t GpuCaptureNumber(const SGpuSDL* gpu);
// Whether this frame is captured (never a loading-screen step through the scene's objects).
bool GpuCaptureDue(const SGpuSDL* gpu);
// Downloads the texture, writes it and submits the frame command buffer.
void Capture(SGpuSDL* gpu, SDL_GPUTexture* texture, uint32_t width, uint32_t height, bool bgra);
// The capture file name of a frame of pixels (written into `out`).
void GpuCaptureName(const SGpuSDL* gpu, const uint8_t* pixels, uint32_t count, char* out, size_t size);
// Whether the overlay is captured with the picture (KELVANE_CAPTURE_OVERLAY, read once).
bool GpuCaptureOverlay();
// The overlay capture texture for a window of that pixel size (recreated when it changes).
SDL_GPUTexture* GpuOverlayCaptureTexture(SGpuSDL* gpu, uint32_t width, uint32_t height);
void GpuOverlayCaptureRelease(SGpuSDL* gpu);

// The pure parts of the window conversions, for a window of the given point and pixel sizes.
bool GpuPointToLogical(float pointWidth, float pointHeight, float pixelWidth, float pixelHeight, float x, float y,
                       float* lx, float* ly);
bool GpuLogicalToPoint(float pointWidth, float pointHeight, float pixelWidth, float pixelHeight, float lx, float ly,
                       float* x, float* y);
bool GpuHudAreaFor(float pixelWidth, float pixelHeight, float density, float* x, float* width, float* pointWidth,
                   float* pointHeight);

// Releases the movie texture and pixels (GpuClose).
void GpuMovieRelease(SDL_GPUDevice* device);
// In sanitizer builds, keeps the GPU driver libraries mapped for the process (see its file).
void GpuPinDriverLibraries();
