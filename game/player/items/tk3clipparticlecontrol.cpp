// ZTK3ClipParticleControl: property and registration.
#include "game/player/items/tk3clipparticlecontrol.h"

#include "engine/actors/actor.h"
#include "engine/actors/player.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/player/items/tk3itemweapon.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTK3ClipParticleControl, ZTK3ClipParticleControl::kClass, "ZAllocMany")

namespace {

const RTP::ZPropertyBase s_Value = {nullptr, nullptr, RTP::kSaveStream, RTP::kMember<&ZTK3ClipParticleControl::m_lValue>};

const bool s_bRegistered = ZRegisterGeomClass<ZTK3ClipParticleControl>();

ZMessageResolver s_msgSetVelocity("SetVelocity");
constexpr uint32_t kInView = 16;
// The square of 2000, so the distance test can compare squared lengths without taking a root.
constexpr float kFarSquared = 4000000.0f;

// The rigid body's velocity record, then the interval it spans.
struct SThrow {
    SRigidBodyVelocity m_Velocity;
    float m_fInterval;
};

}  // namespace

const RTP::ZPropertyInfo ZTK3ClipParticleControl::Info = {&s_Value, &ZAllocMany::Info, "ZTK3ClipParticleControl"};

void ZTK3ClipParticleControl::SpawnClipAtMatPosSpeed(const float* matrix, const float* position,
                                                     const float* direction, ZGEOM* weapon, bool revolver)
{
    // The class is checked before the cast, and a null weapon, one of another class or one that
    // nobody holds all end in a null holder and no throw.
    ZGEOM* holder = weapon && weapon->IsA<ZTK3ItemWeapon>() ? static_cast<ZTK3ItemWeapon*>(weapon)->GetItemOwner()
                                                            : nullptr;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!holder || !root)
        return;
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // The player skips these tests. For another character they need player 0 to measure from, so
    // without one nothing is thrown. They run before AllocOne, so a refused throw takes no member
    // out of the pool.
    if (holder != player && holder->IsA<ZActor>()) {
        if (!(holder->m_pBaseGeom->GetControl() & kInView) || !player)
            return;
        float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
        player->GetRootPoint(a);
        holder->GetRootPoint(b);
        const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > kFarSquared)
            return;
    }
    ZAllocMany* copy = AllocOne(root, false);
    if (!copy)
        return;
    float identity[9];
    mreset(identity);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // Puts the pieces back onto the copy's own origin, so that they follow the root placed below
    // whatever an earlier use left in them.
    for (ZBaseGeom* child = copy->m_pFirstChild; child; child = child->Next())
        child->SetMatPos(identity, origin);
    copy->SetRootTM(matrix, position);
    copy->MakeActive();
    copy->MakeDynamic(true);
    copy->SetAutoRoomAssign(true);
    // A member that has been thrown before may still carry its rigid body, so one is added only
    // when none is found.
    ZEventBase* event = copy->FindEvent("QRigidBody");
    if (!event)
        event = copy->AddEvent("ZGEOM_QRigidBody");
    if (m_nMessage)
        copy->SendCommand(m_nMessage, nullptr, this);
    const float speed = revolver ? 1.3f : 5.0f;
    SThrow record;
    std::memcpy(record.m_Velocity.m_mPrevious, matrix, sizeof record.m_Velocity.m_mPrevious);
    std::memcpy(record.m_Velocity.m_mCurrent, matrix, sizeof record.m_Velocity.m_mCurrent);
    // The speed is expressed as two positions and the time between them. With a direction of
    // length 1 they lie 5.0 apart over 0.1, a speed of 50, or 13 for revolver bullets. Both
    // matrices are the same, so the record holds no rotation.
    for (int k = 0; k < 3; ++k) {
        record.m_Velocity.m_vPreviousPos[k] = position[k] + direction[k] * speed;
        record.m_Velocity.m_vCurrentPos[k] = position[k];
    }
    record.m_fInterval = 0.1f;
    copy->SendCommand(s_msgSetVelocity.Id(), &record, this);
    // Enabled last, when the placement and the velocity have been handed over.
    if (event)
        static_cast<CRigidBody*>(event)->Enable();
}
