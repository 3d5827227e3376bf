// Emitters that move and notify: ZSoundMove glides its emitter from waypoint to waypoint at a
// constant speed, ZSoundReposition makes it jump from waypoint to waypoint after random delays,
// and ZSoundNotify sends a message once the emitter's sound has really started playing.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZSoundMove : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    virtual void GetNextPos(float (&out)[3]);
    virtual void CalculateNewDirection();

    float m_vPosition[3] = {};
    float m_vTarget[3] = {};
    float m_vDirection[3] = {};
    float m_fSpeed = 0.0f;
    float m_fLastTime = 0.0f;
    REFTAB32 m_Waypoints;
    uint32_t m_lWaypointCount = 0;
    uint32_t m_lNextIndex = 0;
    ZGEOM* m_pMoved = nullptr;
    static const RTP::ZPropertyInfo Info;
};

class ZSoundReposition : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;
    virtual void GetNextPos(float (&out)[3]);

    float m_fShortest = 0.0f;
    float m_fLongest = 0.0f;
    REFTAB32 m_Waypoints;
    ZGEOM* m_pMoved = nullptr;
    float m_vPosition[3] = {};
    float m_fLastTime = 0.0f;
    float m_fDelay = 0.0f;
    uint32_t m_lWaypointCount = 0;
    uint32_t m_lNextIndex = 0;
    static const RTP::ZPropertyInfo Info;
};

class ZSoundNotify : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;

    ZGEOMREF m_rTarget;
    ZMsg m_nMessage;
    // The sound's time left at Init; nothing reads it.
    float m_fTimeLeft = 0.0f;
    static const RTP::ZPropertyInfo Info;
};
