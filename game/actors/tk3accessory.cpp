/*
 * Registers the accessory geom class with its one streamed property, a flag that gates the
 * per-view hide test made against the current player.
 */
#include "game/actors/tk3accessory.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

KVN_GEOM_CLASS_DEFINE(ZTK3AccessoryGeom, ZTK3AccessoryGeom::kClass, "ZLNKOBJ")

namespace {

const bool s_bAccessoryRegistered = ZRegisterGeomClass<ZTK3AccessoryGeom>();

const RTP::ZPropertyBase p1 = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZTK3AccessoryGeom::m_bHideInFirstPerson>};

}  // namespace

const RTP::ZPropertyInfo ZTK3AccessoryGeom::Info = {&p1, &ZLNKOBJ::Info, "ZTK3AccessoryGeom"};

bool ZTK3AccessoryGeom::WantViewPrimHide(int view, bool flag)
{
    if (!m_bHideInFirstPerson)
        return false;
    // Without game data, or with a player of another class, this is null and the accessory stays
    // visible.
    ZTesker3* player = TK3Player();
    return player && (player->IsFirstPersonCamera(view, flag) || (player->m_ViewFlags & 4) != 0);
}
