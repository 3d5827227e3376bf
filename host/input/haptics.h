// The rumble-effect player of a game controller: numbered effects, each a pair of
// attack-decay-sustain-release envelopes (low motor, high motor), evaluated on every controller
// update against the system object's frame clock and handed to the device's motors.
#pragma once

#include <cstdint>

namespace SysInput {
class ZDevice;
}

struct ADSREnvelope {
    ADSREnvelope() = default;
    ADSREnvelope(float attack, float decay, float sustain, float release, float peak, float level,
                 float offset);
    // The level t seconds after the start; 0 before the start and after the release.
    float GetAmplitude(float t) const;
    float GetDuration() const { return m_fAttack + m_fDecay + m_fSustain + m_fRelease; }

    float m_fAttack = 0.0f;
    float m_fDecay = 0.0f;
    float m_fSustain = 0.0f;
    float m_fRelease = 0.0f;
    float m_fPeak = 0.0f;
    float m_fLevel = 0.0f;
    float m_fOffset = 0.0f;
    int32_t m_iEnabled = 0;
};

struct ADSRRumbler {
    ADSRRumbler() = default;
    ADSRRumbler(const ADSREnvelope& low, const ADSREnvelope& high) : m_Low(low), m_High(high) {}
    float GetDuration() const;

    ADSREnvelope m_Low;
    ADSREnvelope m_High;
};

class ZHapticsBase {
public:
    static constexpr int kMaxEffects = 5;
    static constexpr unsigned kEffectCount = 12;  // effect numbers 1 to 12

    struct SEffect {
        uint32_t m_lEffect;
        int32_t m_lStart;
        float m_fDuration;
        float m_fScale;
        float m_fLow;
        float m_fHigh;
        uint8_t m_bBackground;
    };

    explicit ZHapticsBase(SysInput::ZDevice* device) : m_pDevice(device) {}
    virtual ~ZHapticsBase() = default;

    virtual void Init(void* context);
    virtual void Update(void* context);
    // False when haptics are off, five effects run or the number is above 12; effect 0 stops
    // every running effect.
    virtual bool StartEffect(unsigned effect, float delay, float scale, bool background);
    virtual void StopEffects();
    virtual void EvaluateEffectInfo();
    virtual void CalcEffectResult();
    virtual void DisableEffects() { m_bDisabled = 1; }
    virtual void SetBGPitch(float low, float high);
    virtual int GetEffectID(const char*) { return 0; }
    // The configuration's "VibrationMode" (0 when absent) is non-zero.
    virtual bool HapticsEnabled();

    void SetDeviceRumblePitch(float low, float high);
    void Cleanup();

    // The table of Init (entry 0 is effect 1).
    static const ADSRRumbler* EffectTable();

    SysInput::ZDevice* m_pDevice;
    SEffect m_aEffects[kMaxEffects] = {};
    int32_t m_iCount = 0;
    int32_t m_iBackgroundCount = 0;
    float m_fResultLow = 0.0f;
    float m_fResultHigh = 0.0f;
    float m_fBackgroundLow = 0.0f;
    float m_fBackgroundHigh = 0.0f;
    float m_fSentLow = 0.0f;
    float m_fSentHigh = 0.0f;
    ADSRRumbler m_aTable[kEffectCount];
    uint8_t m_bDisabled = 0;

private:
    void MotorsOff();
    bool Paused() const;
};
