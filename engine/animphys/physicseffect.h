// ZPhysicsEffect ("ZLNKOBJ_PhysicsEffect", "PhysicsEffect"): wind on a physics-animated object.
// Each frame, with the blow probability, it pushes the object's bone-extension body along the
// wind vector at a constant or random strength. Random draws come from the system object's
// generator only, so one seed repeats a run. Main thread only.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

class ZBoneExtend;

class ZPhysicsEffect : public ZBaseConRout {
public:
    enum Strength : int32_t { CONSTANT = 0, RANDOM_LINEAR = 1, RANDOM_SQUARED = 2 };

    ZPhysicsEffect() = default;
    ~ZPhysicsEffect() override = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void CopyData(ZEventBase* source) override;

    // One frame's gust (nothing while the probability or the wind is zero).
    void BlowWind();

    ZBoneExtend* m_pBoneExtend = nullptr;   // not owned; null = inert
    uint32_t m_lBody = 0;
    bool m_bActive = true;
    float m_vWind[3] = {};
    Strength m_eStrength = CONSTANT;
    float m_fBlowProbability = 0.0f;

    static const RTP::ZPropertyInfo Info;
};
