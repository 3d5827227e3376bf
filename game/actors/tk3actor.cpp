#include "game/actors/tk3actor.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZTK3Actor, ZTK3Actor::kClass, "ZActor")

namespace {

const bool s_bTK3ActorRegistered = ZRegisterGeomClass<ZTK3Actor>();

}  // namespace
