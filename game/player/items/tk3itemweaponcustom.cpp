#include "game/player/items/tk3itemweaponcustom.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ItemWeaponCustom, ZTK3ItemWeaponCustom::kClass, "ZTK3ItemWeapon")

namespace {

const bool s_bTK3ItemWeaponCustomRegistered = ZRegisterGeomClass<ZTK3ItemWeaponCustom>();

}  // namespace
