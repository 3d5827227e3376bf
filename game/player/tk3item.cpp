/*
 * Defines the class identities of the game's item and container and registers both during static
 * initialisation, each under its engine base class.
 */
#include "game/player/tk3item.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTK3Item, ZTK3Item::kClass, "ZItem")
KVN_GEOM_CLASS_DEFINE(ZTK3ItemContainer, ZTK3ItemContainer::kClass, "ZItemContainer")

namespace {

const bool s_bTK3ItemRegistered = ZRegisterGeomClass<ZTK3Item>();
const bool s_bTK3ItemContainerRegistered = ZRegisterGeomClass<ZTK3ItemContainer>();

}  // namespace
