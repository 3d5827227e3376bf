// CCheckInside: the trigger volume of the levels. Attached to a geom whose volume stands for a
// region, it watches one object (the player by default, the geom the main camera follows, or
// each member of a list) and sends one message when the object enters and another when it
// leaves. A single object is tested against a cube grid's sub-boxes; lists, and any other
// volume, go through the geom's own point test.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZGEOM;

class CCheckInside : public ZBaseConRout {
public:
    // The payload the receiver gets: the own geom's ref and a zero word.
    struct SInsideMsg {
        uint64_t m_rSender;
        uint64_t m_lZero;
    };

    CCheckInside();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void CopyData(ZEventBase*) override {}
    void TimeUpdate() override;
    int Command(unsigned short id, void* data) override;
    virtual void SendMessage(unsigned short msg);

    // The inside test of one geom: its bound centre in the own geom's space, inside a cube
    // grid's sub-boxes, or within any other own geom's volume by 10 units' margin.
    bool IsInside(ZGEOM* geom);
    // The list members' test: the own geom's point test with the margin (a cube grid's too,
    // not its sub-boxes).
    bool IsInsideVolume(ZGEOM* geom);

    ZGEOMREF m_rTrackObj;
    ZGEOMREF m_rTarget;
    ZMsg m_msgEnter;
    ZMsg m_msgLeave;
    bool m_bHideGeom = false;
    bool m_bTrackCameraFollow = false;
    bool m_bTargetIsList = false;
    bool m_bOnce = false;
    bool m_bLeaveOnActivate = false;
    uint64_t m_rMainCamera = 0;
    uint16_t m_msgGetFollowGeom = 0;
    bool m_bInside = false;
    bool m_bJustActivated = true;

    static unsigned short s_msgActivate;
    static unsigned short s_msgDeActivate;
    static const RTP::ZPropertyInfo Info;

private:
    bool LocalPoint(ZGEOM* geom, float* point) const;
    void CheckSingle(ZGEOM* geom);
    void CheckList(ZGEOM* list);
};
