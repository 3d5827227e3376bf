/*
 * Turns a view's filter settings into one frame record. PrepareFrame settles the flags first,
 * copies the palettes into the record's lookup rows, lets the colour steps work on those rows and
 * adds the geometry last, since that depends on the flags. Some state lives on between frames: the
 * shimmer's phase and strip, the noise states and whether the last-frame effect was on.
 * UpdateCurvePalettes has to run after the Z palette is written, or the depth row and its flag
 * stay as they were.
 */
#include "host/gpu/postfiltersdl.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/highlight.h"
#include "host/gpu/postfilternumbers.h"
#include "host/gpu/postfilterrandom.h"
#include "host/mods/modshader.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// An index out of range falls back to palette 0 rather than reading past the storage.
int PostPaletteIndex(int index)
{
    return index >= 0 && index < ZPostFilter::kColourSets ? index : 0;
}

bool PostEnvSet(const char* name)
{
    return EnvSwitchValue(name) != nullptr;
}

}  // namespace

ZPostFilterSDL::ZPostFilterSDL()
{
    SDL_zero(m_Gpu);
    SDL_zero(m_Frame);
    // Right and bottom edge of a 512 x 448 rectangle at the origin. This has to follow the
    // clearing of m_Gpu, which sets all four edges to 0.
    m_Gpu.m_alViewport[2] = 512;
    m_Gpu.m_alViewport[3] = 448;
    for (float& r : m_afShimmerRandom) {
        // 31 random bits divided by 2^31 give 0 to 1, which the next line spreads over 0.5 to 2.5.
        const float u = float(SDL_rand_bits() >> 1) / 2147483648.0f;
        r = 1.5f + (u * 2.0f - 1.0f);
    }
    // There are 31 random values for 32 rows, so row 31 repeats row 0.
    for (int j = 0; j < 32; ++j)
        m_afShimmerRows[j] = m_afShimmerRandom[j % 31];
    Init();
}

ZPostFilterSDL::~ZPostFilterSDL()
{
    // The queued passes hold this object as their user data, so they have to go before it and its
    // GPU objects do.
    if (m_pLastList)
        DrawListCancelPasses(m_pLastList, this);
    PostGpuClose(&m_Gpu);
}

void ZPostFilterSDL::Init()
{
    ZPostFilter::Init();
    for (auto& palette : m_aaPalettes) {
        for (uint32_t v = 0; v < kPaletteEntries; ++v) {
            // Each channel sits in its own byte: entry 5 is 0x000005 in red, 0x000500 in green and
            // 0x050000 in blue. IsDefaultCurvesPalette compares against exactly this layout.
            palette[0][v] = v;
            palette[1][v] = v << 8;
            palette[2][v] = v << 16;
        }
    }
    SDL_zero(m_alDepthAlpha);
    SDL_zero(m_aZBufferPalette);
    for (uint32_t v = 0; v < kPaletteEntries; ++v)
        m_alFinishPalette[v] = v * 0x01010101u;
    m_bDepthPalette = false;
    m_bPreviousLast = false;
}

uint32_t* ZPostFilterSDL::GetRedPalette(int index)
{
    return m_aaPalettes[PostPaletteIndex(index)][0];
}

uint32_t* ZPostFilterSDL::GetGreenPalette(int index)
{
    return m_aaPalettes[PostPaletteIndex(index)][1];
}

uint32_t* ZPostFilterSDL::GetBluePalette(int index)
{
    return m_aaPalettes[PostPaletteIndex(index)][2];
}

void ZPostFilterSDL::UpdateCurvePalettes()
{
    m_bDepthPalette = false;
    for (int v = 0; v < kPaletteEntries; ++v) {
        // A Z palette value of 255 at entry 0 becomes 0x7F000000 at entry 255. A value of 1 is
        // halved to 0, so it does not raise the flag.
        m_alDepthAlpha[255 - v] = uint32_t(m_aZBufferPalette[v] >> 1) << 24;
        m_bDepthPalette = m_bDepthPalette || m_alDepthAlpha[255 - v] != 0;
    }
}

bool ZPostFilterSDL::IsDefaultCurvesPalette(int index)
{
    const uint32_t* red = GetRedPalette(index);
    const uint32_t* green = GetGreenPalette(index);
    const uint32_t* blue = GetBluePalette(index);
    if (!red || !green || !blue)
        return true;
    for (uint32_t v = 0; v < kPaletteEntries; ++v) {
        if (red[v] != v || green[v] != v << 8 || blue[v] != v << 16)
            return false;
    }
    return true;
}

