// Gate lights: a light whose effect continues through the portals between rooms by copies of it,
// its clones, placed in the neighbouring rooms. One class per light kind: ZGateLightOmni,
// ZGateLightSpot and ZGateLightSpotSquare. So far only their class identities and the table of
// their clones; driving the clones (activation, enabling, multipliers) is not here yet.
#pragma once

#include "engine/foundation/linkreftab.h"
#include "engine/objects/zlightkinds.h"

// The clone table shared by the three gate classes: geom refs in table order.
template <class Kind>
class ZGateLight : public Kind {
public:
    using Kind::Kind;
    LINKSORTREFTAB m_Clones{4, 0};
};

class ZGateLightOmni : public ZGateLight<ZOMNILIGHT> {
public:
    using ZGateLight::ZGateLight;
    KVN_GEOM_CLASS_IDENTITY()
};

class ZGateLightSpot : public ZGateLight<ZSPOTLIGHT> {
public:
    using ZGateLight::ZGateLight;
    KVN_GEOM_CLASS_IDENTITY()
};

class ZGateLightSpotSquare : public ZGateLight<ZSPOTLIGHTSQUARE> {
public:
    using ZGateLight::ZGateLight;
    KVN_GEOM_CLASS_IDENTITY()
};

// The clone table of a gate light; null for any other object.
LINKSORTREFTAB* GateLightClones(ZGEOM* object);
