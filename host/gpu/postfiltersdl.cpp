#include "host/gpu/postfiltersdl.h"

namespace {

// A set out of range falls back to set 0 rather than reading past the storage.
int PostFilterSetIndex(int set)
{
    return set >= 0 && set < ZPostFilter::kColourSets ? set : 0;
}

}  // namespace

ZPostFilterSDL::ZPostFilterSDL()
{
    for (auto& set : m_aaPalettes) {
        for (uint32_t i = 0; i < kPaletteEntries; ++i) {
            set[0][i] = i;
            set[1][i] = i << 8;
            set[2][i] = i << 16;
        }
    }
    UpdateCurvePalettes();
}

uint32_t* ZPostFilterSDL::GetRedPalette(int set)
{
    return m_aaPalettes[PostFilterSetIndex(set)][0];
}

uint32_t* ZPostFilterSDL::GetGreenPalette(int set)
{
    return m_aaPalettes[PostFilterSetIndex(set)][1];
}

uint32_t* ZPostFilterSDL::GetBluePalette(int set)
{
    return m_aaPalettes[PostFilterSetIndex(set)][2];
}

void ZPostFilterSDL::UpdateCurvePalettes()
{
    for (int i = 0; i < kPaletteEntries; ++i)
        m_afDepthTable[i] = float(m_aZBufferPalette[i]) / 255.0f;
}
