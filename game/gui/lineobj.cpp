/*
 * Defines ZLINEOBJ's class identity and registers it during static initialization.
 */
#include "game/gui/lineobj.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZLINEOBJ, ZLINEOBJ::kClass, "ZCHAROBJ")

namespace {

const bool s_bLineObjRegistered = ZRegisterGeomClass<ZLINEOBJ>();

}  // namespace