void ZPostFilterSDL::UpdateBlurPalette()
{
    const float a = m_fFinishAmount;
    // The loop divides by the amount, so 0 has to leave here.
    if (a == 0.0f)
        return;
    const float s = m_fFinishSelect;
    for (int v = 0; v < kPaletteEntries; ++v) {
        // Stretches the top part of the range over the whole of it. With an amount of 0.5, entry
        // 191 gives (191 - 127.5) / 0.5 = 127; a select of 0.25 then makes that 63.75 + 95.25 =
        // 159, stored as 0x9F9F9F9F.
        const float h = (float(v) - 255.0f * (1.0f - a)) / a;
        // Written as a negated test so that an h that is no number also ends as 0.
        if (!(h > 0.0f)) {
            m_alFinishPalette[v] = 0;
            continue;
        }
        const float o = std::trunc(255.0f * s + h * (1.0f - s));
        m_alFinishPalette[v] = o > 255.0f ? 0xFFFFFFFFu : uint32_t(PostTruncate(o, 0, 255)) * 0x01010101u;
    }
}

void ZPostFilterSDL::UpdateDynamic()
{
    const float speed = m_fHeatShimmerSpeed;
    // Only the phase restarts; strip, scroll and rows keep their last values until the speed is
    // non-zero again.
    if (speed == 0.0f) {
        m_fShimmerPhase = 0.0f;
        return;
    }
    // The strips are at least 4 lines high, as the geometry draws them; a frequency of 1.01 or
    // more would otherwise divide by a height of 0 or less.
    const float a = PostShimmerStripHeight(m_fShimmerDensity);
    const float step = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // The phase is summed frame time, wrapped so that it cannot grow without bound. Without a
    // system interface it stands still.
    m_fShimmerPhase = std::fmod(m_fShimmerPhase + step, 32.0f * a);
    const float e = m_fShimmerPhase * speed * 1000.0f;
    // With strips 224 high, a phase of 0.5 and a speed of 1, e is 500: two whole strips have
    // passed and the scroll is 448 - 500 = -52.
    const float strips = std::trunc(e / a);
    // A count that is negative, no number or too large for the integer becomes 0, which keeps the
    // conversion defined.
    const int32_t g = strips >= 0.0f && strips < 2147483520.0f ? int32_t(strips) : 0;
    m_lShimmerStrip = g;
    m_fShimmerScroll = a * float(g) - e;
    // The values move along with the strips: at strip 2, row 0 takes random value 2 and row 29
    // wraps round to value 0. Nothing is copied while the strip number stays the same.
    if (g != m_lShimmerLastStrip) {
        for (int j = 0; j < 32; ++j)
            m_afShimmerRows[j] = m_afShimmerRandom[(uint32_t(g) + uint32_t(j)) % 31u];
        m_lShimmerLastStrip = g;
    }
}

void ZPostFilterSDL::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    ZPostFilter::SetViewport(x, y, width, height);
    // Stored as edges, not sizes: x 10 with width 100 gives 10 and 110.
    m_Gpu.m_alViewport[0] = x;
    m_Gpu.m_alViewport[1] = y;
    m_Gpu.m_alViewport[2] = x + width;
    m_Gpu.m_alViewport[3] = y + height;
}

void ZPostFilterSDL::CalcNoiseTexture(uint8_t* bytes)
{
    PostNoiseTexture(&m_lNoiseState, bytes);
}

uint32_t ZPostFilterSDL::GetNoiseRand()
{
    return PostNoiseRand(&m_lNoiseRand);
}

SPostVertexSDL* ZPostFilterSDL::Geometry()
{
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (!m_Gpu.m_pGeometry)
        m_Gpu.m_pGeometry = static_cast<SPostVertexSDL*>(SDL_malloc(kPostGeometryMax * sizeof(SPostVertexSDL)));
    return m_Gpu.m_pGeometry;
}

