// ZProjectile: a bullet's flight in straight steps, its line tests, penetration and hits.
#include "engine/events/zprojectile.h"

#include "engine/actors/actor.h"
#include "engine/actors/player.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "engine/sound/sdowner.h"
#include "game/actors/hflow.h"
#include "game/player/items/tk3itembomb.h"

#include <cmath>

// These two set the warning cone of SendUnderFireWarning: its radius at the muzzle and the angle
// in degrees by which it widens.
float ZProjectile::m_fWarningStartRadius = 100.0f;
float ZProjectile::m_fWarningAngle = 2.0f;

namespace {

const ZRoutineRegistration<ZProjectile> s_Registration("ZGEOM_Projectile", "Projectile", "ZGEOM",
                                                       ZEventBase::kFrameUpdate | ZEventBase::kCommand);

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using P = ZProjectile;

// Saves the whole flag word, so a bullet saved after kFinished was set still goes inactive at its
// first update after loading. Level data reaches only the penetration bit, through the accessor
// below.
const RTP::ZPropertyBase s_FlagsAgain = {nullptr, nullptr, kSaveStream, kMember<&P::m_nFlags>};
const RTP::ZPropertyBase s_Penetrate = {&s_FlagsAgain, nullptr, kSceneStream,
                                        kAccessor<&P::GetCanPenetrate, &P::SetCanPenetrate>};
const RTP::ZPropertyBase s_Hits = {&s_Penetrate, nullptr, kSaveStream, kMember<&P::m_nHits>};
const RTP::ZPropertyBase s_Start = {&s_Hits, nullptr, kSaveStream, kMember<&P::m_vStart>};
const RTP::ZPropertyBase s_LastTime = {&s_Start, nullptr, kSaveStream, kMember<&P::m_fLastTime>};
const RTP::ZPropertyBase s_Ignore = {&s_LastTime, nullptr, kSaveStream, kMember<&P::m_rIgnore>};
const RTP::ZPropertyBase s_Range = {&s_Ignore, nullptr, kSaveStream, kMember<&P::m_fRange>};
const RTP::ZPropertyBase s_Distance = {&s_Range, nullptr, kSaveStream, kMember<&P::m_fDistance>};
const RTP::ZPropertyBase s_Speed = {&s_Distance, nullptr, kSaveStream, kMember<&P::m_fSpeed>};
const RTP::ZPropertyBase s_MissSound = {&s_Speed, nullptr, kSaveStream, kMember<&P::m_rMissSound>};

constexpr uint32_t kPassBits = 0x2 | 0x4;   // the line test's control mask
constexpr uint32_t kPlayerNoMiss = 0x400;   // players with this control bit hear no near misses

ZGEOM* Geom(uint64_t ref)
{
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FRand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// Clears a geom's pass bits for a while and gives them back by ref (the geom may go meanwhile).
struct SClearedBits {
    // Only the bits that were actually set are remembered, so guards can nest. If CheckHit ignores
    // the shooter while FrameUpdate already holds its bits cleared, the inner guard records 0,
    // restores nothing and leaves the outer one in force.
    explicit SClearedBits(ZGEOM* geom)
    {
        if (!geom)
            return;
        m_rGeom = geom->GetRef();
        m_lBits = geom->m_pBaseGeom->GetControl() & kPassBits;
        if (m_lBits)
            geom->m_pBaseGeom->SetControl(0, m_lBits);
    }
    ~SClearedBits()
    {
        if (ZGEOM* geom = m_lBits ? Geom(m_rGeom) : nullptr)
            geom->m_pBaseGeom->SetControl(m_lBits, 0);
    }
    // A copy would give the bits back a second time, possibly while another guard still needs them
    // cleared.
    SClearedBits(const SClearedBits&) = delete;
    SClearedBits& operator=(const SClearedBits&) = delete;

    uint64_t m_rGeom = 0;
    uint32_t m_lBits = 0;
};

}  // namespace

const RTP::ZPropertyInfo ZProjectile::Info = {&s_MissSound, &ZProjectileBase::Info, "ZProjectile"};

ZProjectile::ZProjectile()
    : m_msgUnderFire(g_pEngineData ? g_pEngineData->RegisterZMsg("UnderFire", 0, nullptr, 0) : 0)
{
}

void ZProjectile::GetCanPenetrate(ZProjectile& self, bool& value)
{
    value = (self.m_nFlags & kCanPenetrate) != 0;
}

void ZProjectile::SetCanPenetrate(ZProjectile& self, const bool& value)
{
    if (value)
        self.m_nFlags |= kCanPenetrate;
    else
        self.m_nFlags &= ~kCanPenetrate;
}

void ZProjectile::Init()
{
    Reset();
}

void ZProjectile::CopyData(ZEventBase* source)
{
    if (auto* other = dynamic_cast<ZProjectile*>(source))
        m_nFlags = other->m_nFlags;
    Reset();
}

void ZProjectile::Reset()
{
    ZProjectileBase::Reset();
    m_rMissSound = 0;
    m_fSpeed = 1.0f;
    m_fDistance = 0.0f;
    m_fRange = 20000.0f;
    m_rIgnore = 0;
    // Starting from the previous frame's time gives a bullet that is updated in this same frame
    // one frame of flight instead of a step of zero.
    m_fLastTime = g_pSysInterface ? float(g_pSysInterface->m_PrevFrameTime.secs) / 1024.0f : 0.0f;
    m_nHits = 0;
}

bool ZProjectile::PostLoad(ISerializerStream& stream)
{
    m_rIgnore = SavedGeomRef(m_rIgnore);
    return ZProjectileBase::PostLoad(stream);
}

void ZProjectile::SetProjectileInfo(const CProjectileActivate* info)
{
    ZProjectileBase::SetProjectileInfo(info);
    // FrameUpdate multiplies by 100 again, so the two factors cancel: a muzzle velocity of 80000
    // is stored as 800 and moves the bullet 80000 units per second.
    m_fSpeed = info->m_fMuzzleVelocity * 0.01f;
    m_fRange = info->m_fRange;
    // The start point is taken from where the geom stands now, so the geom must be placed at the
    // muzzle before this call. The under-fire warning measures from this point.
    if (m_pGeom)
        RootPosition(m_pGeom, m_vStart);
    m_nHits = 0;
}

// Climbs from the geom towards the scene root and returns the nearest one that carries a door
// event, so a hit on a door's part reaches the door itself. The root is not examined, and null
// means no door.
ZGEOM* ZProjectile::GetDoorGeom(ZGEOM* geom)
{
    const ZGEOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    for (ZGEOM* g = geom; g && g != root; g = g->ParentGroup()) {
        if (g->FindEvent("SingleDoor") || g->FindEvent("MultiDoor"))
            return g;
    }
    return nullptr;
}

// Tests the next x units of flight and returns how far the bullet gets: x itself when nothing is
// hit, otherwise the distance to the hit, such as 20 for x = 50 and a fraction of 0.4. The caller
// detects a hit by comparing the result with x, so x must come back unchanged on a miss.
float ZProjectile::CheckHit(float x)
{
    if (x <= 0.0f || !m_pGeom || !m_pColi)
        return 0.0f;
    float m[9];
    float start[3];
    m_pGeom->GetMat(m);
    m_pGeom->GetPos(start);
    // The bullet flies against the third row of its matrix. Both ends are in the parent's space
    // until GetRootPoint converts them.
    float end[3] = {start[0] - x * m[6], start[1] - x * m[7], start[2] - x * m[8]};
    if (ZGEOM* parent = m_pGeom->ParentGroup()) {
        parent->GetRootPoint(start);
        parent->GetRootPoint(end);
    }
    bool hit = false;
    {
        SClearedBits ignored(Geom(m_rIgnore));
        COLI& coli = *m_pColi;
        for (int k = 0; k < 3; ++k) {
            coli.m_vStart[k] = start[k];
            coli.m_vSegment[k] = end[k] - start[k];
        }
        coli.m_fFraction = 1.0f;
        coli.m_bAcceptBackFaces = 1;
        ZGEOM* crowd = Geom(m_rCrowd);
        // A player's shot is tested against the crowd without a draw, other shots only when the
        // draw exceeds 0.6. A crowd hit skips the test of the scene.
        if (crowd && crowd->IsA<ZHFlow>() && (m_bShooterIsPlayer || FRand() > 0.6f))
            hit = static_cast<ZHFlow*>(crowd)->ChkLineColi(&coli, true);
        if (!hit)
            if (ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr)
                hit = root->ChkLineColi(&coli, 0, kPassBits, -1, true, true);
    }
    // Ignoring a geom lasts for one line test. The guard above has already given the bits back,
    // using its own copy of the ref.
    m_rIgnore = 0;
    return hit ? m_pColi->m_fFraction * x : x;
}

// Advances the bullet by the distance flown since the last update, in pieces that end at each hit.
// Handlers of the messages sent on the way may remove this event or its geom, so alive() is asked
// after sending and a false answer ends the update at once.
void ZProjectile::FrameUpdate()
{
    if (!m_pGeom)
        return;
    if (m_nFlags & kFinished) {
        m_pGeom->MakeInactive();
        return;
    }
    const uint32_t self = m_rEvent;
    const auto alive = [this, self] {
        // The event ref is resolved and compared before m_pGeom is read, because only then is this
        // object known to exist.
        return ZEventBuffer::m_Instance && ZEventBuffer::m_Instance->ConvEventRefToPtr(self) == this && m_pGeom;
    };
    const int32_t now = Now();
    // A saved time that is no number (or out of the clock's range) counts as this frame's.
    const double last = std::floor(double(m_fLastTime) * 1024.0);
    const double elapsed = std::isfinite(last) && std::fabs(last) < 2147483648.0 ? double(now) - last : 0.0;
    // With 32 ticks elapsed and a speed of 800 the step is 800 * 0.03125 * 100 = 2500 units.
    float step = m_fSpeed * float(elapsed / 1024.0) * 100.0f;
    if (!std::isfinite(step))
        step = 0.0f;
    m_fLastTime = float(now) / 1024.0f;

    {
        // Keeps the shooter out of the scene's line tests for the whole flight loop. The
        // destructor also runs on the early returns.
        SClearedBits shooterBits(Geom(m_rShooter));
        while (step > 0.0f) {
            float moved = CheckHit(step);
            if (moved != step) {
                const uint64_t hitRef = m_pColi->m_rGeom;
                ZGEOM* hit = Geom(hitRef);
                if (hitRef && hitRef == m_rShooter) {
                    m_rIgnore = m_rShooter;
                } else if (!hit) {
                } else if ((hit->m_pBaseGeom->GetControl() & 0x4) && (m_nFlags & kCanPenetrate)) {
                    // With kCanPenetrate set, a geom with control bit 0x4 is passed without asking
                    // it and without counting the hit.
                    m_rIgnore = hitRef;
                    ShotImpact(m_pColi);
                } else {
                    ++m_nHits;
                    // The receiver answers in this record and may also change the hit count, which
                    // is read back below once the bullet is known to be alive.
                    SCanPenetrate query = {m_pWeaponTemplate, this, 0, m_nHits, Geom(m_rWeapon)};
                    if (ZGEOM* door = GetDoorGeom(hit))
                        m_pGeom->SendCommand(door, m_msgCanPenetrate, &query);
                    else
                        m_pGeom->SendCommand(static_cast<unsigned long>(hitRef), m_msgCanPenetrate, &query);
                    if (!alive())
                        return;
                    m_nHits = query.m_nHits;
                    if (query.m_bAnswer == 1) {
                        m_rIgnore = hitRef;
                    } else {
                        m_nFlags |= kFinished;
                        // Cuts the rest of the step so that the loop ends here. With a step of 50
                        // and a hit at 20, step becomes 20, moved grows to 21 and -1 is left.
                        step = moved;
                    }
                    ShotImpact(m_pColi);
                }
                if (!alive())
                    return;
                // One extra unit puts the next test behind the surface just passed, and it
                // guarantees progress even when the hit was at distance 0.
                moved += 1.0f;
            }
            // Must run before the geom is moved, since it looks for players from the bullet's
            // present position.
            PlayerBulletMissController(step);
            step -= moved;
            float m[9];
            float p[3];
            // The position is read anew because message handlers may have changed it since
            // CheckHit.
            m_pGeom->GetMat(m);
            m_pGeom->GetPos(p);
            for (int k = 0; k < 3; ++k)
                p[k] -= moved * m[6 + k];
            m_pGeom->SetPos(p);
            m_fDistance += moved;
        }
    }

    if (m_fDistance > m_fRange || (m_nFlags & kFinished)) {
        float size[3];
        m_pGeom->GetSize(size);
        // A flight shorter than the geom's first size value ends at once. Otherwise the bullet
        // stays until the next update, where kFinished makes it inactive.
        if (m_fDistance < size[0])
            m_pGeom->MakeInactive();
        else
            m_nFlags |= kFinished;
        SendUnderFireWarning(m_fWarningStartRadius, m_fWarningAngle);
    }
}

// Reports one hit in a fixed order: the base class, the door, the geom or its parent, the shooter,
// the actors near the flight line and last the explosion impact. The hit geom is kept as a ref and
// resolved again before use, because an earlier receiver may have removed it.
void ZProjectile::ShotImpact(COLI* coli)
{
    const uint64_t hitRef = coli->m_rGeom;
    if (!Geom(hitRef) || !m_pGeom)
        return;
    const uint32_t self = m_rEvent;
    const auto alive = [this, self] {
        return ZEventBuffer::m_Instance && ZEventBuffer::m_Instance->ConvEventRefToPtr(self) == this && m_pGeom;
    };
    ZProjectileBase::ShotImpact(coli);
    if (!alive())
        return;

    ZGEOM* weapon = Geom(m_rWeapon);
    ZItemTemplate* itemTemplate = weapon && weapon->IsA<ZItem>() ? static_cast<ZItem*>(weapon)->GetItemTemplate() : nullptr;
    SProjectileHit record = {coli, m_pGeom->GetRef(), weapon ? m_rWeapon : 0, m_rShooter,
                             itemTemplate ? itemTemplate->GetRef() : 0, m_fDistance};
    if (ZGEOM* hit = Geom(hitRef))
        if (ZGEOM* door = GetDoorGeom(hit))
            m_pGeom->SendCommand(door, m_msgProjectileHit, &record);
    if (!alive())
        return;
    if (ZGEOM* hit = Geom(hitRef)) {
        ZGEOM* parent = hit->ParentGroup();
        // Below an explosion controller or a bomb the parent gets the hit in place of the part
        // that was struck.
        if (parent && (parent->FindEvent("ExplosionController") || parent->IsA<ZTK3ItemBomb>()))
            m_pGeom->SendCommand(parent, m_msgProjectileHit, &record);
        else
            m_pGeom->SendCommand(hit, m_msgProjectileHit, &record);
    }
    if (!alive())
        return;
    if (ZGEOM* shooter = Geom(m_rShooter)) {
        // The shooter is given the address of a copy, so hitRef stays intact for the impact record
        // below.
        uint64_t payload = hitRef;
        shooter->SendCommand(kMsgHitObject, &payload, nullptr);
        if (!alive())
            return;
    }
    SendUnderFireWarning(m_fWarningStartRadius, m_fWarningAngle);
    if (!alive())
        return;
    SExplosionImpact impact = {};
    for (int k = 0; k < 3; ++k)
        impact.m_vPoint[k] = coli->m_vHit[k];
    impact.m_rShooter = m_rShooter;
    impact.m_rHitGeom = hitRef;
    SendExplodeImpact(impact);
}

// Tells living actors close to the path flown so far that they are under fire. The zone is a cone
// around the line from m_vStart, so it covers the whole flight and not just the last step.
void ZProjectile::SendUnderFireWarning(float radius, float angleDegrees)
{
    if (!m_pGeom || !Geom(m_rShooter) || !g_pGameData || !g_pGameData->m_ppActors)
        return;
    float f[3] = {0.0f, 0.0f, 0.0f};
    {
        float root[9];
        float at[3];
        m_pGeom->GetRootTM(root, at);
        f[0] = -root[6];
        f[1] = -root[7];
        f[2] = -root[8];
        vnorm(f);
    }
    float m[9];
    createmat(m, f, nullptr);
    const float widen = std::sin(angleDegrees * 0.017453292f);
    // Messages may change the list: it is read afresh at every step, never past its first length.
    const int count = g_pGameData->m_nActors;
    for (int i = 0; i < count && g_pGameData && g_pGameData->m_ppActors && i < g_pGameData->m_nActors; ++i) {
        ZActor* actor = g_pGameData->m_ppActors[i];
        if (!actor || actor->IsDead())
            continue;
        float p[3];
        RootPosition(actor, p);
        // Measures to a point 100 units above the actor's position.
        p[1] += 100.0f;
        const float r[3] = {p[0] - m_vStart[0], p[1] - m_vStart[1], p[2] - m_vStart[2]};
        float local[3];
        vmtmul(local, r, m);
        const float along = local[2];
        // Skips actors behind the muzzle or more than 500 units beyond the distance flown.
        if (along < 0.0f || along > m_fDistance + 500.0f)
            continue;
        // At 1000 units along, with 2 degrees and a radius of 100, the reach is about 134.9.
        // Comparing squares avoids a root.
        const float reach = along * widen + radius;
        if (local[0] * local[0] + local[1] * local[1] > reach * reach)
            continue;
        const float dot = r[0] * f[0] + r[1] * f[1] + r[2] * f[2];
        // The point of the flight line nearest to the actor. Once converted to the actor's space,
        // the sign of its first coordinate tells on which side the shot passed.
        float closest[3] = {m_vStart[0] + f[0] * dot, m_vStart[1] + f[1] * dot, m_vStart[2] + f[2] * dot};
        actor->GetLocalPoint(closest);
        SUnderFire record = {};
        record.m_bRightSide = closest[0] > 0.0f ? 1 : 0;
        record.m_rShooter = m_rShooter;
        record.m_rWeapon = m_rWeapon;
        for (int k = 0; k < 3; ++k) {
            record.m_vStart[k] = m_vStart[k];
            record.m_vDirection[k] = f[k];
        }
        const uint32_t self = m_rEvent;
        actor->SendCommand(kMsgUnderFire, &record, nullptr);
        // The actor's handler may have removed this event, and the next round would read its
        // members.
        if (!ZEventBuffer::m_Instance || ZEventBuffer::m_Instance->ConvEventRefToPtr(self) != this || !m_pGeom)
            return;
    }
}

void ZProjectile::PlayerBulletMissController(float step)
{
    ZGEOM* weapon = Geom(m_rWeapon);
    ZGEOM* shooter = Geom(m_rShooter);
    if (!weapon || !shooter || !m_pGeom || !g_pGameData || !weapon->IsA<ZItemWeapon>())
        return;
    float R[9];
    float q[3];
    m_pGeom->GetRootTM(R, q);
    // The geom of the last reported hit is left out below, so a player who was struck does not
    // also get a near miss.
    const uint64_t lastHit = m_pColi ? m_pColi->m_rGeom : 0;
    for (int slot = 0; slot < ZGameData::kPlayers; ++slot) {
        ZPlayer* player = g_pGameData->GetPlayer(slot);
        if (!player || (player->m_pBaseGeom->GetControl() & kPlayerNoMiss) || player == shooter ||
            (lastHit && player->GetRef() == lastHit))
            continue;
        float p[3];
        RootPosition(player, p);
        p[1] += 100.0f;
        const float d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        float r[3];
        vmtmul(r, d, R);
        if (r[0] < -step || r[0] > 0.0f || std::fabs(r[1]) > 100.0f || std::fabs(r[2]) > 100.0f)
            continue;
        ZItemTemplateWeapon* weaponTemplate = static_cast<ZItemWeapon*>(weapon)->GetWeaponTemplate();
        if (weaponTemplate) {
            ZSoundObject* sound = weaponTemplate->m_SoundSet.PlaySound(2, *m_pGeom, nullptr);
            // Cleared when no sound was started, so an older sound's ref does not remain.
            m_rMissSound = sound ? sound->m_rSelf : 0;
        }
        // One player is enough: a call starts at most one near-miss sound, and lower slots come
        // first.
        break;
    }
}
