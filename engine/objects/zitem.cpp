#include "engine/objects/zitem.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZItem, ZItem::kClass, "ZGROUP")
KVN_GEOM_CLASS_DEFINE(ZItemContainer, ZItemContainer::kClass, "ZItem")

namespace {

const bool s_bItemRegistered = ZRegisterGeomClass<ZItem>();
const bool s_bItemContainerRegistered = ZRegisterGeomClass<ZItemContainer>();

}  // namespace
