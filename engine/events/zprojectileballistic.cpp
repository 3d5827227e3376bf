/*
 * Flies a geom along a gravity curve and resolves its bounces, its fuse and its explosion.
 * FrameUpdate drives it: it reads the curve at the frame's end, tests the straight line from the
 * geom to that place and hands a hit to Bounce, which restarts the curve at the surface or ends in
 * Explode. SetTarget starts the curve, and PostLoad restores it from a saved game. m_pColi is the
 * working record of the current line test; m_Coli keeps the last hit for the impact effects and
 * the bounce sound, so it must be filled before Bounce runs.
 */
#include "engine/events/zprojectileballistic.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<ZProjectileBallistic> s_Registration("ZGEOM_ProjectileBallistic", "ProjectileBallistic",
                                                                "ZGEOM", 0x30);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

using B = ZProjectileBallistic;
// The entries are chained backwards, each pointing to the one before it, and Info enters the chain
// at s_Fuse. A new property has to be linked in and, if it comes last, named in Info.
const RTP::ZPropertyBase s_Normal = {nullptr, nullptr, kSaveStream, kMember<&B::m_vNormal>};
const RTP::ZPropertyBase s_LastSound = {&s_Normal, nullptr, kSaveStream, kMember<&B::m_fLastImpactSoundTime>};
const RTP::ZPropertyBase s_Activation = {&s_LastSound, nullptr, kSaveStream, kMember<&B::m_fActivationTime>};
const RTP::ZPropertyBase s_Remove = {&s_Activation, nullptr, kSceneStream, kMember<&B::m_bRemoveOnExplode>};
const RTP::ZPropertyBase s_Fuse = {&s_Remove, nullptr, kSceneStream, kMember<&B::m_fFuseTime>};

// Bits of a hit object's control flags that keep a slow projectile from resting on it while
// its fuse still runs.
constexpr uint32_t kKeepsMoving = (1u << 18) | (1u << 30);
// Control flag of surfaces a projectile bounces off; others stop it where it hit.
constexpr uint32_t kBounces = 0x2;

int32_t NowTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// Engine time counts 1024 ticks to the second, so 512 ticks give 0.5.
float Seconds(int32_t ticks)
{
    return static_cast<float>(ticks) / 1024.0f;
}

float Length(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Beyond any scene: curve values past this come from a damaged saved game.
constexpr float kLargestCurveValue = 1.0e7f;

const float kGravityVector[3] = {0.0f, ZProjectileBallistic::kGravity, 0.0f};

}  // namespace

const RTP::ZPropertyInfo ZProjectileBallistic::Info = {&s_Fuse, &ZProjectileBase::Info, "ZProjectileBallistic"};

ZProjectileBallistic::ZProjectileBallistic() : m_pParticle(new ZParamParticle())
{
}

ZProjectileBallistic::~ZProjectileBallistic()
{
    delete m_pParticle;
}

void ZProjectileBallistic::Init()
{
    Reset();
}

// Takes over the settings only; the copy keeps its own ZParamParticle, because each event deletes
// the one it owns. The flags come across whole, and the Reset that follows clears the state bits,
// so a copy of an exploded projectile starts unexploded but still explodes on impact if the source
// did.
void ZProjectileBallistic::CopyData(ZEventBase* source)
{
    if (source && source != this) {
        const auto* from = static_cast<const ZProjectileBallistic*>(source);
        m_nFlags = from->m_nFlags;
        m_bRemoveOnExplode = from->m_bRemoveOnExplode;
        m_fFuseTime = from->m_fFuseTime;
    }
    Reset();
}

void ZProjectileBallistic::Reset()
{
    ZProjectileBase::Reset();
    m_fLastImpactSoundTime = 0.0f;
    // The fuse is measured from this moment, so a Reset also restarts it.
    m_fActivationTime = Seconds(NowTicks());
    m_Coli = COLI();
    std::memset(&m_Coli, 0, sizeof(m_Coli));
}

void ZProjectileBallistic::PostSave(ISerializerStream& stream)
{
    m_pParticle->LoadSave(stream);
}