namespace {

void PostTracePalettes(ZPostFilterSDL* filter, const SPostFrameSDL* frame)
{
    (void)filter;
    for (uint32_t p = 0; p < 4; ++p) {
        const uint32_t* r = frame->m_aalLookup[3 * p];
        const uint32_t* g = frame->m_aalLookup[3 * p + 1];
        const uint32_t* b = frame->m_aalLookup[3 * p + 2];
        SDL_Log("  palette %u: r %06x/%06x/%06x g %06x/%06x/%06x b %06x/%06x/%06x", p, r[0] & 0xFFFFFF,
                r[128] & 0xFFFFFF, r[255] & 0xFFFFFF, g[0] & 0xFFFFFF, g[128] & 0xFFFFFF, g[255] & 0xFFFFFF,
                b[0] & 0xFFFFFF, b[128] & 0xFFFFFF, b[255] & 0xFFFFFF);
    }
}

}  // namespace

void ZPostFilterSDL::PrepareFrame(SPostFrameSDL* frame, ZRenderViewBase* view)
{
    SPostFrameSDL& f = *frame;
    // 1. Depth.
    const bool zblur = m_DepthBlurList.m_lCount != 0;
    // Entries in the depth blur list turn depth on by themselves. Without them it takes a depth
    // row that is not all zero and a depth buffer that can be sampled, and the frame then reads
    // depth from that buffer.
    const bool depth = m_bDepthPalette ? (zblur || s_Gpu.m_bDepthSampleable) : zblur;
    f.m_bDepth = depth;
    f.m_bDepthFromBuffer = depth && !zblur;
    // 2. Curves, finish, PC data and the blur scale.
    for (int p = 0; p < 4; ++p)
        f.m_abCurves[p] = !IsDefaultCurvesPalette(p);
    f.m_bFinish = f.m_abCurves[3] && m_fFinishAmount != 0.0f;
    f.m_bPcData = PcDataActive();
    f.m_bPcBlur = f.m_bPcData && !PostEnvSet("KELVANE_PS2_BLUR");
    f.m_fBlurScale = 1.0f;
    // The scale is picture lines per HUD point: 896 lines over 448 points give 2. It stays 1 when
    // either height is not positive or there is no HUD area.
    float hudX = 0.0f, hudWidth = 0.0f, hudPointWidth = 0.0f, hudPointHeight = 0.0f;
    if (GpuHudArea(&hudX, &hudWidth, &hudPointWidth, &hudPointHeight) && hudPointHeight > 0.0f &&
        GpuView().m_lPictureHeight > 0)
        f.m_fBlurScale = float(GpuView().m_lPictureHeight) / hudPointHeight;
    // 3.
    if (PostEnvSet("KELVANE_NO_FINISH"))
        f.m_bFinish = 0;
    // 4. Last frame.
    f.m_bLast = m_fLastAmount != 0.0f;
    // The old flag has to be read before the next line replaces it, so a second call within one
    // frame would lose the previous frame's state.
    f.m_bLastPrevious = m_bPreviousLast;
    m_bPreviousLast = f.m_bLast;
    // 5. Rotate / zoom.
    const auto turned = [](float angle) { return angle >= 1.0f / 8192.0f && angle <= 359.99988f; };
    f.m_bRotate = turned(m_fAngleX) || turned(m_fAngleY) || m_fZoomX < 0.9998779f || m_fZoomY < 0.9998779f;
    // 6. The rest of the flags and values.
    f.m_bBloom = m_BloomList.m_lCount != 0 && m_fBloomAmount != 0.0f;
    f.m_bNoise = m_fNoiseMax != 0.0f;
    f.m_bShimmer = m_fHeatShimmerSpeed != 0.0f;
    f.m_fDepthBlur = m_fDepthBlurriness;
    f.m_fLastBlur = m_fLastBlur;
    f.m_fFinishBlur = m_fFinishBlur;
    f.m_fBloomAmount = m_fBloomAmount;
    f.m_fBloomBlur = m_fBloomBlur;
    // The factor 128.5 truncates an amount of 1 to 128.
    f.m_lLastAmount = PostTruncate(m_fLastAmount * 128.5f, INT32_MIN, INT32_MAX);
    f.m_lLastWeight = PostTruncate(m_fLastFrame * 128.5f, INT32_MIN, INT32_MAX);
    // 7. Finish palette and lookup rows.
    UpdateBlurPalette();
    // Palette p fills rows 3p to 3p + 2, so palette 3's blue is row 11. These are copies: the
    // colour steps below change the frame and not the filter's own palettes.
    for (int p = 0; p < 4; ++p) {
        for (int c = 0; c < 3; ++c)
            std::memcpy(f.m_aalLookup[3 * p + c], m_aaPalettes[p][c], sizeof(f.m_aalLookup[0]));
    }
    std::memcpy(f.m_aalLookup[kPostRowDepthAlpha], m_alDepthAlpha, sizeof(f.m_aalLookup[0]));
    std::memcpy(f.m_aalLookup[kPostRowFinish], m_alFinishPalette, sizeof(f.m_aalLookup[0]));
    std::memset(f.m_aalLookup[14], 0, 2 * sizeof(f.m_aalLookup[0]));
    // 8. Colour correction.
    const bool trace = EnvSwitchOn("KELVANE_TRACE_POSTFILTER") && s_Gpu.m_lFrameCounter % 50 == 0;
    float shares[4] = {};
    // ColourCorrection stands first in the condition so that it runs whether or not this frame is
    // traced.
    if (ColourCorrection(frame, view, shares) && trace)
        SDL_Log("post filter colour correction off: scripted shares %.3f %.3f %.3f %.3f", double(shares[0]),
                double(shares[1]), double(shares[2]), double(shares[3]));
    // 9. Mods: atmosphere, saturation, shader preset. The noise settings they raise are the
    // base's for this frame only.
    const float noiseScale = m_fNoiseScale;
    const float noiseMax = m_fNoiseMax;
    SModAtmosphereSDL atmosphere;
    const bool haveAtmosphere = PortModGetAtmosphere(&atmosphere) && atmosphere.m_bEnabled;
    if (haveAtmosphere)
        ApplyAtmosphere(frame, atmosphere);
    float saturation = HighlightSaturation();
    // Held within 0 and 1, so a mod can lower the highlight's saturation but not raise it.
    if (haveAtmosphere)
        saturation *= atmosphere.m_fSaturation < 0.0f ? 0.0f : atmosphere.m_fSaturation > 1.0f ? 1.0f : atmosphere.m_fSaturation;
    if (saturation < 0.999f)
        ApplySaturation(frame, saturation);
    SModShaderSDL shader;
    if (PortModGetShader(&shader) && shader.m_lPreset >= 1 && shader.m_lPreset <= 6)
        ApplyPreset(frame, shader.m_lPreset);
    // 10. Geometry.
    f.m_lRotateFirst = f.m_lRotateCount = 0;
    f.m_lShimmerFirst = f.m_lShimmerCount = 0;
    f.m_lNoiseFirst = f.m_lNoiseCount = 0;
    f.m_lVertexCount = 0;
    if (f.m_bLast && f.m_bRotate)
        AddRotateGeometry(frame);
    if (f.m_bDepth && f.m_bShimmer)
        AddShimmerGeometry(frame);
    if (f.m_bNoise) {
        // Each call moves the generator on, so every frame with noise gets a new texture.
        CalcNoiseTexture(f.m_abNoise);
        AddNoiseGeometry(frame);
    }
    // 11.
    m_fNoiseScale = noiseScale;
    m_fNoiseMax = noiseMax;
    // 12. Trace.
    if (trace) {
        PostTracePalettes(this, frame);
        SDL_Log("post filter frame %u: bloom %d (%u entries, amount %.3f, blur %.3f), depth %d (blur %.3f, zblur %u), "
                "curves %d%d%d%d, last %d (last %.3f, frame %.3f, blur %.3f, angle %.2f %.2f, zoom %.3f %.3f), "
                "finish %d (amount %.3f, select %.3f, blur %.3f), noise %d (%.3f..%.3f, scale %.3f), shimmer %.3f, "
                "first person %u",
                s_Gpu.m_lFrameCounter, f.m_bBloom, unsigned(m_BloomList.m_lCount), double(m_fBloomAmount),
                double(m_fBloomBlur), f.m_bDepth, double(m_fDepthBlurriness), unsigned(m_DepthBlurList.m_lCount),
                f.m_abCurves[0], f.m_abCurves[1], f.m_abCurves[2], f.m_abCurves[3], f.m_bLast, double(m_fLastAmount),
                double(m_fLastFrame), double(m_fLastBlur), double(m_fAngleX), double(m_fAngleY), double(m_fZoomX),
                double(m_fZoomY), f.m_bFinish, double(m_fFinishAmount), double(m_fFinishSelect),
                double(m_fFinishBlur), f.m_bNoise, double(m_fNoiseMin), double(m_fNoiseMax), double(m_fNoiseScale),
                double(m_fHeatShimmerSpeed), unsigned(m_FirstPersonList.m_lCount));
    }
}
