/*
 * Carries an actor's disguise tuning from scene data to queries. The property chain binds five
 * members to the scene stream, ClassInit2 scales the distances and the forget time in place, and
 * the query methods read the result. GetInspectionMultiplier therefore gives campaign values only
 * once ClassInit2 has run; IsKnownTeskerAs does not depend on it.
 */
#include "game/actors/tk3actorproperties.h"

#include "engine/foundation/reftab.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3gamedata.h"

KVN_GEOM_CLASS_DEFINE(ZTK3ActorProperties, ZTK3ActorProperties::kClass, "ZSTDOBJ")

namespace {

using RTP::kMember;
using RTP::kSceneStream;
using P = ZTK3ActorProperties;

const bool s_bActorPropertiesRegistered = ZRegisterGeomClass<ZTK3ActorProperties>();

// The chain is built tail first, because each node stores the address of the next; Info enters it
// at p1.
const RTP::ZPropertyBase p5 = {nullptr, nullptr, kSceneStream, kMember<&P::m_fInspectionMaxDist>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kSceneStream, kMember<&P::m_fInspectionMinDist>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kSceneStream, kMember<&P::m_iForgetTime>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kSceneStream, kMember<&P::m_fKnownDisguiseRate>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kSceneStream, kMember<&P::m_pKnownTeskerAses>};

}  // namespace

const RTP::ZPropertyInfo ZTK3ActorProperties::Info = {&p1, &ZSTDOBJ::Info, "ZTK3ActorProperties"};

ZTK3ActorProperties::~ZTK3ActorProperties()
{
    // The table is owned here, so it must not be deleted or shared as owned elsewhere.
    delete m_pKnownTeskerAses;
    m_pKnownTeskerAses = nullptr;
}

float ZTK3ActorProperties::NotorietyFactor(int notoriety)
{
    // Values outside 60..100 get 1.0; inside, 89 gives 1.3 and 90 gives 1.5.
    if (notoriety >= 90 && notoriety <= 100)
        return 1.5f;
    if (notoriety >= 80 && notoriety < 90)
        return 1.3f;
    if (notoriety >= 70 && notoriety < 80)
        return 1.2f;
    if (notoriety >= 60 && notoriety < 70)
        return 1.1f;
    return 1.0f;
}

void ZTK3ActorProperties::ClassInit2()
{
    ZGEOM::ClassInit2();
    // Without a ZTK3GameData the default settings apply and notoriety counts as 0, a factor of 1.
    const ZTK3GameData* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    const SDifficultySettings settings = game ? game->GetDifficultySettings() : SDifficultySettings();
    m_fInspectionMinDist *= settings.SeeThroughDisguiseDistance;
    m_fInspectionMaxDist *= settings.SeeThroughDisguiseDistance;
    // The cast drops the fraction: 15 at a speed of 0.5 becomes 7.
    m_iForgetTime = int32_t(float(m_iForgetTime) * settings.ForgetDisguiseSpeed);
    const float factor = NotorietyFactor(game ? game->GetNotoriety() : 0);
    m_fInspectionMinDist *= factor;
    m_fInspectionMaxDist *= factor;
}

bool ZTK3ActorProperties::IsKnownTeskerAs(unsigned long disguise) const
{
    return m_pKnownTeskerAses && m_pKnownTeskerAses->Exists(disguise);
}

float ZTK3ActorProperties::GetInspectionMultiplier(float distance) const
{
    const float d = distance * 0.01f;
    if (d < m_fInspectionMinDist)
        return 1.0f;
    if (d > m_fInspectionMaxDist)
        return 0.0f;
    // A band without width: its one distance counts as inside.
    if (m_fInspectionMaxDist <= m_fInspectionMinDist)
        return 1.0f;
    // The divisor is positive here. A band of 2 to 6 and a distance of 300 units give d = 3 and 1
    // - 1/4 = 0.75.
    return 1.0f - (d - m_fInspectionMinDist) / (m_fInspectionMaxDist - m_fInspectionMinDist);
}
