// ZPostFilterSDL: the desktop post filter of a view. It keeps the four colour-curve palettes,
// the Z palette and the finish palette itself, turns each frame's settings into one frame
// record (postfilterframe.h) with the effect geometry, and runs that record as GPU passes
// recorded into the view's draw list (postfiltergpu.h).
#pragma once

#include "engine/render/postfilter.h"
#include "host/gpu/postfilterframe.h"
#include "host/gpu/postfiltergpu.h"

#include <cstdint>

struct SDrawListSDL;
struct SModAtmosphereSDL;

class ZPostFilterSDL : public ZPostFilter {
public:
    ZPostFilterSDL();
    // Cancels the passes still queued in the draw list it last recorded into and releases its
    // GPU objects.
    ~ZPostFilterSDL() override;

    // Once a frame after the view's scene: sets the GPU side up on the first call, prepares the
    // frame and records its passes (postfiltergpu.cpp). The view may be null (nothing of a view
    // is drawn then and the frame's one draw list is used).
    void Update(ZRenderViewBase* view) override;
    // Identity palettes, zero Z palette and depth row, identity finish palette.
    void Init() override;
    // Advances the heat shimmer.
    void UpdateDynamic() override;
    // The rectangle the passes into the frame target are scissored to (logical units).
    void SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) override;

    uint32_t* GetRedPalette(int index) override;
    uint32_t* GetGreenPalette(int index) override;
    uint32_t* GetBluePalette(int index) override;
    uint8_t* GetZBufferPalette() override { return m_aZBufferPalette; }
    // The depth-alpha row (the Z palette halved and mirrored into alpha) and its flag.
    void UpdateCurvePalettes() override;
    void SaveScreenShot() override {}

    // Whether palette `index` is the identity (read through the getters).
    bool IsDefaultCurvesPalette(int index);
    // The finish palette from the finish amount and select (kept when the amount is 0).
    void UpdateBlurPalette();
    void CalcNoiseTexture(uint8_t* bytes);
    uint32_t GetNoiseRand();
    // Append their vertices to the geometry store and set their range in the frame; nothing
    // when the store would overflow or cannot be had.
    void AddRotateGeometry(SPostFrameSDL* frame);
    void AddShimmerGeometry(SPostFrameSDL* frame);
    void AddNoiseGeometry(SPostFrameSDL* frame);
    // The whole frame record from the settings, palettes and mods (the view is the one whose
    // camera's post-filter entries drive the colour correction; may be null).
    void PrepareFrame(SPostFrameSDL* frame, ZRenderViewBase* view);

    // ---- colour steps of a frame (postfiltercolour.cpp), on the frame's lookup rows ----
    // The colour correction when it is due: shares from the view's camera entries, palettes
    // pulled toward identity. False when it did not run.
    bool ColourCorrection(SPostFrameSDL* frame, ZRenderViewBase* view, float shares[4]);
    // The correction itself, due or not (without a camera entry every share is 0).
    void CorrectColours(SPostFrameSDL* frame, ZRenderViewBase* view, float shares[4]);
    void ApplyAtmosphere(SPostFrameSDL* frame, const SModAtmosphereSDL& atmosphere);
    void ApplySaturation(SPostFrameSDL* frame, float saturation);
    void ApplyPreset(SPostFrameSDL* frame, int preset);

    // The effect geometry store (kPostGeometryMax vertices), made on first need; null when it
    // cannot be had.
    SPostVertexSDL* Geometry();

    uint32_t m_aaPalettes[kColourSets][3][kPaletteEntries];
    uint32_t m_alDepthAlpha[kPaletteEntries];
    uint8_t m_aZBufferPalette[kPaletteEntries];
    uint32_t m_alFinishPalette[kPaletteEntries];
    bool m_bDepthPalette = false;
    bool m_bPreviousLast = false;

    float m_fShimmerPhase = 0.0f;
    float m_fShimmerScroll = 0.0f;
    int32_t m_lShimmerStrip = 0;
    int32_t m_lShimmerLastStrip = -1;
    float m_afShimmerRandom[31];
    float m_afShimmerRows[32];

    uint64_t m_lNoiseState = 0x984ab72f23435267ull;
    uint32_t m_lNoiseRand = 0x025bd1eau;

    SPostGpuSDL m_Gpu;
    SPostFrameSDL m_Frame;
    SDrawListSDL* m_pLastList = nullptr;
};

// The shares by which the colour correction keeps palettes 0..3, from a camera's post-filter
// entries (weights, priorities 1..3, and for each entry whether it sets palette p) and the
// lowest active priority.
struct SPostShareEntrySDL {
    float m_fWeight;
    uint32_t m_lPriority;
    bool m_abSets[4];
};
void PostFilterShares(const SPostShareEntrySDL* entries, uint32_t count, uint32_t lowestPriority, float shares[4]);
// Pulls the frame's palettes 0..3 toward identity by their shares (1 keeps a palette, 0 makes it
// the identity and clears its curves flag; finish needs curves 3).
void PostPullPalettes(SPostFrameSDL* frame, const float shares[4]);
