// ZRenderSDL: the desktop render object. It owns the frame: it resets the draw list when a scene
// frame begins and, at the flip, submits the list, ends the GPU frame (present, captures), paces
// the frame rate and runs the flip callbacks. Fades, the progress bar and loading screens present
// a rectangle over the last picture.
#pragma once

#include "engine/render/render.h"
#include "host/gpu/renderdllsdl.h"

#include <cstdint>

struct SGpuSDL;
struct SDrawListSDL;

constexpr uint32_t kFlipCallBackMax = 8;

class ZRenderSDL : public ZRender {
public:
    ZRenderSDL();
    ~ZRenderSDL() override;

    // Opens the GPU (or, when it is already open in this game session, starts it afresh).
    void Init();
    bool BeginScene() override;
    bool EndScene() override;
    void FadeScreen(float time, unsigned colour) override;
    void Flip() override;
    void ToggleMode(int mode) override;
    void PixelAspectXY(float* x, float* y) override;
    void DrawMouse(int mode) override;
    void ProgressBar(float progress, unsigned colour, int third) override;

    // Submits the draw list and presents it (no reset).
    void Present();
    // Shows the last picture again with a rectangle of colour 0xRRGGBB over it (vertex alpha
    // `alpha`, 128 opaque; 0 draws it unblended).
    void PresentOverlay(unsigned colour, uint8_t alpha, float left, float top, float right, float bottom);
    // The frame limiter.
    void WaitForNextFrame();
    void UpdateFlipCallBacks();
    // False (one log line) when 8 are queued.
    bool AddFlipCallBack(FnFlipCallBackSDL function, void* data);

    SGpuSDL* m_pGpu;
    SDrawListSDL* m_pDrawList;
    struct SFlipCallBack {
        FnFlipCallBackSDL m_pFunction;
        void* m_pData;
    } m_aFlipCallBacks[kFlipCallBackMax] = {};
    uint32_t m_lFlipCallBackCount = 0;
    bool m_bInScene = false;
    bool m_bGpuAvailable = false;
    uint64_t m_lNextFrameDeadline = 0;
};

// One step of the frame limiter: at counter `now` with the stored deadline, the nanoseconds to
// sleep (0 when the deadline has passed) and the next deadline (one period after the old one, or
// one period after now when that already lies in the past).
uint64_t FrameLimiterStep(uint64_t now, uint64_t deadline, uint64_t frequency, uint32_t rate, uint64_t* sleepNs);
// The vertex alpha of fade step j of n (1 to nearly 255, 128 meaning opaque).
uint8_t FadeScreenAlpha(uint32_t step, uint32_t steps);
// The system's render object when it is a desktop one, else null.
ZRenderSDL* RenderSystemSDL();
// Whether the GPU is open (GpuOpen and DrawListOpen both succeeded).
bool RenderGpuOpenSDL();
