// Gate lights: a light whose effect continues through the portals between rooms by copies of it,
// its clones, placed in the neighbouring rooms. One class per light kind: ZGateLightOmni,
// ZGateLightSpot and ZGateLightSpotSquare. The gate light passes activation, enabling,
// disabling, display and multiplier changes on to every clone that still resolves, makes each
// clone know its gate light at class init 2 and deletes its clones with itself.
#pragma once

#include "engine/foundation/linkreftab.h"
#include "engine/objects/zlightkinds.h"

enum EGateLightType : int32_t { CLONES = 0, AIMATGATES = 1 };
enum EGateLightFilter : int32_t { EXCLUDE = 0, INCLUDE = 1 };

// The members and forwarding shared by the three gate classes.
template <class Kind>
class ZGateLight : public Kind {
public:
    using Kind::Kind;
    ~ZGateLight() override;

    void ClassInit2() override;
    void Activate(bool on) override;
    void Enable() override;
    void Disable() override;
    void SetMultiplier(float multiplier) override;
    void CopyData(const ZGEOM* source) override;

    // Calls f(clone) for each clone that resolves to a light other than the gate light.
    template <class F>
    void ForEachClone(F f)
    {
        RefRun run;
        m_Clones.RunInitNxtRef(run);
        while (REF* entry = m_Clones.RunNxtRefPtr(run)) {
            ZGEOM* clone = ZGEOM::RefToPtr(*entry);
            if (clone && clone != this && clone->IsA<ZLIGHT>())
                f(*static_cast<ZLIGHT*>(clone));
        }
    }

    EGateLightType m_eType = CLONES;
    REFTAB m_Gates{1, 0};
    EGateLightFilter m_eFilter = EXCLUDE;
    LINKSORTREFTAB m_Clones{4, 0};
};

class ZGateLightOmni : public ZGateLight<ZOMNILIGHT> {
public:
    using ZGateLight::ZGateLight;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Display(bool on) override;
    void CopyData(const ZGEOM* source) override;

    REFTAB m_Targets{4, 0};

    static const RTP::ZPropertyInfo Info;
};

class ZGateLightSpot : public ZGateLight<ZSPOTLIGHT> {
public:
    using ZGateLight::ZGateLight;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    static const RTP::ZPropertyInfo Info;
};

class ZGateLightSpotSquare : public ZGateLight<ZSPOTLIGHTSQUARE> {
public:
    using ZGateLight::ZGateLight;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    static const RTP::ZPropertyInfo Info;
};

// The clone table of a gate light; null for any other object.
LINKSORTREFTAB* GateLightClones(ZGEOM* object);
