/*
 * Runs the desktop renderer's frames on one GPU context and one draw list, which render objects
 * point at and which outlive them. Init opens both once, BeginScene empties the list, and Flip
 * submits it, waits for the frame limiter, updates input and runs the queued callbacks. Fades and
 * the progress bar take a shorter path through PresentOverlay, which replaces the list's content
 * with one rectangle. The free functions reach the current render object through SystemRender.
 * Destroying a render object leaves the GPU open; RenderShutdownSDL closes it.
 */
#include "host/gpu/rendersdl.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbase.h"
#include "engine/scene/enginedatabase.h"
#include "host/enginerestart.h"
#include "host/frametiming.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/enhance.h"
#include "host/gpu/highlight.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/pcmaterial.h"
#include "host/gpu/postfiltercustom.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/staticprojection.h"
#include "host/input/sysinputsdl.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

#include <cmath>

float g_fPortDrawDistanceScale = 1.0f;
float g_CamPosOffsetY = 0.0f;
float g_CamSizeOffsetY = 0.0f;

namespace {

// Kept outside the render object, so that one made later finds the GPU still open and Init only
// has to reset the draw list.
bool s_bGpuOpen = false;

// Returns 0 when the counter reports no frequency. 5,000 ticks at 1,000,000 a second give 5 ms.
float Milliseconds(uint64_t ticks)
{
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    return frequency ? float(double(ticks) * 1000.0 / double(frequency)) : 0.0f;
}

// The desktop render objects alive, so that the system's render is taken as one only when it is
// one (a render of another kind, such as a test's, has no flip callbacks).
constexpr int kLiveRendersMax = 8;
// The constructor takes the first free place and the destructor clears it. With all eight taken, a
// further object stays unlisted and SystemRender returns null for it.
ZRender* s_apLiveRenders[kLiveRendersMax] = {};

// Looks only at the head of the system's render list. The address match is what makes the downcast
// valid, because the list holds base pointers.
ZRenderSDL* SystemRender()
{
    ZSysInterface* system = g_pSysInterface;
    ZRender* render = system ? system->m_pRenderList : nullptr;
    for (int i = 0; render && i < kLiveRendersMax; ++i) {
        if (s_apLiveRenders[i] == render)
            return static_cast<ZRenderSDL*>(render);
    }
    return nullptr;
}

}  // namespace

ZRenderSDL* RenderSystemSDL()
{
    return SystemRender();
}

bool RenderGpuOpenSDL()
{
    return s_bGpuOpen;
}

// With a frequency of 1,000,000 and a rate of 50 the period is 20,000 ticks. At now 105,000 and
// deadline 110,000 it sleeps 5,000,000 ns and the next deadline is 130,000. At now 140,000 there
// is no sleep, and since 130,000 has passed too, the next is 160,000.
uint64_t FrameLimiterStep(uint64_t now, uint64_t deadline, uint64_t frequency, uint32_t rate, uint64_t* sleepNs)
{
    *sleepNs = 0;
    if (now < deadline && frequency)
        *sleepNs = uint64_t(double(deadline - now) * 1e9 / double(frequency));
    const uint64_t period = rate ? frequency / rate : 0;
    // A late frame restarts the schedule instead of catching up.
    return deadline + period < now ? period + now : period + deadline;
}

// The square makes the fade start slowly: of 9 steps, step 0 gives 1, step 5 gives 64 and step 8
// gives 163. The added 1 keeps the result off 0, which PresentOverlay would draw unblended as a
// solid rectangle.
uint8_t FadeScreenAlpha(uint32_t step, uint32_t steps)
{
    const double f = double(step) / double(steps + 1);
    return uint8_t(f * f * 254.0 + 1.0);
}

ZRenderSDL::ZRenderSDL() : m_pGpu(&s_Gpu), m_pDrawList(&s_DrawList)
{
    g_fPortDrawDistanceScale = float(Settings()->m_lDrawDistance);
    m_pDrawBase = new ZOldDrawSDL();
    for (ZRender*& live : s_apLiveRenders) {
        if (!live) {
            live = this;
            break;
        }
    }
}

