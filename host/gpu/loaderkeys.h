// The loading screen's key frames: the look of a picture at a time and progress, and the
// stepping of the sequence time with its hold at full progress.
#pragma once

#include <cstdint>

struct SLoaderKeySDL {
    float m_fTime;
    bool m_bTimeInterpolated;
    bool m_bProgressInterpolated;
    float m_fX;
    float m_fY;
    float m_fMultiply;
    float m_fOpacity;
};
static_assert(sizeof(SLoaderKeySDL) == 24);

// How a picture is drawn in one step: hidden, or its colour and alpha bytes and its offset.
struct SLoaderLookSDL {
    bool m_bVisible;
    uint8_t m_bColour;
    uint8_t m_bAlpha;
    float m_fX;
    float m_fY;
};

// The look of a picture of `count` keys (at least 1) at `time` with load `progress`.
SLoaderLookSDL LoaderPictureLook(const SLoaderKeySDL* keys, uint32_t count, float time, float progress);
// The time after `seconds` more (at most 0.1 counted), held at `hold` while progress is below 1.
float LoaderAdvance(float time, float seconds, float progress, float hold);
