#include "engine/actors/lnkwhands.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZLNKWHANDS, ZLNKWHANDS::kClass, "ZCTRLIKLNKOBJ")

namespace {

const bool s_bBodyWithHandsRegistered = ZRegisterGeomClass<ZLNKWHANDS>();

}  // namespace
