// ZCheckDistance ("CheckDistance"): watches listed objects against an upright cylinder around
// its geom and tells its own geom when one enters ("checkdistanceenter") or leaves
// ("checkdistanceleave"), the data pointing at the object's ref.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

class ZCheckDistance : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgEnter = 2103;
    static constexpr unsigned short kMsgLeave = 2104;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    void CopyData(ZEventBase* source) override;
    void TimeUpdate() override;
    // "activate" checks at once from now on; "deactivate" checks a last time and stops.
    int Command(unsigned short id, void* data) override;

    REFTAB m_Objects{32, 0};
    float m_fRadius = 1.0f;      // in the geom's local x-z plane
    float m_fHalfHeight = 0.0f;  // along the local y axis
    int m_iInsideBits = 0;
    bool m_bCheckOn = true;
    bool m_bSharedBitsLogged = false;

    static ZMessageResolver m_msgActivate, m_msgDeactivate;
    static const RTP::ZPropertyInfo Info;
};
