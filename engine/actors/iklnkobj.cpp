#include "engine/actors/iklnkobj.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZIKLNKOBJ, ZIKLNKOBJ::kClass, "ZLNKOBJ")

namespace {

const bool s_bIkLinkObjectRegistered = ZRegisterGeomClass<ZIKLNKOBJ>();

}  // namespace
