// ZEngineGeomControl: the queue of scene object records moved during a frame. A move queues the
// record once (control bit 0x20000000 marks it queued); once per frame the queue is worked off
// in one pass, which brings the records' bounds and rooms up to date and tells the light lists
// about lights that moved. The one instance is the global EngineGeomControl. Main thread only.
#pragma once

#include <cstdint>

class ZBaseGeom;

class ZEngineGeomControl {
public:
    static constexpr unsigned kQueueSize = 128;
    static constexpr unsigned kMaxLights = 128;

    ZEngineGeomControl() = default;
    virtual ~ZEngineGeomControl() = default;

    virtual void GeomMoved(ZBaseGeom* record);
    // Works off the queue (records that still exist) and empties it.
    virtual void UpdateMovedGeoms();
    // Empties the queue; the queued bits stay set.
    virtual void Clear() { m_nQueued = 0; }
    virtual void OrmsLights();
    virtual void UpdateChangedLights(ZBaseGeom** lights, unsigned n);

    uint64_t m_aQueue[kQueueSize] = {};
    uint32_t m_nQueued = 0;
    bool m_bEnabled = false;
};

extern ZEngineGeomControl EngineGeomControl;