bool ZProjectileBallistic::PostLoad(ISerializerStream& stream)
{
    ZProjectileBase::PostLoad(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SAVEGAME)
        return true;
    m_pParticle->LoadSave(stream);
    // A thrown projectile's curve has no drag; one that does, or whose values are not finite or
    // lie beyond any scene, would carry the projectile nowhere: it starts again where the geom
    // is, at rest in the air.
    const ZParamParticle& c = *m_pParticle;
    const float values[] = {c.m_vScaledGrav[0], c.m_vScaledGrav[1], c.m_vScaledGrav[2], c.m_vC1[0], c.m_vC1[1],
                            c.m_vC1[2], c.m_vC2[0], c.m_vC2[1], c.m_vC2[2], c.m_fTime0};
    bool damaged = c.m_fDrag != 0.0f;
    // The finite test is needed beside the limit: NaN compares false with everything and would
    // pass the size check alone.
    for (float value : values)
        damaged = damaged || !std::isfinite(value) || std::fabs(value) > kLargestCurveValue;
    if (damaged) {
        SDL_Log("projectiles: a saved flight curve is out of range; it starts again where the projectile is");
        float position[3] = {0.0f, 0.0f, 0.0f};
        if (m_pGeom)
            RootPosition(m_pGeom, position);
        const float still[3] = {0.0f, 0.0f, 0.0f};
        m_pParticle->Init(position, still, kGravityVector, 0.0f, Seconds(NowTicks()));
    }
    return true;
}

void ZProjectileBallistic::SetTarget(const float* point)
{
    ZProjectileBase::SetTarget(point);
    if (!m_pGeom)
        return;
    float position[3];
    RootPosition(m_pGeom, position);
    // The whole offset is used as the velocity per second: from (0, 0, 0) to (300, 0, 400) the
    // projectile starts at speed 500. A farther point therefore means a faster throw, not a longer
    // flight.
    const float velocity[3] = {point[0] - position[0], point[1] - position[1], point[2] - position[2]};
    m_pParticle->Init(position, velocity, kGravityVector, 0.0f, Seconds(NowTicks()));
}

// The position comes from the curve because FrameUpdate calls this before it moves the geom. The
// message carries a pointer to a local array, so a receiver that needs the position later must
// copy it.
void ZProjectileBallistic::SendWarning()
{
    float position[3];
    m_pParticle->GetPos(position, Seconds(NowTicks()));
    if (m_pGeom)
        m_pGeom->SendCommand(m_msgExplodeWarning, position, m_pGeom);
}

void ZProjectileBallistic::Explode(const float* velocity)
{
    ShotImpact(&m_Coli);
    SExplosionImpact record{};
    // FrameUpdate clears the working record before each line test, so a geom ref in it belongs to
    // the most recent test and not to an older bounce.
    if (m_pColi && m_pColi->m_rGeom) {
        std::memcpy(record.m_vPoint, m_pColi->m_vHit, sizeof(record.m_vPoint));
        record.m_rHitGeom = m_pColi->m_rGeom;
    } else if (m_pGeom) {
        // Nothing was hit in the last test (a fuse ran out in flight or at rest): the blast is
        // where the projectile is.
        RootPosition(m_pGeom, record.m_vPoint);
    }
    std::memcpy(record.m_vVelocity, velocity, sizeof(record.m_vVelocity));
    std::memcpy(record.m_vNormal, m_vNormal, sizeof(record.m_vNormal));
    record.m_rShooter = m_rShooter;
    SendExplodeImpact(record);
    if (m_bRemoveOnExplode && m_pGeom)
        m_pGeom->MakeInactive();
    // kExploded stops the fuse test from setting off a second blast, and kAtRest ends the flight
    // in later frames.
    m_nFlags |= kAtRest | kExploded;
}

