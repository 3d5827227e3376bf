// ZGeomSpawn ("GeomSpawn"): makes a copy of a template object at its own object's place every
// interval, with random turns and offsets within set ranges; starts at once or on a message,
// can spawn only while the camera is in its object's room, and can stop after a set time.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZGROUP;

class ZGeomSpawn : public ZBaseConRout {
public:
    enum GEOMDEST : int32_t { GD_PARENT = 0, GD_OWNER = 1, GD_ROOT = 2 };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void CopyData(ZEventBase* source) override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override {}
    // Ends a spawning run whose duration has passed: an event without a start message removes
    // itself, one with a start message waits for the next. True when the run ended.
    virtual bool CheckDeactivate();

    ZGEOMREF m_rTemplate;
    int32_t m_eDest = GD_PARENT;
    ZMsg m_msgStart;
    float m_fInterval = 0.0f;
    float m_fDuration = 0.0f;
    bool m_bCameraDependent = false;
    float m_vRandomRotation[3] = {};   // degrees in level data, radians after Init
    float m_vRandomOffset[3] = {};

    int32_t m_tNextSpawn = 0;   // game-time ticks
    int32_t m_tStart = 0;
    bool m_bRunning = false;
    bool m_bCameraIn = true;
    bool m_bRandomRotation = false;
    bool m_bRandomOffset = false;

    static const RTP::ZPropertyInfo Info;

private:
    // One copy of the template at the own object's place, varied by the random ranges.
    void Spawn(ZGEOM* source);
    // Carries (matrix, position), given in the own object's parent frame, into the frame of the
    // group the copy goes to and returns that group; null when there is none.
    ZGROUP* Destination(float* matrix, float* position) const;
};
