#include "engine/actors/player.h"

#include "engine/scene/classregistry.h"

KVN_GEOM_CLASS_DEFINE(ZPlayer, ZPlayer::kClass, "ZLNKWHANDS")

namespace {

const bool s_bPlayerRegistered = ZRegisterGeomClass<ZPlayer>();

}  // namespace

void ZPlayer::RemoveAimTarget(float time, ZIKCallBack callback)
{
    m_AimTarget.Remove(this, time, callback);
    m_Mask1 &= uint8_t(~kMaskAimInPosition);
}
