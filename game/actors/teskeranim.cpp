/*
 * Hands an animation collection name from the scene to the player in PostLoad, while CopyData
 * carries a name not yet used over to a copy.
 */
#include "game/actors/teskeranim.h"

#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/tk3actor.h"
#include "game/player/tesker3.h"

KVN_GEOM_CLASS_DEFINE(ZTeskerAnim, ZTeskerAnim::kClass, "ZSTDOBJ")

namespace {

const bool s_bTeskerAnimRegistered = ZRegisterGeomClass<ZTeskerAnim>();

const RTP::ZPropertyBase p1 = {nullptr, nullptr, RTP::kSceneStream, RTP::kMember<&ZTeskerAnim::m_AnimCollection>};

}  // namespace

const RTP::ZPropertyInfo ZTeskerAnim::Info = {&p1, &ZSTDOBJ::Info, "ZTeskerAnim"};

bool ZTeskerAnim::PostLoad(ISerializerStream&)
{
    const char* name = m_AnimCollection.GetText();
    if (name && *name) {
        if (ZTesker3* player = TK3Player())
            player->SetAnimCollectionProperty(m_AnimCollection);
    }
    // Cleared even when there was no player to take it, so the name is not kept for a later try.
    m_AnimCollection = ZRTString();
    return true;
}

void ZTeskerAnim::CopyData(const ZGEOM* other)
{
    // The class test guards the cast; null or another class leaves the name as it was.
    if (other && other->IsA<ZTeskerAnim>())
        m_AnimCollection = static_cast<const ZTeskerAnim*>(other)->m_AnimCollection;
    ZGEOM::CopyData(other);
}
