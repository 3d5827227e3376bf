// A game actor's tension, its four needs and its memory of ten bodies.
#include "game/actors/tk3actor.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

constexpr uint32_t kBodyUndressed = 0x20;
constexpr uint32_t kBodyUnknown = 0x40;
constexpr uint32_t kBodyMoved = 0x80;
constexpr uint32_t kBodyPlayerNear = 0x100;
constexpr uint32_t kBodyUnconscious = 0x4000;
constexpr uint32_t kBodyNude = 0x8000;

// ZActor's flag word bit that the tension sets.
constexpr uint32_t kTenseBit = 1u << 28;

ZLNKOBJ* BodyOf(ZGEOM* geom)
{
    return geom && geom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(geom) : nullptr;
}

bool WearsClothes(const ZLNKOBJ* body)
{
    return !body->IsA<ZTK3Actor>() || static_cast<const ZTK3Actor*>(body)->IsWearingClothes();
}

// A coordinate as the memory keeps it: truncated, and held to the 16-bit range (a truncation
// beyond it would have no value).
int16_t Short(float v)
{
    if (!(v > -32768.0f))
        return v != v ? 0 : -32768;
    return v < 32767.0f ? int16_t(v) : int16_t(32767);
}

float Distance(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void ZTK3Actor::SetTension(int level)
{
    static constexpr float kTension[6] = {0.0f, 0.0f, 30.0f, 60.0f, 100.0f, 100.0f};
    if (level >= 2 && level <= 5) {
        if (m_fTension < 30.0f && (m_lMFlagsLoadSaveMask & kFlagWeaponCreated))
            SetVisionRangeAndFOV(m_fAlertVisionRange, m_fAlertFOV);
        m_Mask1 |= kTenseBit;
        m_fTension = kTension[level];
        m_bTensionDecay = false;
        return;
    }
    m_Mask1 &= ~kTenseBit;
    m_fTension = 0.0f;
}

void ZTK3Actor::SetNeed(int need, float value)
{
    if (need >= 1 && need <= kNeeds)
        m_aNeeds[need - 1].m_fValue = value;
}

float ZTK3Actor::GetNeed(int need) const
{
    return need >= 1 && need <= kNeeds ? m_aNeeds[need - 1].m_fValue : 0.0f;
}

// A time of 0 or less fills the need at its next update (an infinite rate: UpdateNeeds sets it
// full rather than multiplying a frame of no time by it); a time that is no number is ignored.
void ZTK3Actor::SetNeedTime(int need, float seconds)
{
    if (need < 1 || need > kNeeds || seconds != seconds)
        return;
    m_aNeeds[need - 1].m_fRate = seconds > 0.0f ? 100.0f / seconds : INFINITY;
}

int ZTK3Actor::GetMaxNeed(float threshold) const
{
    int best = 0;
    for (int i = 1; i < kNeeds; ++i) {
        if (m_aNeeds[i].m_fValue > m_aNeeds[best].m_fValue)
            best = i;
    }
    return m_aNeeds[best].m_fValue < threshold ? 0 : best + 1;
}

void ZTK3Actor::UpdateNeeds()
{
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    for (SNeed& need : m_aNeeds) {
        if (!(need.m_fValue < 100.0f) || need.m_fRate != need.m_fRate)   // (a loaded rate may be no number)
            continue;
        if (std::isinf(need.m_fRate))
            need.m_fValue = need.m_fRate > 0.0f ? 100.0f : need.m_fValue;
        else
            need.m_fValue += dt * need.m_fRate;
    }
}

void ZTK3Actor::RegisterDeadBody(unsigned long ref)
{
    ZLNKOBJ* body = BodyOf(ZGEOM::RefToPtr(ref));
    if (!body)
        return;
    float at[3] = {0.0f, 0.0f, 0.0f};   // the root point: the local origin in the root's space
    body->m_pBaseGeom->GetRootPoint(at);
    const bool clothed = WearsClothes(body);
    const int16_t pos[3] = {Short(at[0]), Short(at[1]), Short(at[2])};
    for (int i = 0; i < m_nKnownBodies; ++i) {
        SBodyInfo& known = m_aKnownBodies[i];
        if (known.pBody != body)
            continue;
        if (!clothed)
            known.bNude = true;
        for (int k = 0; k < 3; ++k)
            known.oldPos[k] = pos[k];
        return;
    }
    SBodyInfo& entry = m_aKnownBodies[m_iNextBody % kMaxKnownBodies];
    entry.pBody = body;
    entry.bNude = !clothed;
    for (int k = 0; k < 3; ++k)
        entry.oldPos[k] = pos[k];
    m_iNextBody = uint8_t((m_iNextBody + 1) % kMaxKnownBodies);
    if (m_nKnownBodies < kMaxKnownBodies)
        ++m_nKnownBodies;
}

bool ZTK3Actor::IsBodyKnownAndUnchanged(unsigned long ref) const
{
    ZLNKOBJ* body = BodyOf(ref ? ZGEOM::RefToPtr(ref) : nullptr);
    if (!body)
        return false;
    for (int i = 0; i < m_nKnownBodies; ++i) {
        if (m_aKnownBodies[i].pBody == body)
            return WearsClothes(body) || m_aKnownBodies[i].bNude;
    }
    return false;
}

uint32_t ZTK3Actor::GetDeadBodyFlags(ZGEOM* geom)
{
    ZLNKOBJ* body = BodyOf(geom);
    if (!body)
        return 0;
    const SBodyInfo* known = nullptr;
    for (int i = 0; i < m_nKnownBodies; ++i) {
        if (m_aKnownBodies[i].pBody == body)
            known = &m_aKnownBodies[i];
    }
    float at[3] = {0.0f, 0.0f, 0.0f};   // the root point: the local origin in the root's space
    body->m_pBaseGeom->GetRootPoint(at);
    const bool clothed = WearsClothes(body);
    uint32_t flags = 0;
    if (!known) {
        flags |= kBodyUnknown;
    } else {
        if (!known->bNude && !clothed)
            flags |= kBodyUndressed;
        const float then[3] = {float(known->oldPos[0]), float(known->oldPos[1]), float(known->oldPos[2])};
        if (Distance(at, then) > 200.0f)
            flags |= kBodyMoved;
    }
    if (ZTesker3* player = TK3Player()) {
        float hero[3] = {0.0f, 0.0f, 0.0f};
        player->m_pBaseGeom->GetRootPoint(hero);
        if (Distance(hero, at) < 500.0f)
            flags |= kBodyPlayerNear;
    }
    if (body->IsA<ZActor>() && static_cast<ZActor*>(body)->IsUnconscious())
        flags |= kBodyUnconscious;
    if (!clothed)
        flags |= kBodyNude;
    return flags;
}
