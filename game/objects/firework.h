// Fireworks. CFireworkGroupController ("FireworkGroupController", on a group) tells everything
// below its group "MSG_ACTIVATEFIREWORKGROUP" every interval (60 s when none is given);
// CFireworkBox ("FireworkBox") answers with a series of rockets, copies of its rocket template
// launched one after another in random directions within a cone about the box's orientation.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class CFireworkGroupController : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;

    // Launches the group now.
    void ActivateGroup();

    float m_fInterval = 0.0f;
    bool m_bFireAtOnce = false;
    bool m_bFiredOnce = false;
    float m_fLastTime = 0.0f;

    static const RTP::ZPropertyInfo Info;
};

class CFireworkBox : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // One rocket, unless the condition geom forbids it.
    void ActivateFirework();
    // Tilts m (3 x 3) by a random angle within the cone about a random horizontal axis.
    void CalculateRandomCone(float* m);

    ZGEOMREF m_rCondition;
    ZGEOMREF m_rRocket;
    float m_fShotDelay = 0.0f;
    int32_t m_nShots = 0;
    float m_fConeAngle = 0.0f;
    float m_fLaunchOffset = 100.0f;
    bool m_bLaunchAtOnce = false;
    int32_t m_nShotsDone = 0;
    float m_fLastShotTime = 0.0f;

    static const RTP::ZPropertyInfo Info;
};
