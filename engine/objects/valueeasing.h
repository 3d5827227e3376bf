// Value easing: a float animated over a time window through an easing curve (ZMapping and its
// power curve ZEaseIn), a polynomial ease in and out (EaseInEaseOut) and PullToValue, which
// moves a value toward a target by a fixed step.
#pragma once

#include <cstdint>

class ZMapping {
public:
    virtual ~ZMapping() = default;
    virtual float MapFunction(float u) { return u; }

    // True once the window is over (the current value is then the end value).
    bool FrameUpdate();
    // The current and start values := v; the window starts now on the mapping's clock.
    void SetCurVal(float v);

    uint8_t m_bInvert = 0;
    uint8_t m_bTwoHalves = 0;
    uint8_t m_bSystemClock = 0;   // the actual (unpaused) clock instead of the game time
    float m_fCurVal = 0.0f;
    float m_fEndVal = 0.0f;
    float m_fStartVal = 0.0f;
    int32_t m_iStartTime = 0;     // ticks of 1/1024 s
    int32_t m_iDuration = 0;

private:
    int32_t Now() const;
};

class ZEaseIn : public ZMapping {
public:
    float MapFunction(float u) override;

    int m_iPower = 0;
};

class EaseInEaseOut {
public:
    explicit EaseInEaseOut(int power = 2) : m_iPower(power) {}
    float PolyPow(float u) const;

    int m_iPower;
};

// Moves current toward target by step into value; true (value := target) once it arrives
// within epsilon or was there.
bool PullToValue(float& value, float current, float target, float step, float epsilon);
