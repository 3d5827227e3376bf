// CEaseInOut: a value that eases between two limits: towards the on value at its rate per second
// while its flag is set, back towards the off value at twice that rate while it is clear. The
// player's movement control turns with one (a held stick turns slowly at first).
#pragma once

#include "engine/foundation/rtp.h"

#include <cstdint>

struct CEaseInOut : ZSerializableBase {
    // Starts at the off value with the flag clear.
    CEaseInOut(float off, float on, float rate);

    // One frame of the system interface's frame time.
    void Update();
    // The value jumps to the limit of the flag.
    void Reset() { m_fValue = m_bOn ? m_fOnValue : m_fOffValue; }

    float m_fOnValue;
    float m_fOffValue;
    float m_fRate;
    float m_fValue;
    uint8_t m_bOn = 0;

    static const RTP::ZPropertyInfo Info;
};
