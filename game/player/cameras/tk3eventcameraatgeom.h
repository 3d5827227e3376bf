// ZEventCameraAtGeom ("EventCameraAtGeom"): level data shows an event-camera shot on command. On
// "Activate" it pushes a shot from its camera geom (looking at its look-at geom when one is set)
// and, with a duration, pops it again once that many seconds of game time have passed.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZEventCameraAtGeom : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;
    void Init() override;
    void FrameUpdate() override;
    void End() override;
    int Command(unsigned short id, void* data) override;

    void Activate();
    void Deactivate();

    ZGEOMREF m_rCameraGeom;  // level data
    ZGEOMREF m_rLookAtGeom;  // level data
    int32_t m_iDuration = 0;  // seconds; 0 runs until deactivated
    float m_fElapsed = 0.0f;  // saved
    int32_t m_iEventId = 0;   // saved

    static ZMessageResolver m_msgActivate;
};
