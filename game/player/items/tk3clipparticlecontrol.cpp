// ZTK3ClipParticleControl: property and registration.
#include "game/player/items/tk3clipparticlecontrol.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ClipParticleControl, ZTK3ClipParticleControl::kClass, "ZAllocMany")

namespace {

const RTP::ZPropertyBase s_Value = {nullptr, nullptr, RTP::kSaveStream, RTP::kMember<&ZTK3ClipParticleControl::m_lValue>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ClipParticleControl>();

}  // namespace

const RTP::ZPropertyInfo ZTK3ClipParticleControl::Info = {&s_Value, &ZAllocMany::Info, "ZTK3ClipParticleControl"};
