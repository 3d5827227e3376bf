// ZLightFlicker ("LightFlicker"): makes a lamp flicker at random, with a sound at every change,
// for ever or for a limited time after its lamp is switched on. It switches its lamp's lists
// (when the geom carries "AffectedByLightSwitch"), else its own lists, else its own geom. The
// phase lengths come from the C library's rand(), which nothing seeds from a clock, so a
// deterministic run repeats.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZAffectedByLightSwitch;
class ZGEOM;

class ZLightFlicker : public ZBaseConRout {
public:
    // Frames of a scene in which a lamp switched on does not start a limited flicker.
    static constexpr uint32_t kStartFrames = 3;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Finds the lamp; without a time limit the flicker starts at once.
    void Init() override;
    // Counts the phase down and changes it in the frame its time runs out.
    void FrameUpdate() override;
    // The geom's lamp routine as it is now (kept in m_pAffected): a lamp routine may remove
    // itself at its own Init after this one's, or go with the lamp's glass.
    ZAffectedByLightSwitch* Lamp();

    // Called by the lamp when it is switched: off (or without a dark phase) stops the flicker,
    // on starts it, except a limited flicker in the scene's first frames.
    void SetActive(bool on);
    // Switches to the current phase and plays the sound.
    void Toggle();
    void PlaySound();
    // An environment by its colour, a light by its multiplier, any other geom by hiding it;
    // inactive lights and geoms are left alone.
    static void SetActive(ZGEOM* geom, bool lit);

    uint32_t m_rFlickerSound = 0;       // 0: silent
    REFTAB m_FlickerGeoms{1, 0};        // lit in the lit phase
    REFTAB m_InverseGeoms{1, 0};        // lit in the dark phase
    float m_fMaxOnTime = 0.0f;
    float m_fMaxOffTime = 0.0f;
    uint8_t m_nTimeLimit = 0;           // seconds; 0: for ever
    ZAffectedByLightSwitch* m_pAffected = nullptr;  // the lamp at the last look (Lamp())
    bool m_bLit = true;
    float m_fCountdown = 0.0f;          // seconds left in the phase
    float m_fElapsed = 1.0e38f;         // seconds flickered since the last start

    static const RTP::ZPropertyInfo Info;
};