ZRenderSDL::~ZRenderSDL()
{
    // Leaves the live list first, so that SystemRender no longer hands this object out during the
    // teardown below.
    for (ZRender*& live : s_apLiveRenders) {
        if (live == this)
            live = nullptr;
    }
    Close();
    FreeDrawBuffers();
    delete m_pDrawBase;
    m_pDrawBase = nullptr;
}

void ZRenderSDL::Init()
{
    if (s_bGpuOpen) {
        // GPU textures belong to the installed texture records, which release them when the
        // renderer module lets its textures go; meshes are not cached on the GPU yet. Only the
        // draw list starts afresh.
        DrawListReset(m_pDrawList);
    } else if (GpuOpen(m_pGpu)) {
        // If the draw list fails to open, the context is closed again, so the flag never stands
        // for a half-opened pair and a later Init can retry.
        if (DrawListOpen(m_pDrawList, m_pGpu))
            s_bGpuOpen = true;
        else
            GpuClose(m_pGpu);
    }
    m_bGpuAvailable = s_bGpuOpen;
    if (!m_bGpuAvailable) {
        SDL_Log("GPU unavailable, frames are not drawn");
        // Without an overlay to draw the host still runs its safe point (queued actions, the
        // scripted self-tests) every frame, as an undrawn run needs them.
        DebugUiInitialize(nullptr, nullptr, SDL_GPU_TEXTUREFORMAT_INVALID);
    }
    if (ZSysInterface* system = g_pSysInterface) {
        system->m_alScreenSize[0] = 512;
        system->m_alScreenSize[1] = 448;
    }
    SetSize(512, 448);
    SetWideScreen(GpuView().m_bWidescreen);
    m_bProgressBarEnabled = true;
    const float font[2] = {1.0f, 2.0f};
    SetFontSize(font);
    m_bOpen = 1;
}

// The base call runs even when a scene is already open; the false return then means the list was
// left as it was, with its queued draws intact.
bool ZRenderSDL::BeginScene()
{
    ZRender::BeginScene();
    if (m_bInScene)
        return false;
    m_bInScene = true;
    if (m_bGpuAvailable)
        DrawListReset(m_pDrawList);
    return true;
}

// Returns whether a scene was open, so an unmatched call gives false.
bool ZRenderSDL::EndScene()
{
    const bool was = m_bInScene;
    m_bInScene = false;
    return was;
}

// The object-step flag is raised for this one frame and dropped afterwards, even if the frame
// could not begin, so it does not carry over into the next Flip.
void ZRenderSDL::Present()
{
    if (!m_bGpuAvailable)
        return;
    m_pGpu->m_bObjectStepFrame = g_bLoadObjectStep;
    if (GpuBeginFrame(m_pGpu)) {
        DrawListSubmit(m_pDrawList, m_pGpu->m_pFrame);
        GpuEndFrame(m_pGpu);
    }
    m_pGpu->m_bObjectStepFrame = false;
}

// Discards whatever is queued in the draw list, both before and after presenting. It must
// therefore not be called between filling the list and the Flip meant to show it.
void ZRenderSDL::PresentOverlay(unsigned colour, uint8_t alpha, float left, float top, float right, float bottom)
{
    if (!m_bGpuAvailable)
        return;
    DrawListReset(m_pDrawList);
    DrawListKeepColor(m_pDrawList);
    GpuWidenScreenEdges(&left, &right);
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    GpuScreenToClip(vertexBlock.ObjectToClip, 0.0f, 0.0f);
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    const uint32_t uniform = DrawListAddUniforms(m_pDrawList, &vertexBlock, &fragmentBlock);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.depthTest = 1;
    state.depthWrite = 0;
    state.colorMask = 7;
    state.blend = alpha != 0 ? 1 : 0;
    // Two triangles share the right-top and left-bottom corners. The colour is split by shifts, so
    // 0x336699 becomes 0x33, 0x66, 0x99. If the list has no room, Present still runs without the
    // rectangle.
    if (SDrawVertexSDL* v = DrawListAddVertices(m_pDrawList, &state, nullptr, 2, uniform, 0, 6)) {
        const float xs[6] = {left, right, left, right, right, left};
        const float ys[6] = {top, top, bottom, top, bottom, bottom};
        for (int i = 0; i < 6; ++i)
            v[i] = SDrawVertexSDL{xs[i], ys[i], 0.0f, 1.0f, 0.0f, 0.0f, uint8_t(colour >> 16), uint8_t(colour >> 8),
                                  uint8_t(colour), alpha};
    }
    Present();
    DrawListReset(m_pDrawList);
}