void ZProjectileBallistic::PlayBounceSound(const float* velocity)
{
    const float now = Seconds(NowTicks());
    const float last = m_fLastImpactSoundTime;
    // The time is stored even when nothing plays, so each bounce restarts the gap: of bounces at
    // 1.0, 1.15 and 1.3 s only the first can sound.
    m_fLastImpactSoundTime = now;
    if (last != 0.0f && now <= last + kBounceSoundGap)
        return;
    // Loudness rises linearly with the speed left after the bounce: 5 or less gives 0 and no
    // sound, 15 gives 0.5, and 25 or more gives 1.
    const float k = std::clamp((Length(velocity) - 5.0f) / 20.0f, 0.0f, 1.0f);
    ZBaseGeom* record = ZGeomBuffer::m_Instance
                            ? ZGeomBuffer::m_Instance->GeomRefToBasePtr(static_cast<unsigned long>(m_Coli.m_rGeom))
                            : nullptr;
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (k == 0.0f || !record || !record->ParentGroup() || !sound || m_MaterialProperty_SoundEnter == -1)
        return;
    int32_t id = 0;
    if (m_Coli.m_iMaterial != 0 && !ReadMaterialValue(m_MaterialProperty_SoundEnter, m_Coli.m_iMaterial, eFirstEntry, &id))
        id = 0;
    ZGEOM* room = record->GetOwnerRoom();
    if (!room || !room->IsA<ZGROUP>())
        return;
    // The sound is added to the room's group, so a copy of the hit point is brought into the
    // room's local space; m_Coli itself stays in root space.
    float point[3] = {m_Coli.m_vHit[0], m_Coli.m_vHit[1], m_Coli.m_vHit[2]};
    room->m_pBaseGeom->GetLocalPoint(point);
    float identity[9];
    mreset(identity);
    const unsigned ref = static_cast<ZGROUP*>(room)->AddSound3d(identity, point, id, 0, 0, 0);
    ZSoundObject* object = ref ? sound->SRefToPtr(ref) : nullptr;
    if (!object)
        return;
    object->m_fVolume = std::clamp(0.7f * k, 0.0f, 1.0f);
    // A draw of 0.75 gives a pitch of (0.75 - 0.5) * 40 = 10. The delta below is the change from
    // the object's present pitch, so it has to be taken before m_iPitch is overwritten.
    const auto pitch = static_cast<int32_t>((g_pSysInterface->FRand(__FILE__, __LINE__) - 0.5f) * 40.0f);
    object->m_iPitchDelta = pitch - object->m_iPitch;
    object->m_iPitch = pitch;
}

// Needs a hit in m_pColi, its copy in m_Coli and a geom. After a false return the curve has not
// been restarted, so the caller must not fly on.
bool ZProjectileBallistic::Bounce(float* point, float* velocity, float time, double left)
{
    ZBaseGeom* record = ZGeomBuffer::m_Instance
                            ? ZGeomBuffer::m_Instance->GeomRefToBasePtr(static_cast<unsigned long>(m_pColi->m_rGeom))
                            : nullptr;
    // The surface's normal in world space, facing against the flight.
    const float* c = m_pColi->m_Triangle;
    // Two edges of the hit triangle; their cross product is its normal. The vertex order may make
    // it point along the flight, which is why it is compared with the segment and turned round
    // below.
    const float a[3] = {c[6] - c[0], c[7] - c[1], c[8] - c[2]};
    const float b[3] = {c[3] - c[0], c[4] - c[1], c[5] - c[2]};
    float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    vnorm(n);
    if (record)
        record->GetRootVect(n);
    if (Dot(n, m_pColi->m_vSegment) > 0.0f)
        for (float& x : n)
            x = -x;
    // Stored before any call to Explode, which sends m_vNormal with the blast.
    std::memcpy(m_vNormal, n, sizeof(m_vNormal));

    // A hit whose record cannot be found counts as a surface without the bounce flag.
    const uint32_t control = record ? record->m_lControl : 0;
    if (!(control & kBounces)) {
        if (m_nFlags & kExplodeOnImpact) {
            Explode(velocity);
            return false;
        }
        // The projectile vanishes here without a blast, but its fuse keeps running: FrameUpdate
        // looks at the fuse before it looks at kAtRest.
        if (ZEventBase* emitter = m_pGeom->FindEvent("ParticleEmitter"))
            emitter->DeactivateFrameUpdate();
        m_pGeom->Hide(true);
        m_nFlags |= kAtRest;
    } else if (m_nFlags & kExplodeOnImpact) {
        Explode(velocity);
        return false;
    }

    // The new start lies one unit off the surface, so that the next line test does not begin on
    // the triangle just hit.
    for (int k = 0; k < 3; ++k)
        point[k] = m_pColi->m_vHit[k] + n[k];
    // Mirrors the velocity at the surface: (3, -4, 0) on a floor with normal (0, 1, 0) gives along
    // = -8 and the result (3, 4, 0).
    const float along = 2.0f * Dot(velocity, n);
    for (int k = 0; k < 3; ++k)
        velocity[k] -= along * n[k];
    const float speed = Length(velocity);
    // The cap applies before the loss: 1000 becomes 350, while 3000 is first cut to 1500 and
    // becomes 525.
    const float scale = (speed > kMaxBounceSpeed ? kMaxBounceSpeed / speed : 1.0f) * kBounceKeep;
    for (int k = 0; k < 3; ++k)
        velocity[k] *= scale;
    m_pParticle->Init(point, velocity, kGravityVector, 0.0f, time);
    // Below about 32.7 the projectile rests, except on a surface with a kKeepsMoving bit while
    // fuse time is left. Without a fuse, `left` is negative once time has passed since activation,
    // so such a surface does not hold it off.
    if (Length(velocity) < kRestSpeed && (left < 0.0f || !(control & kKeepsMoving)))
        m_nFlags |= kAtRest;
    PlayBounceSound(velocity);
    return true;
}

