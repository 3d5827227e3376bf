#include "game/player/items/tk3itembomb.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ItemBomb, ZTK3ItemBomb::kClass, "ZTK3ItemWeapon")

namespace {

const bool s_bTK3ItemBombRegistered = ZRegisterGeomClass<ZTK3ItemBomb>();

}  // namespace
