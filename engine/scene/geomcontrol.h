// ZEngineGeomControl: the queue of scene objects moved during a frame, worked off once per frame
// by the engine frame. Objects are not queued yet (moves arrive with the scene object records),
// so a pass only empties the queue.
#pragma once

#include <cstdint>

class ZEngineGeomControl {
public:
    static constexpr unsigned kQueueSize = 128;

    virtual ~ZEngineGeomControl() = default;

    // Works off the queue and empties it.
    virtual void UpdateMovedGeoms();
    // Empties the queue.
    virtual void Clear() { m_nQueued = 0; }

    uint64_t m_aQueue[kQueueSize] = {};
    uint32_t m_nQueued = 0;
    bool m_bEnabled = false;
};

extern ZEngineGeomControl EngineGeomControl;
