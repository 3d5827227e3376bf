// ZObjectMover ("ZGEOM_ObjectMover", "ObjectMover"): moves its geom along a list of waypoints
// at a fixed speed when told "ObjectMoverActivate"; on arrival an item host is hidden, an
// effect is copied in at the host and the host can be handed to a receiver's inventory.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZObjectMover : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Looks up the message ids it uses.
    void Init() override;
    bool PostLoad(ISerializerStream& stream) override;
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void* data) override;
    void FrameUpdate() override;

    // Starts the leg to the next waypoint; false when none is left.
    bool IncWaypointIndex();
    void ActivateEffect();

    REFTAB m_Waypoints{2, 0};
    float m_fSpeed = 0.0f;
    bool m_bSceneFlag = false;
    ZGEOMREF m_rEffect;
    ZGEOMREF m_rReceiver;
    ZGEOMREF m_rCurrentWaypoint;
    int32_t m_iWaypointIndex = 0;
    bool m_bMoving = false;
    bool m_bHasWaypoints = false;
    bool m_bArrived = false;
    float m_vTargetPos[3] = {};
    float m_mTarget[9] = {};
    float m_mCurrent[9] = {};
    float m_vCurrentPos[3] = {};
    float m_vStep[3] = {};
    float m_vVelocity[3] = {};
    float m_fRemaining = 0.0f;

    unsigned short m_msgDeactivate = 0;
    unsigned short m_msgActivate = 0;
    unsigned short m_msgAddItemToInventory = 0;

    static const RTP::ZPropertyInfo Info;
};
