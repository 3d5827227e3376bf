#include "engine/actors/player.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZPlayer, ZPlayer::kClass, "ZLNKWHANDS")

namespace {

const bool s_bPlayerRegistered = ZRegisterGeomClass<ZPlayer>();

}  // namespace
