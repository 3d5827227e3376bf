// The two blur schemes of the post filter's half-size textures, as step lists and parameters:
// the level blur (box passes of growing radius, PC data) and the two-pass Gaussian blur.
#pragma once

#include <cstdint>

constexpr int kPcBlurSteps = 24;

struct SPcBlurListSDL {
    float m_aafSteps[kPcBlurSteps][2];   // radius, weight
    int32_t m_lCount;
};

struct SPcBlurStateSDL {
    SPcBlurListSDL m_aLists[3];
    int32_t m_lSelector;
    int32_t m_lResult;      // the list holding the steps
    int32_t m_lIntensity;
};

// Builds the step list of the level blur for amount x from `level` on; start from a zeroed
// state with its intensity set.
void PcBlurLevel(SPcBlurStateSDL* state, int level, float x);

// One pass of the Gaussian blur: taps (0 when sigma is too small to matter), sigma and the
// texel step along the pass, in texture coordinates.
struct SPostGaussPassSDL {
    float m_fTaps;
    float m_fSigma;
    float m_fStep;
};

struct SPostGaussSDL {
    bool m_bSkip;             // amount 0 at intensity 1: no pass at all
    float m_fTint;            // red, green and blue of the first pass
    SPostGaussPassSDL m_Horizontal;
    SPostGaussPassSDL m_Vertical;
};

// The Gaussian blur of `amount` at `intensity` on a target of width x height pixels.
SPostGaussSDL PostGaussParameters(float amount, float intensity, uint32_t width, uint32_t height);
