// ZKnifeThrower: the arc, the spin, the flight's line test and what a hit or a crowd does.
#include "game/objects/knifethrower.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/animphys/rigidbody.h"
#include "game/actors/hflow.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/items/tk3itemweapon.h"

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZKnifeThrower> s_KnifeThrowerRegistration("ZGEOM_KnifeThrower", "KnifeThrower", "ZGEOM", 48);

using RTP::kMember;
using K = ZKnifeThrower;
constexpr unsigned kKtSave = RTP::kSaveStream;
const RTP::ZPropertyBase s_KtSpin = {nullptr, nullptr, kKtSave, kMember<&K::m_nSpinAxis>};
const RTP::ZPropertyBase s_KtStart = {&s_KtSpin, nullptr, kKtSave, kMember<&K::m_vStart>};
const RTP::ZPropertyBase s_KtTarget = {&s_KtStart, nullptr, kKtSave, kMember<&K::m_vTarget>};
const RTP::ZPropertyBase s_KtTime = {&s_KtTarget, nullptr, kKtSave, kMember<&K::m_fTime>};
const RTP::ZPropertyBase s_KtAngle = {&s_KtTime, nullptr, kKtSave, kMember<&K::m_fAngle>};
const RTP::ZPropertyBase s_KtThrower = {&s_KtAngle, nullptr, kKtSave, kMember<&K::m_rOwner>};
const RTP::ZPropertyBase s_KtDirection = {&s_KtThrower, nullptr, kKtSave, kMember<&K::m_vDirection>};

ZMessageResolver s_msgKtProjectileHit("ProjectileHit");
ZMessageResolver s_msgKtActivate("Activate");
ZMessageResolver s_msgKtSetMaterial("SetMaterial");
ZMessageResolver s_msgKtSendImpactEvent("SendImpactEvent");
ZMessageResolver s_msgKtSetVelocity("SetVelocity");

// The record bits the flight's line test leaves out on the item and its thrower.
constexpr uint32_t kKtLineBits = 0x16;
constexpr float kKtPanicRadius = 200.0f;
constexpr float kKtDamageFactor = 2.5f;

void KtRootPoint(ZGEOM* geom, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    geom->GetRootPoint(out);
}

float KtLength(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void KtCross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void KtNormalise(float* v)
{
    const float l = KtLength(v);
    if (l > 0.0f)
        for (int k = 0; k < 3; ++k)
            v[k] /= l;
}

// Clears `bits` on the record and answers those it had, to be set again.
uint32_t KtClear(ZGEOM* geom, uint32_t bits)
{
    if (!geom || !geom->m_pBaseGeom)
        return 0;
    const uint32_t had = geom->m_pBaseGeom->GetControl() & bits;
    if (had)
        geom->m_pBaseGeom->SetControl(0, had);
    return had;
}

void KtRestore(ZGEOM* geom, uint32_t had)
{
    if (had && geom && geom->m_pBaseGeom)
        geom->m_pBaseGeom->SetControl(had, 0);
}

}  // namespace

const RTP::ZPropertyInfo ZKnifeThrower::Info = {&s_KtDirection, &ZBaseConRout::Info, "ZKnifeThrower"};

float ZKnifeThrower::ArcSin(float x)
{
    const float root = std::sqrt(1.0f - std::fmin(x * x, 1.0f));
    return root == 0.0f ? 0.0f : std::atan(x / root);
}

void ZKnifeThrower::Init()
{
    m_fTime = 0.0f;
    if (m_pGeom && m_pGeom->IsA<ZItem>())
        static_cast<ZItem*>(m_pGeom)->EnablePickup(false);
    m_nSpinAxis = 6;
    m_pCrowd = nullptr;
    int crowdRef = 0;
    if (g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowdRef) && crowdRef)
        if (ZGEOM* crowd = ZGEOM::RefToPtr(unsigned(crowdRef)); crowd && crowd->IsA<ZHFlow>())
            m_pCrowd = static_cast<ZHFlow*>(crowd);
}

