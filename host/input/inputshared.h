// Small state the input devices share for the whole program: the video-skip suppression of
// Escape and pad buttons, whether a stick is moving, the look scale and the menu mouse motion.
#pragma once

#include <cstdint>

struct SInputSharedSDL {
    uint8_t m_bSuppressedEscape = 0;
    uint8_t m_abSuppressedPad[16] = {};
    uint8_t m_bStickMoving = 0;
    float m_fLookScale = 1.0f;
    float m_afMenuMouseMotion[2] = {};
};

SInputSharedSDL& InputShared();

// Sets the look scale (the right stick and mouse look are multiplied by it).
void InputSetLookScale(float scale);
// This frame's menu mouse motion.
void InputMenuMouseMotion(float* x, float* y);