// Blocks the caller for the whole fade, presenting one overlay a step; without a GPU it returns at
// once.
void ZRenderSDL::FadeScreen(float time, unsigned colour)
{
    if (!m_bGpuAvailable)
        return;
    const float fps = g_pSysInterface && g_pSysInterface->m_fFramesPerSecond > 0.0f
                          ? g_pSysInterface->m_fFramesPerSecond
                          : float(RenderFrameRateSDL());
    // Half a second at 30 frames per second makes 15 steps. A zero or negative time makes none,
    // leaving just the final solid picture.
    const float stepsF = fps * time;
    const uint32_t steps = stepsF > 0.0f ? uint32_t(SDL_min(stepsF, 100000.0f)) : 0;
    const uint64_t period = uint64_t(1e9 / double(fps));
    uint64_t deadline = SDL_GetTicksNS() + period;
    for (uint32_t j = 0; j < steps; ++j) {
        const uint64_t now = SDL_GetTicksNS();
        if (now < deadline)
            SDL_DelayPrecise(deadline - now);
        // Advances from the old deadline, not from now, so a slow step shortens the following
        // waits and the fade keeps its total length.
        deadline += period;
        PresentOverlay(colour, FadeScreenAlpha(j, steps), 0.0f, 0.0f, 512.0f, 448.0f);
    }
    // Alpha 0 turns blending off, so the fade ends on the full colour.
    PresentOverlay(colour, 0, 0.0f, 0.0f, 512.0f, 448.0f);
}

// The stored deadline starts at 0, so the first call finds it long past and starts the schedule
// without sleeping. A deterministic run neither sleeps nor moves the deadline, but still reports
// the target rate.
void ZRenderSDL::WaitForNextFrame()
{
    const uint32_t rate = RenderFrameRateSDL();
    if (!DeterministicSDL()) {
        const uint64_t frequency = SDL_GetPerformanceFrequency();
        const uint64_t now = SDL_GetPerformanceCounter();
        uint64_t sleepNs = 0;
        const uint64_t next = FrameLimiterStep(now, m_lNextFrameDeadline, frequency, rate, &sleepNs);
        if (sleepNs)
            SDL_DelayPrecise(sleepNs);
        m_lNextFrameDeadline = next;
    }
    m_fFrameRate = float(rate);
}

void ZRenderSDL::Flip()
{
    SDrawListSDL* list = m_pDrawList;
    // Read before the overlay receives the list, so its own draws are not counted as the game's.
    DebugStatsBeginGameFrame(list->m_lCallCount, list->m_lVertexCount, list->m_lIndexCount, list->m_lUniformCount,
                             list->m_lPassCount, list->m_bOverflow != 0);
    uint64_t start = SDL_GetPerformanceCounter();
    DebugUiBeginFrame(list);
    DebugStatsAddOverlay(Milliseconds(SDL_GetPerformanceCounter() - start));
    start = SDL_GetPerformanceCounter();
    if (m_bGpuAvailable && GpuBeginFrame(m_pGpu)) {
        DrawListSubmit(list, m_pGpu->m_pFrame);
        GpuEndFrame(m_pGpu);
    }
    DebugStatsAddRender(Milliseconds(SDL_GetPerformanceCounter() - start));
    start = SDL_GetPerformanceCounter();
    WaitForNextFrame();
    DebugStatsAddWait(Milliseconds(SDL_GetPerformanceCounter() - start));
    // Updated after the wait, so the next game frame works with the most recent input.
    if (ZSysInputSDL* input = ZSysInputSDL::Instance())
        input->Update();
    UpdateFlipCallBacks();
    DebugStatsEndFlip();
}

