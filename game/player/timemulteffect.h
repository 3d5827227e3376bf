// ZTimeMultEffectControl: slow motion. An activation ramps the game-time multiplier from its
// value at that moment to a target over the ramp-in time and back over the ramp-out time; Stop
// puts back the multiplier saved by the last activation. Activations are ignored while the
// switch g_iEnableTimeEffects is 0, which is how the game starts and stays.
#pragma once

#include "engine/foundation/rtp.h"
#include "engine/foundation/timetype.h"

extern int g_iEnableTimeEffects;

struct ZTimeMultEffectControl : ZSerializableBase {
    ZTimeMultEffectControl();

    void Activate(float target, float rampIn, float rampOut);
    // As Activate, but only when at least minGap seconds have passed since the last one ended.
    void ActivateWithTimeCheck(float target, float rampIn, float rampOut, float minGap);
    void Update();
    void Stop();

    float m_fSavedMultiplier = 1.0f;
    float m_fTargetMultiplier = 1.0f;
    float m_fCurrentMultiplier = 1.0f;
    TIMETYPE m_tStart;
    TIMETYPE m_tRampInEnd;
    TIMETYPE m_tEnd;
    bool m_bActive = false;
    // Whether an activation has saved a multiplier that Stop can put back.
    bool m_bSaved = false;

    static const RTP::ZPropertyInfo Info;
};
