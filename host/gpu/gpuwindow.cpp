/*
 * Converts points between a window and the logical screen, and hands out the window while it has a
 * swapchain. Both conversions ask SDL for the sizes on each call and pass them to the view code,
 * so a resize or density change counts from the next call.
 */
#include "host/gpu/gpuwindow.h"

#include "host/gpu/gpudevice.h"

namespace {

// The sizes of a window in points and pixels; false when either is not available.
bool WindowSizes(SDL_Window* window, float* pointW, float* pointH, float* pixelW, float* pixelH)
{
    if (!window)
        return false;
    int w = 0, h = 0, pw = 0, ph = 0;
    if (!SDL_GetWindowSize(window, &w, &h) || !SDL_GetWindowSizeInPixels(window, &pw, &ph))
        return false;
    *pointW = float(w);
    *pointH = float(h);
    *pixelW = float(pw);
    *pixelH = float(ph);
    // Zero sizes stop here, before the conversions divide by them.
    return w > 0 && h > 0 && pw > 0 && ph > 0;
}

}  // namespace

SDL_Window* GpuWindow()
{
    return s_Gpu.m_bHasSwapchain ? s_Gpu.m_pWindow : nullptr;
}

// The outputs stay untouched when this returns false, including for a null window.
bool GpuWindowToLogical(SDL_Window* window, float x, float y, float* outX, float* outY)
{
    float w, h, pw, ph;
    if (!WindowSizes(window, &w, &h, &pw, &ph))
        return false;
    return GpuPointToLogical(w, h, pw, ph, x, y, outX, outY);
}

bool GpuLogicalToWindow(SDL_Window* window, float lx, float ly, float* outX, float* outY)
{
    float w, h, pw, ph;
    if (!WindowSizes(window, &w, &h, &pw, &ph))
        return false;
    return GpuLogicalToPoint(w, h, pw, ph, lx, ly, outX, outY);
}
