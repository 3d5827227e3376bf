#include "engine/objects/zgatelight.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZGateLightOmni, 0x8000F5, "ZOMNILIGHT")
KVN_GEOM_CLASS_DEFINE(ZGateLightSpot, 0x8000F9, "ZSPOTLIGHT")
KVN_GEOM_CLASS_DEFINE(ZGateLightSpotSquare, 0x8000F2, "ZSPOTLIGHTSQUARE")

namespace {
const bool s_abRegistered[] = {ZRegisterGeomClass<ZGateLightOmni>(), ZRegisterGeomClass<ZGateLightSpot>(),
                               ZRegisterGeomClass<ZGateLightSpotSquare>()};
}  // namespace

LINKSORTREFTAB* GateLightClones(ZGEOM* object)
{
    if (!object)
        return nullptr;
    if (object->IsA<ZGateLightOmni>())
        return &static_cast<ZGateLightOmni*>(object)->m_Clones;
    if (object->IsA<ZGateLightSpot>())
        return &static_cast<ZGateLightSpot*>(object)->m_Clones;
    if (object->IsA<ZGateLightSpotSquare>())
        return &static_cast<ZGateLightSpotSquare*>(object)->m_Clones;
    return nullptr;
}
