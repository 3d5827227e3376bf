#include "engine/scene/skipsavegroup.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZSkipSaveGroup, 0x101770, "ZGROUP")

namespace {
const bool s_bRegistered = ZRegisterGeomClass<ZSkipSaveGroup>();
}  // namespace
