// ZHFlow: the crowd. Bullets ask it whether their line meets a crowd member and make it panic
// around the shooter.
// Stand-in: members are spheres placed by the caller; it does not simulate, steer or animate
// them, and a panic source is only remembered.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

struct COLI;

class ZHFlow : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x200501;
    enum { kMaxMembers = 64 };

    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    // The crowd panics around a root-space point.
    void AddPanicSource(const float* point, float radius);
    // The query's segment (root space) against the members; the nearest hit within the query's
    // fraction fills the hit fields (the geom hit is the crowd itself). True on a hit.
    bool ChkLineColi(void* query, bool flag) override;
    // The same test for a caller that only looks (a laser sight): the members are not disturbed.
    bool ChkLineColiNoStateChange(COLI* query) { return ChkLineColi(query, true); }
    // A member sphere; false when the crowd is full.
    bool AddMember(const float* centre, float radius);

    struct SMember {
        float m_vCentre[3];
        float m_fRadius;
    };
    SMember m_aMembers[kMaxMembers] = {};
    int m_nMembers = 0;
    float m_vPanicPoint[3] = {0.0f, 0.0f, 0.0f};
    float m_fPanicRadius = 0.0f;
    int m_nPanicSources = 0;
};
