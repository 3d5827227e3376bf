// ZPostFilterSDL: the desktop post filter of a view. It keeps the four colour-curve palette
// sets and the Z-buffer palette itself (so its getters never answer null) and derives its depth
// table from the Z-buffer palette. Its passes are not drawn yet.
#pragma once

#include "engine/render/postfilter.h"

#include <cstdint>

class ZPostFilterSDL : public ZPostFilter {
public:
    // Identity colour sets (red entry i = i, green i × 256, blue i × 65536) and a zero Z palette.
    ZPostFilterSDL();
    ~ZPostFilterSDL() override = default;

    uint32_t* GetRedPalette(int set) override;
    uint32_t* GetGreenPalette(int set) override;
    uint32_t* GetBluePalette(int set) override;
    uint8_t* GetZBufferPalette() override { return m_aZBufferPalette; }
    // The depth table: entry i is Z-buffer palette entry i as a fraction of 255.
    void UpdateCurvePalettes() override;
    void SaveScreenShot() override {}

    uint32_t m_aaPalettes[kColourSets][3][kPaletteEntries];
    uint8_t m_aZBufferPalette[kPaletteEntries] = {};
    float m_afDepthTable[kPaletteEntries] = {};
};
