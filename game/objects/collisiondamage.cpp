// ZCollisionDamage: the characters in the object's box, their own box tests and the damage by
// the distance moved.
#include "game/objects/collisiondamage.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/collide.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/tesker3level.h"

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZCollisionDamage> s_Registration("ZGEOM_CollisionDamage", "CollisionDamage", "ZGEOM", 48);

using RTP::kMember;
using C = ZCollisionDamage;
const RTP::ZPropertyBase s_CdStartOn = {nullptr, nullptr, RTP::kSceneStream, kMember<&C::m_bStartOn>};
const RTP::ZPropertyBase s_CdSpeed = {&s_CdStartOn, nullptr, RTP::kSceneStream, kMember<&C::m_fSpeedDamage>};
const RTP::ZPropertyBase s_CdBase = {&s_CdSpeed, nullptr, RTP::kSceneStream, kMember<&C::m_fDamageBase>};

// The damage kind of a moving object's touch.
constexpr uint32_t kCdCollisionKind = 10;

ZMessageResolver s_msgCdStart("Activate");
ZMessageResolver s_msgCdStop("Deactivate");
ZMessageResolver s_msgCdProjectileHit("ProjectileHit");

void CdRootPoint(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    geom->GetRootPoint(out);
}

}  // namespace

const RTP::ZPropertyInfo ZCollisionDamage::Info = {&s_CdBase, &ZBaseConRout::Info, "ZCollisionDamage"};

void ZCollisionDamage::Init2()
{
    if (!m_bStartOn)
        DeactivateFrameUpdate();
    // Seeds the last position, so that the first frame's distance is measured from where the
    // object starts and not from the origin.
    if (m_pGeom)
        CdRootPoint(m_pGeom, m_vLastPos);
}

int ZCollisionDamage::Command(unsigned short id, void*)
{
    // Turned away before the compares, so a resolver whose own id is 0 cannot match it.
    if (id == 0)
        return 0;
    if (id == s_msgCdStart.Id())
        ActivateFrameUpdate(false);
    else if (id == s_msgCdStop.Id())
        DeactivateFrameUpdate();
    return 0;
}

void ZCollisionDamage::FrameUpdate()
{
    if (!m_pGeom || !m_pGeom->m_pBaseGeom)
        return;
    ZBaseGeom* own = m_pGeom->m_pBaseGeom;
    float mat[9], pos[3], centre[3];
    m_pGeom->GetRootTM(mat, pos);
    std::memcpy(centre, own->m_Cen, sizeof centre);
    // The argument is input as well as output: the box centre goes in as m_Cen, whereas
    // CdRootPoint passes zeros.
    m_pGeom->GetRootPoint(centre);
    ZLNKWHANDS* listed[kMaxListed];
    const int n = ZLNKWHANDS::GetListOfLWHObjectsWithinBox(listed, listed + kMaxListed, mat, centre, own->m_Size);
    int touches = 0;
    // The index is checked against the array size as well as the returned count. Dead characters
    // and those that fail their own box test do not use up one of the eight touches.
    for (int i = 0; i < n && i < kMaxListed && touches < kMaxTouches; ++i) {
        ZLNKWHANDS* body = listed[i];
        if (!body)
            continue;
        if (body->IsA<ZActor>() && static_cast<ZActor*>(body)->IsDead())
            continue;
        const int contact = body->CheckBoxCollision(mat, centre, own->m_Size);
        if (contact == 0)
            continue;
        ++touches;
        SendDamageMessage(body, unsigned(contact));
    }
    // Must follow the loop: SendDamageMessage measures the move from the old position, and storing
    // the new one earlier would make each distance zero.
    CdRootPoint(m_pGeom, m_vLastPos);
}

void ZCollisionDamage::SendDamageMessage(ZGEOM* target, unsigned contact)
{
    if (!target || !m_pGeom)
        return;
    float damage = m_fDamageBase;
    // With base 5 and speed damage 2, a move of 3 units gives 5 + 2 * 3 = 11. A move of 0.01 units
    // or less sends nothing, not even the base. Without speed damage the base applies even at
    // rest.
    if (m_fSpeedDamage > 0.0f) {
        float at[3];
        CdRootPoint(m_pGeom, at);
        const float d[3] = {at[0] - m_vLastPos[0], at[1] - m_vLastPos[1], at[2] - m_vLastPos[2]};
        const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(squared > 0.0001f))
            return;
        damage += m_fSpeedDamage * std::sqrt(squared);
    }
    // Written as a negation so that a NaN amount is turned away too.
    if (!(damage > 0.0f))
        return;
    // Counted before the hit is sent, from the hit points the target still has; damage equal to
    // them counts as a kill.
    if (target->IsA<ZTK3Actor>() && static_cast<ZTK3Actor*>(target)->GetHitpoints() <= damage)
        if (ZTK3LevelControl* level = TeskerLevelControl())
            level->IncAccidentKills(target->GetRef(), false);
    // The record points to this local, so both are valid only during the send.
    COLI coli;
    ZTK3Damage record{};
    record.m_pHit = &coli;
    record.m_eKind = kCdCollisionKind;
    record.m_fAmount = damage;
    record.m_lPad1 = contact;
    target->SendCommand(s_msgCdProjectileHit.Id(), &record, m_pGeom);
}