void ZProjectileBallistic::FrameUpdate()
{
    if (!m_pGeom || !m_pColi)
        return;
    if (m_nFlags & kFinished) {
        m_pGeom->MakeInactive();
        return;
    }
    const int32_t now = NowTicks();
    const float t1 = Seconds(now);
    float t0 = g_pSysInterface ? Seconds(g_pSysInterface->m_PrevFrameTime.secs) : t1;
    float m[9], p[3];
    m_pGeom->GetRootTM(m, p);
    float v[3] = {0.0f, 0.0f, 0.0f};
    // Whole ticks of the fuse's end, in double: saved times may be anything a float holds.
    const double left = (std::trunc(static_cast<double>(m_fActivationTime + m_fFuseTime) * 1024.0) - now) / 1024.0;
    // With activation at 10 s and a fuse of 3 s, the end is at 13 s and the warning goes out in
    // the first update after 11.5 s. The flag is set before the send so that it happens once.
    if (!(m_nFlags & kFuseWarned) && left < kWarningLead) {
        m_nFlags |= kFuseWarned;
        SendWarning();
    }
    // A fuse time of 0 means no fuse. The velocity is still zero here, so a blast by fuse carries
    // no motion.
    if (m_fFuseTime != 0.0f && left < 0.0f && !(m_nFlags & kExploded))
        Explode(v);
    // This comes after the fuse checks so that a resting projectile can still warn and explode.
    if ((m_nFlags & kAtRest) || t0 == t1)
        return;

    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    float q[3];
    bool bounced = false;
    // Each pass flies what is left of the frame after the previous bounce, with Bounce having
    // moved p to the new start.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        m_pParticle->GetPos(q, t1);
        std::memset(m_pColi, 0, sizeof(COLI));
        m_pColi->m_fFraction = 1.0f;
        m_pColi->m_bAcceptBackFaces = 1;
        for (int k = 0; k < 3; ++k) {
            m_pColi->m_vStart[k] = p[k];
            m_pColi->m_vSegment[k] = q[k] - p[k];
        }
        bounced = root && root->ChkLineColi(m_pColi, 0, 6, 0x200000, true, true);
        if (!bounced)
            break;
        m_Coli = *m_pColi;
        // The fraction along the segment is taken as the fraction of time: from 1.0 to 1.04 s, a
        // hit at 0.25 happens at 1.01 s. The velocity must be read from the curve now, because
        // Bounce replaces the curve.
        const float t = t0 + (t1 - t0) * m_pColi->m_fFraction;
        m_pParticle->GetVel(v, t);
        if (!Bounce(p, v, t, left))
            return;  // exploded where it hit: the geom stays
        t0 = t;
    }
    // A frame that ends in a bounce leaves the projectile at the bounce point: the curve's
    // position after it has not been tested against the scene.
    m_pGeom->SetRootTM(m, bounced ? p : q);
}
