#include "engine/objects/zlightkinds.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZOMNILIGHT, 0x800024, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZSPOTLIGHT, 0x800023, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZSPOTLIGHTSQUARE, 0x800020, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZENVIRONMENT, 0x80000D, "ZLIGHT")

namespace {
const bool s_abRegistered[] = {ZRegisterGeomClass<ZOMNILIGHT>(), ZRegisterGeomClass<ZSPOTLIGHT>(),
                               ZRegisterGeomClass<ZSPOTLIGHTSQUARE>(), ZRegisterGeomClass<ZENVIRONMENT>()};
}  // namespace
