/*
 * Defines the game weapon's class identity under ZItemWeapon and registers it during static
 * initialisation.
 */
#include "game/player/tk3itemweapon.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ItemWeapon, ZTK3ItemWeapon::kClass, "ZItemWeapon")

namespace {

const bool s_bTK3ItemWeaponRegistered = ZRegisterGeomClass<ZTK3ItemWeapon>();

}  // namespace