bool ZKnifeThrower::PostLoad(ISerializerStream& stream)
{
    if (m_nSpinAxis > 6)
        m_nSpinAxis = 6;
    // A flight resumes only from finite values.
    bool finite = std::isfinite(m_fTime) && std::isfinite(m_fAngle);
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(m_vDirection[k]) && std::isfinite(m_vStart[k]);
    m_bTargetSet = finite && KtLength(m_vDirection) > 0.0f;
    return ZBaseConRout::PostLoad(stream);
}

void ZKnifeThrower::SetTarget(const float* point)
{
    for (int k = 0; k < 3; ++k)
        m_vTarget[k] = point[k];
    m_bTargetSet = true;
    m_fTime = 0.0f;
    if (!m_pGeom)
        return;
    KtRootPoint(m_pGeom, m_vStart);
    float d[3] = {point[0] - m_vStart[0], point[1] - m_vStart[1], point[2] - m_vStart[2]};
    const float distance = KtLength(d);
    if (!(distance > 0.0f)) {
        // Nowhere to fly: the item drops where it is.
        m_vDirection[0] = m_vDirection[1] = m_vDirection[2] = 0.0f;
        Land(m_pGeom);
        return;
    }
    for (int k = 0; k < 3; ++k)
        m_vDirection[k] = d[k] / distance;
    float m[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    std::memcpy(m, m_vDirection, sizeof m_vDirection);
    KtCross(m + 6, up, m_vDirection);
    KtCross(m + 3, m_vDirection, m + 6);
    m_pGeom->SetRootTM(m, m_vStart);
    m_fAngle = 0.5f * ArcSin(distance * kGravityOverSpeed2);
}

void ZKnifeThrower::FrameUpdate()
{
    ZGEOM* item = m_pGeom;
    if (!item || !item->m_pBaseGeom || !m_bTargetSet)
        return;
    float previous[3];
    KtRootPoint(item, previous);
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    m_fTime += dt * 6.0f;
    const float h = kSpeed * m_fTime * std::cos(m_fAngle);
    const float v = 20.0f * (kSpeed * m_fTime * std::sin(m_fAngle) - 4.905f * m_fTime * m_fTime);
    const float next[3] = {m_vStart[0] + m_vDirection[0] * h, m_vStart[1] + m_vDirection[1] * h + v,
                           m_vStart[2] + m_vDirection[2] * h};
    item->SetWorldPosition(next);
    // The spin: 30 degrees a thirtieth of a second about the item's x axis.
    {
        float mat[9], pos[3], turn[9], spun[9];
        item->GetRootTM(mat, pos);
        const int a = m_nSpinAxis <= 6 ? m_nSpinAxis : 6;  // three elements from it stay in the matrix
        mrotaxis(-30.0f * dt * 30.0f, mat[a], mat[a + 1], mat[a + 2], turn);
        mmmul(spun, mat, turn);
        KtNormalise(spun);
        KtNormalise(spun + 3);
        KtNormalise(spun + 6);
        item->SetMatSimple(spun);
    }
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root)
        return;
    COLI line;
    std::memcpy(line.m_vStart, previous, sizeof previous);
    for (int k = 0; k < 3; ++k)
        line.m_vSegment[k] = next[k] - previous[k];
    COLI crowdLine = line;
    ZGEOM* thrower = m_rOwner ? ZGEOM::RefToPtr(m_rOwner) : nullptr;
    const uint32_t itemBits = KtClear(item, kKtLineBits);
    const uint32_t throwerBits = KtClear(thrower, kKtLineBits);
    const bool hit = root->ChkLineColi(&line, 0, kKtLineBits, -1, true, true);
    KtRestore(item, itemBits);
    KtRestore(ZGEOM::RefToPtr(m_rOwner), throwerBits);
    ZGEOM* struck = hit && line.m_rGeom ? ZGEOM::RefToPtr(static_cast<unsigned long>(line.m_rGeom)) : nullptr;
    if (struck) {
        if (struck->IsA<ZLNKOBJ>()) {
            float dir[3];
            std::memcpy(dir, line.m_vSegment, sizeof dir);
            KtNormalise(dir);
            COLI at;
            std::memcpy(at.m_vStart, line.m_vStart, sizeof at.m_vStart);
            std::memcpy(at.m_vSegment, dir, sizeof dir);
            std::memcpy(at.m_vHit, line.m_vHit, sizeof at.m_vHit);
            at.m_rGeom = struck->GetRef();
            float value = 1.0f;
            if (item->IsA<ZTK3ItemWeapon>())
                if (ZItemTemplateWeapon* t = static_cast<ZTK3ItemWeapon*>(item)->GetWeaponTemplate())
                    value = t->m_fDamageMultiplier;
            ZTK3Damage record{};
            record.m_pHit = &at;
            ZGEOM* player = g_pGameData ? static_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
            record.m_rAttacker = player ? player->GetRef() : 0;
            record.m_rWeapon = item->GetRef();
            record.m_eKind = 1;
            record.m_fAmount = kKtDamageFactor * value;
            struck->SendCommand(s_msgKtProjectileHit.Id(), &record, item);
            if (m_pCrowd) {
                float root2[3];
                KtRootPoint(struck, root2);
                const float panic[3] = {line.m_vHit[0], root2[1], line.m_vHit[2]};
                CreatePanicInCrowd(panic, kKtPanicRadius);
            }
        }
        // Ten units back from the hit towards where the item was.
        float back[3] = {previous[0] - line.m_vHit[0], previous[1] - line.m_vHit[1], previous[2] - line.m_vHit[2]};
        const float l = KtLength(back);
        float rest[3];
        for (int k = 0; k < 3; ++k)
            rest[k] = line.m_vHit[k] + (l > 0.0f ? back[k] / l * std::fmin(10.0f, l) : 0.0f);
        item->SetWorldPosition(rest);
        Land(item);
        return;
    }
    if (m_pCrowd && static_cast<ZHFlow*>(m_pCrowd)->ChkLineColi(&crowdLine, true)) {
        ZGEOM* player = g_pGameData ? static_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
        float height[3] = {0.0f, crowdLine.m_vHit[1], 0.0f};
        if (player)
            KtRootPoint(player, height);
        const float panic[3] = {crowdLine.m_vHit[0], height[1], crowdLine.m_vHit[2]};
        CreatePanicInCrowd(panic, kKtPanicRadius);
        // It vanishes in the crowd.
        item->m_pBaseGeom->MakeInactive();
        Remove();
    }
}

