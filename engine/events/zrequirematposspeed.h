// ZRequireMatPosSpeed ("RequireMatPosSpeed"): hands a flying object its start values when the
// object asks for them (message 0x4004): its own place turned and moved at random within set
// ranges, a start velocity, a spin and its decay.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

// The start values a flying object asks for; the answering event sets m_bAnswered.
struct SGeomStartValues {
    uint8_t m_bAnswered = 0;
    uint8_t m_aPad[3] = {};
    float m_vVelocity[3] = {};     // in the object's own frame
    float m_vSpin[3] = {};         // radians per frame
    float m_vSpinDecay[3] = {};
    float m_vPosition[3] = {};     // local
    float m_mOrientation[9] = {};  // local
};
static_assert(sizeof(SGeomStartValues) == 88, "the start-values record is 88 bytes");

class ZRequireMatPosSpeed : public ZBaseConRout {
public:
    // The message a flying object sends itself for its start values.
    static constexpr unsigned short kMsgStartValues = 0x4004;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    int Command(unsigned short id, void* data) override;
    void End() override {}

    float m_vRandomRotation[3] = {};   // degrees in level data, radians after PostLoad
    float m_vRandomOffset[3] = {};
    float m_vSpin[3] = {};             // degrees in level data, radians after PostLoad
    float m_vSpinDecay[3] = {};
    float m_vStartVelocity[3] = {};

    static const RTP::ZPropertyInfo Info;
};
