// The twelve rumble effects: attack, decay, sustain time, release (seconds), peak and sustain
// level of the low motor, then of the high motor.
#include "host/input/haptics.h"

namespace {

// The first six values shape the low motor's envelope and the last six the high motor's, both in
// the same order; the seventh envelope argument is 0.0 for both.
ADSRRumbler Effect(float la, float ld, float ls, float lr, float lp, float ll, float ha, float hd,
                   float hs, float hr, float hp, float hl)
{
    return ADSRRumbler(ADSREnvelope(la, ld, ls, lr, lp, ll, 0.0f),
                       ADSREnvelope(ha, hd, hs, hr, hp, hl, 0.0f));
}

}  // namespace

const ADSRRumbler* ZHapticsBase::EffectTable()
{
    // Built once, on the first call, and shared by later calls. Rows carry no number of their own,
    // so their position is all that tells them apart. In row 2 the low motor falls from 1 to 0.5
    // in 0.015 s, holds 0.025 s and releases over 0.35 s, 0.39 s in all, while the high motor ends
    // after 0.055 s.
    static const ADSRRumbler s_aTable[kEffectCount] = {
        Effect(0, 0, 0, 0.05f, 0, 0, /**/ 0, 0.037f, 0, 0, 1, 1),
        Effect(0, 0, 0, 0.05f, 0, 0, /**/ 0, 0.04f, 0, 0, 1, 1),
        Effect(0, 0.015f, 0.025f, 0.35f, 1, 0.5f, /**/ 0, 0.04f, 0.015f, 0, 1, 1),
        Effect(0, 0.017f, 0.02f, 0.3f, 1, 1, /**/ 0, 0.04f, 0.025f, 0, 1, 1),
        Effect(0, 0.02f, 0.025f, 0.3f, 1, 1, /**/ 0, 0.04f, 0.035f, 0.1f, 1, 1),
        Effect(0.09f, 0.1f, 0.5f, 0.23f, 1, 0.25f, /**/ 0, 0.1f, 0.02f, 0, 1, 0),
        Effect(0.09f, 0.5f, 0.5f, 0.23f, 1, 0.5f, /**/ 0, 0.1f, 0.02f, 0, 1, 0),
        Effect(0.03f, 0.09f, 0.12f, 0.12f, 0.6f, 0.2f, /**/ 0, 0.07f, 0, 0, 0.6f, 0),
        Effect(0.03f, 0.05f, 0.05f, 0.02f, 0.6f, 0.2f, /**/ 0, 0.03f, 0, 0, 0.6f, 0),
        Effect(0.03f, 0.09f, 0.12f, 0.02f, 0.8f, 0.2f, /**/ 0, 0.03f, 0, 0, 0.6f, 0),
        Effect(0.03f, 0.15f, 0.07f, 0.05f, 0.6f, 0.3f, /**/ 0, 0.1f, 0.03f, 0, 0.8f, 0.8f),
        Effect(0.03f, 0.15f, 0.13f, 0.05f, 0.8f, 0.4f, /**/ 0, 0.1f, 0.05f, 0, 1, 1),
    };
    return s_aTable;
}