void ZKnifeThrower::Land(ZGEOM* item)
{
    if (item->IsA<ZItem>())
        static_cast<ZItem*>(item)->EnablePickup(true);
    AddRigidBody(item);
    Remove();
}

void ZKnifeThrower::CreatePanicInCrowd(const float* pos, float radius)
{
    if (m_pCrowd)
        static_cast<ZHFlow*>(m_pCrowd)->AddPanicSource(pos, radius);
}

void ZKnifeThrower::AddRigidBody(ZGEOM* item)
{
    if (!item)
        return;
    uint32_t material = 0;
    uint8_t impact = 0;
    ZItemTemplate* t = item->IsA<ZItem>() ? static_cast<ZItem*>(item)->GetItemTemplate() : nullptr;
    if (t) {
        material = t->GetMaterial();
        impact = t->m_bSendImpactEvent ? 1 : 0;
    }
    ZEventBase* body = item->AddEvent("ZGEOM_QRigidBody");
    if (!body)
        return;
    body->Call(ZEventBase::kCommand, nullptr, s_msgKtActivate.Id());
    body->Call(ZEventBase::kCommand, &material, s_msgKtSetMaterial.Id());
    if (!(impact & 1))
        body->Call(ZEventBase::kCommand, &impact, s_msgKtSendImpactEvent.Id());
    SRigidBodyVelocity velocity;
    item->GetRootTM(velocity.m_mPrevious, velocity.m_vPreviousPos);
    std::memcpy(velocity.m_mCurrent, velocity.m_mPrevious, sizeof velocity.m_mCurrent);
    std::memcpy(velocity.m_vCurrentPos, velocity.m_vPreviousPos, sizeof velocity.m_vCurrentPos);
    velocity.m_vCurrentPos[1] += 0.018f;
    body->Call(ZEventBase::kCommand, &velocity, s_msgKtSetVelocity.Id());
}
