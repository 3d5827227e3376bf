// ZPostFilter: the full-screen post-processing state of one view: three sort lists of prims
// that need a pass of their own, the scalar settings the camera post-filter event rewrites every
// frame, and access to four colour-curve palette sets and one depth palette whose storage the
// renderer's subclass provides. The base draws nothing.
#pragma once

#include "engine/render/drawcontainers.h"

#include <cstdint>

class ZRenderViewBase;

// Values below this are stored as 0 where a setting is clamped.
constexpr float kPostFilterEpsilon = 0.0001220703125f;

inline float PostFilterClamp(float value)
{
    return value >= kPostFilterEpsilon ? value : 0.0f;
}

class ZPostFilter {
public:
    static constexpr int kColourSets = 4;
    static constexpr int kPaletteEntries = 256;

    ZPostFilter() = default;
    virtual ~ZPostFilter() = default;
    ZPostFilter(const ZPostFilter&) = delete;
    ZPostFilter& operator=(const ZPostFilter&) = delete;

    // Empties the three lists: counts 0 and every entry zeroed.
    virtual void Flush();
    virtual void Update(ZRenderViewBase* /*view*/) {}
    virtual void Init() {}
    virtual void FrameUpdate() {}
    virtual void UpdateDynamic() {}
    // The base keeps the rectangle (x, y, width, height) for its subclass.
    virtual void SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    {
        m_alViewport[0] = x;
        m_alViewport[1] = y;
        m_alViewport[2] = width;
        m_alViewport[3] = height;
    }
    virtual void FreeDeviceBuffers() {}
    virtual void AllocateDeviceBuffers() {}
    // 256 entries of a colour set's palette, or null. The base has no storage and answers null.
    virtual uint32_t* GetRedPalette(int /*set*/) { return nullptr; }
    virtual uint32_t* GetGreenPalette(int /*set*/) { return nullptr; }
    virtual uint32_t* GetBluePalette(int /*set*/) { return nullptr; }
    virtual uint8_t* GetZBufferPalette() { return nullptr; }
    virtual bool UnlockRedPalette(int /*set*/) { return true; }
    virtual bool UnlockGreenPalette(int /*set*/) { return true; }
    virtual bool UnlockBluePalette(int /*set*/) { return true; }
    virtual bool UnlockZBufferPalette() { return true; }
    virtual bool IsZPassEnable() { return false; }
    virtual void EnableZPass(int /*on*/) {}
    // Both store the value when it is at least 2^-13, and 0 otherwise.
    virtual void SetDepthBlurriness(float value) { m_fDepthBlurriness = PostFilterClamp(value); }
    virtual void SetHeatShimmerSpeed(float value) { m_fHeatShimmerSpeed = PostFilterClamp(value); }
    virtual bool GotMotionBlur() { return false; }
    virtual void UpdateCurvePalettes() {}
    virtual void SaveScreenShot() {}

    void HandleExternalEditing(bool /*on*/) {}

    ZOldDrawSortList<768> m_BloomList;
    ZOldDrawSortList<256> m_DepthBlurList;
    ZOldDrawSortList<256> m_FirstPersonList;
    uint8_t m_bFirstPerson = 0;
    uint8_t m_bExternalEditing = 0;   // bit 0: the camera event does not mix

    float m_fDepthBlurriness = 0.0f;
    float m_fLastBlur = 0.0f;
    float m_fLastAmount = 0.0f;
    float m_fLastFrame = 1.0f;
    float m_fAngleX = 0.0f;
    float m_fAngleY = 0.0f;
    float m_fZoomX = 1.0f;
    float m_fZoomY = 1.0f;
    float m_fFinishAmount = 0.0f;
    float m_fFinishSelect = 0.0f;
    float m_fFinishBlur = 0.0f;
    float m_afColorOffset[6] = {};
    float m_fNoiseScale = 1.0f;
    float m_fNoiseMin = 0.0f;
    float m_fNoiseMax = 0.0f;
    float m_afNoiseColor[3] = {};
    float m_fBloomAmount = 0.0f;
    float m_fBloomBlur = 0.0f;
    float m_fHeatShimmerSpeed = 0.0f;
    float m_fShimmerAmplitude = 0.0f;
    float m_fShimmerDensity = 0.0f;

    uint32_t m_alViewport[4] = {};
};

// Writes every palette of a post filter in the order its renderer expects: the red palettes of
// sets 0-3, then the green, then the blue (each filled and unlocked only when got), then the
// Z-buffer palette (unlocked whether or not got), then UpdateCurvePalettes once. `fill` gets the
// set, the channel (0 red, 1 green, 2 blue) and the 256 entries.
template <class FillColour, class FillZ>
void PostFilterWritePalettes(ZPostFilter& filter, FillColour&& fill, FillZ&& fillZ)
{
    for (int channel = 0; channel < 3; ++channel) {
        for (int set = 0; set < ZPostFilter::kColourSets; ++set) {
            uint32_t* palette = channel == 0   ? filter.GetRedPalette(set)
                                : channel == 1 ? filter.GetGreenPalette(set)
                                               : filter.GetBluePalette(set);
            if (!palette)
                continue;
            fill(set, channel, palette);
            if (channel == 0)
                filter.UnlockRedPalette(set);
            else if (channel == 1)
                filter.UnlockGreenPalette(set);
            else
                filter.UnlockBluePalette(set);
        }
    }
    if (uint8_t* z = filter.GetZBufferPalette())
        fillZ(z);
    filter.UnlockZBufferPalette();
    filter.UpdateCurvePalettes();
}
