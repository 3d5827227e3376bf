// ZActorHeroCheckInside ("ActorHeroCheckInside"): fires once when the first actor or the player
// is inside its geom's volume ("actorherocheckinsideenter" to the target, naming who), then
// sleeps until "actorherocheckinsidereactivate". Each frame it either asks the entity tracker who
// is near or tests one of the answers.
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZActorHeroCheckInside : public ZBaseConRout {
public:
    static constexpr unsigned short kMsgEnter = 2105;
    static constexpr unsigned short kMsgReactivate = 2106;
    static constexpr int kMaxResults = 32;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // The geom's bounds centre in the volume of the routine's geom.
    bool IsInside(ZGEOM* geom);
    void CheckNearbyActors();

    ZGEOMREF m_rTarget;
    float m_fRadius = 0.0f;
    PF4::ZLocation m_Location;
    PF4::ZInterface::ZResult m_Results[kMaxResults];
    uint32_t m_nResults = 0;
    uint32_t m_nCursor = 0;
    int m_iActorSet = 0;
    int m_iPlayerSet = 0;

    static const RTP::ZPropertyInfo Info;
};
