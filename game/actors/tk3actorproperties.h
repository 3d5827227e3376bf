// ZTK3ActorProperties: a property geom an actor points to (its "ActorProperties" scene value)
// that tunes how the actor sees through the player's disguises: the disguises it knows, the
// inspection rate for those, its forget time, and the distance band of its inspection (metres,
// scaled at set-up by the difficulty and the notoriety).
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class REFTAB;

class ZTK3ActorProperties : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZTK3ActorProperties() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override { ZSTDOBJ::ClassInit(); }
    // Scales the distances and the forget time once.
    void ClassInit2() override;
    void ClassFrameUpdate() override {}
    int ClassCommand(unsigned short id, void* data) override
    {
        ZGEOM::ClassCommand(id, data);
        return 0;
    }
    virtual REFTAB* GetKnownTeskerAses() const { return m_pKnownTeskerAses; }

    bool IsKnownTeskerAs(unsigned long disguise) const;
    // 1 inside the band's near edge, 0 beyond its far edge, linear between (distance in units,
    // the band in metres).
    float GetInspectionMultiplier(float distance) const;
    // The distances' factor for a campaign notoriety.
    static float NotorietyFactor(int notoriety);

    REFTAB* m_pKnownTeskerAses = nullptr;
    float m_fKnownDisguiseRate = 0.0f;
    int32_t m_iForgetTime = 0;
    float m_fInspectionMinDist = 0.0f;
    float m_fInspectionMaxDist = 0.0f;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 2098239;
};