void ZRenderSDL::ToggleMode(int) {}

void ZRenderSDL::PixelAspectXY(float* x, float* y)
{
    g_CamPosOffsetY = 0.0f;
    g_CamSizeOffsetY = 0.0f;
    ZRender::PixelAspectXY(x, y);
}

void ZRenderSDL::DrawMouse(int) {}

// The rectangle holds fractions of the screen: left, distance from the bottom, width, height. With
// {0.1, 0.1, 0.8, 0.05} on 512 by 448 and progress 0.5, left is 51, top 380, right 204 + 51 = 255
// and bottom 402.
void ZRenderSDL::ProgressBar(float progress, unsigned colour, int)
{
    if (!m_bProgressBarEnabled)
        return;
    const float* rect = g_pSysInterface ? g_pSysInterface->m_afProgressBarRect : nullptr;
    if (!rect)
        return;
    const float W = float(GetSizeX());
    const float H = float(GetSizeY());
    const float left = std::trunc(rect[0] * W);
    const float top = std::trunc((1.0f - rect[1] - rect[3]) * H);
    const float right = std::trunc(SDL_min(progress, 1.0f) * std::trunc(rect[2] * W)) + left;
    const float bottom = std::trunc(rect[3] * H) + top;
    PresentOverlay(colour, 0, left, top, right, bottom);
}

void ZRenderSDL::UpdateFlipCallBacks()
{
    // The callbacks queued before the run run once; what they queue lands behind them and is
    // emptied with the list.
    if (!g_bInNukeAndRestart) {
        const uint32_t count = m_lFlipCallBackCount;
        for (uint32_t i = 0; i < count; ++i) {
            if (m_aFlipCallBacks[i].m_pFunction)
                m_aFlipCallBacks[i].m_pFunction(m_aFlipCallBacks[i].m_pData);
        }
    }
    // Also reached during a restart, where the queued callbacks are dropped without being run.
    m_lFlipCallBackCount = 0;
}

bool ZRenderSDL::AddFlipCallBack(FnFlipCallBackSDL function, void* data)
{
    // Entries are freed only after a whole run, so a callback that queues another while 8 are held
    // is refused.
    if (m_lFlipCallBackCount >= kFlipCallBackMax) {
        SDL_Log("render: flip callback refused: %u are queued already", kFlipCallBackMax);
        return false;
    }
    m_aFlipCallBacks[m_lFlipCallBackCount++] = {function, data};
    return true;
}

// False when the queue is full and also when the system has no desktop render object.
bool AddRenderFlipCallBack(FnFlipCallBackSDL function, void* data)
{
    ZRenderSDL* render = SystemRender();
    return render && render->AddFlipCallBack(function, data);
}

void RenderUpdateFlipCallBacksSDL()
{
    if (ZRenderSDL* render = SystemRender())
        render->UpdateFlipCallBacks();
}

SDL_GPUDevice* RenderDeviceSDL()
{
    return s_bGpuOpen ? s_Gpu.m_pDevice : nullptr;
}

uint32_t RenderFrameRateSDL()
{
    return FrameRateSDL();
}

void RenderShutdownSDL()
{
    if (!s_bGpuOpen)
        return;
    // PC materials go first with their buffers and cubes; the views' post filters release theirs with
    // their views, the mods' custom post shader here. Closing the draw list also releases every
    // live texture, then the context.
    PcMaterialCacheClose();
    EnhanceClose(s_Gpu.m_pDevice);
    ShadowMapClose(s_Gpu.m_pDevice);
    StaticProjectionClose(s_Gpu.m_pDevice);
    HighlightClose(s_Gpu.m_pDevice);
    PostCustomClose();
    DrawListClose(&s_DrawList);
    GpuClose(&s_Gpu);
    // Makes a second call do nothing and lets a later Init open the GPU again.
    s_bGpuOpen = false;
}
