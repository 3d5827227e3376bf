// ZCollisionDamage ("CollisionDamage"): a moving object that damages the characters it touches,
// a base amount for any touch and more the farther it moved since the last frame; at most 8
// touching characters are treated a frame. "Activate" and "Deactivate" switch it.
#pragma once

#include "engine/scene/baseconrout.h"

class ZGEOM;

class ZCollisionDamage : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    void Init() override {}
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Sends the target its damage record ("ProjectileHit", kind 10) unless the object stands
    // still with speed damage set, or the damage is not positive.
    void SendDamageMessage(ZGEOM* target, unsigned contact);

    static constexpr int kMaxListed = 64;
    static constexpr int kMaxTouches = 8;

    float m_vLastPos[3] = {0.0f, 0.0f, 0.0f};
    float m_fDamageBase = 0.0f;
    float m_fSpeedDamage = 0.0f;
    bool m_bStartOn = false;

    static const RTP::ZPropertyInfo Info;
};
