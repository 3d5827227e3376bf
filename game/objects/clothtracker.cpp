/*
 * Turns inspections of the player into perception messages and a tension reading.
 * Start_InvestigateTesker finds or appends a record for the actor and the current outfit, and
 * End_InvestigateTesker clears its inspecting flag. FrameUpdate paces Evaluate, which walks the
 * records, drains the flagged ones through DrainRate, lets the others recover, and drops those
 * that are finished. Inspector records name their disguise by its index in m_ClothInfos, so that
 * table may only grow while inspectors exist; LoadObject empties both together. Init2 must have
 * set the difficulty and notoriety factors before the rates mean anything.
 */
#include "game/objects/clothtracker.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/script/scriptc.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actorproperties.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZClothTracker> s_Registration("ZGEOM_ClothTracker", "ClothTracker", "ZGEOM", 16);

using RTP::kMember;
using RTP::kSaveStream;
using C = ZClothTracker;

// Each entry points to the one declared above it, so the chain is built from its tail and Info
// starts at s_Tracker1. The two record tables are not in the chain, which is why a saved
// m_iCurrentCloth cannot be used after a load.
const RTP::ZPropertyBase s_Tracker3 = {nullptr, nullptr, kSaveStream, kMember<&C::m_iCurrentCloth>};
const RTP::ZPropertyBase s_Tracker2 = {&s_Tracker3, nullptr, kSaveStream, kMember<&C::m_fSeeThroughSpeed>};
const RTP::ZPropertyBase s_Tracker1 = {&s_Tracker2, nullptr, kSaveStream, kMember<&C::m_fUpdateTimer>};

ZTK3GameData* Game()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZTesker3* PlayerOf(ZGEOM* geom)
{
    return geom && geom->IsA<ZTesker3>() ? static_cast<ZTesker3*>(geom) : nullptr;
}

bool Finite(float value)
{
    return std::isfinite(value);
}

}  // namespace

const RTP::ZPropertyInfo ZClothTracker::Info = {&s_Tracker1, &ZBaseConRout::Info, "ZClothTracker"};

ZClothTracker* ZClothTracker::Of(ZGEOM* player)
{
    return player ? dynamic_cast<ZClothTracker*>(player->FindEvent("ClothTracker")) : nullptr;
}

float ZClothTracker::BaseRate(int quality)
{
    switch (quality) {
    case eQualityBad: return 0.7f;
    case eQualityGood: return 0.3f;
    case eQualitySuper: return 0.1f;
    case eQualityPerfect: return 0.0f;
    case eQualityTesker: return 0.5f;
    default: return 0.0f;
    }
}

// Both factors are set to 1 first, so a notoriety below 30 or above 100 changes nothing. Each band
// excludes its upper bound: 59 gives 1.2 and 1, 60 gives 1.2 and 1.1, and 100 still falls in the
// last band.
void ZClothTracker::NotorietyModifiers(int n, float& suspicion, float& distance)
{
    suspicion = 1.0f;
    distance = 1.0f;
    if (n < 30 || n > 100)
        return;
    if (n < 40)
        suspicion = 1.1f;
    else if (n < 50)
        suspicion = 1.15f;
    else if (n < 60)
        suspicion = 1.2f;
    else if (n < 70)
        suspicion = 1.2f, distance = 1.1f;
    else if (n < 80)
        suspicion = 1.25f, distance = 1.2f;
    else if (n < 90)
        suspicion = 1.25f, distance = 1.3f;
    else
        suspicion = 1.4f, distance = 1.5f;
}

void ZClothTracker::Init2()
{
    const ZTK3GameData* game = Game();
    const SDifficultySettings settings = game ? game->GetDifficultySettings() : SDifficultySettings();
    m_fSeeThroughSpeed = settings.SeeThroughDisguiseSpeed;
    m_fForgetSpeed = settings.ForgetDisguiseSpeed;
    m_fSeeThroughDistance = settings.SeeThroughDisguiseDistance;
    CalculateNotorietyModifiers();
}

// The factors are a snapshot: a change of notoriety has no effect on the drain until this runs
// again.
void ZClothTracker::CalculateNotorietyModifiers()
{
    const ZTK3GameData* game = Game();
    m_iNotoriety = game ? game->GetNotoriety() : 0;
    NotorietyModifiers(m_iNotoriety, m_fSuspicionModifier, m_fDistanceModifier);
}

void ZClothTracker::LoadObject(IInputSerializerStream& stream)
{
    m_ClothInfos.Resize(0);
    m_Inspectors.Resize(0);
    ZBaseConRout::LoadObject(stream);
    // A timer that is not finite or is longer than one interval could hold evaluations back for
    // good or for long. Zero makes the next frame evaluate. A negative value may stay, as
    // FrameUpdate handles it.
    if (!Finite(m_fUpdateTimer) || m_fUpdateTimer > kInterval)
        m_fUpdateTimer = 0.0f;
    // A negative speed would make Evaluate add suspicion value instead of draining it. Zero is
    // kept and means that nothing drains.
    if (!Finite(m_fSeeThroughSpeed) || m_fSeeThroughSpeed < 0.0f)
        m_fSeeThroughSpeed = SDifficultySettings().SeeThroughDisguiseSpeed;
    // The records it indexed are gone.
    m_iCurrentCloth = -1;
}

ZTK3ActorProperties* ZClothTracker::PropertiesOf(ZGEOM* actor)
{
    if (!actor || !actor->IsA<ZTK3Actor>())
        return nullptr;
    ZGEOM* tuning = ZGEOM::RefToPtr(static_cast<ZTK3Actor*>(actor)->m_rActorProperties);
    return tuning && tuning->IsA<ZTK3ActorProperties>() ? static_cast<ZTK3ActorProperties*>(tuning) : nullptr;
}

// Does not look for an existing record. Callers search first, since GetClothInfoIndex returns the
// first match and a duplicate would never be found.
void ZClothTracker::AddCloth(unsigned long cloth)
{
    ZTesker3* player = PlayerOf(m_pGeom);
    const unsigned at = m_ClothInfos.Count();
    // An index must fit the inspectors' signed byte.
    if (at >= 127)
        return;
    m_ClothInfos.Resize(at + 1);
    SClothInfo& info = m_ClothInfos[at];
    info.rCloth = cloth;
    // The rate is fixed from the dress quality at this moment and stays with the record. Without a
    // player the quality counts as bad, 0.7.
    info.fBaseRate = BaseRate(player ? player->GetDressQuality() : eQualityBad);
    info.bBlown = 0;
}

int ZClothTracker::GetClothInfoIndex(unsigned long cloth) const
{
    for (unsigned i = 0; i < m_ClothInfos.Count(); ++i)
        if (m_ClothInfos[i].rCloth == cloth)
            return int(i);
    return -1;
}

int ZClothTracker::GetInspectorIndex(unsigned long cloth, unsigned long actor) const
{
    const int index = GetClothInfoIndex(cloth);
    if (index < 0)
        return -1;
    for (unsigned i = 0; i < m_Inspectors.Count(); ++i)
        if (m_Inspectors[i].rActor == actor && m_Inspectors[i].iCloth == index)
            return int(i);
    return -1;
}

// Appends without checking for the same pair, so the caller must have tried GetInspectorIndex. It
// fails when the actor's reference does not resolve or when the disguise table is full.
bool ZClothTracker::AddInspector(unsigned long actor, unsigned long cloth)
{
    ZGEOM* geom = actor ? ZGEOM::RefToPtr(actor) : nullptr;
    if (!geom)
        return false;
    int index = GetClothInfoIndex(cloth);
    if (index < 0) {
        AddCloth(cloth);
        index = GetClothInfoIndex(cloth);
        if (index < 0)
            return false;
    }
    ZTK3ActorProperties* properties = PropertiesOf(geom);
    const unsigned at = m_Inspectors.Count();
    m_Inspectors.Resize(at + 1);
    SInspector& inspector = m_Inspectors[at];
    inspector.rActor = actor;
    // A blown disguise starts at half, the same cap Evaluate uses for recovery. The first drain
    // then crosses 0.5 at once, so the actor turns suspicious straight away.
    inspector.fSuspicion = m_ClothInfos[unsigned(index)].bBlown ? 0.5f : 1.0f;
    inspector.pProperties = properties;
    inspector.iCloth = int8_t(index);
    // Whether the actor knows the disguise is asked only here; the flag then lasts as long as the
    // record.
    inspector.uFlags = properties && properties->IsKnownTeskerAs(cloth) ? SInspector::kInspecting | SInspector::kKnown
                                                                         : SInspector::kInspecting;
    return true;
}

void ZClothTracker::Start_InvestigateTesker(unsigned long actor)
{
    ZTesker3* player = PlayerOf(m_pGeom);
    if (!player || !player->m_pCurrentOutfit)
        return;
    const unsigned long cloth = player->m_pCurrentOutfit->GetRef();
    int index = GetInspectorIndex(cloth, actor);
    if (index < 0) {
        if (!AddInspector(actor, cloth))
            return;
        // AddInspector appends, so the new record is the last one.
        index = int(m_Inspectors.Count()) - 1;
    }
    // A record still recovering is taken up again with the value it had, so a short break does not
    // give the player a fresh start.
    m_Inspectors[unsigned(index)].uFlags |= SInspector::kInspecting;
    m_iCurrentCloth = GetClothInfoIndex(cloth);
}

// Clears the flag on the actor's records for all disguises, as the player may have changed clothes
// since the start. The records stay until Evaluate has let them recover.
void ZClothTracker::End_InvestigateTesker(unsigned long actor)
{
    for (unsigned i = 0; i < m_Inspectors.Count(); ++i)
        if (m_Inspectors[i].rActor == actor)
            m_Inspectors[i].uFlags &= uint8_t(~SInspector::kInspecting);
}

void ZClothTracker::ActorBlowingTeskersCover(unsigned long actor)
{
    ZTesker3* player = PlayerOf(m_pGeom);
    if (!player || !player->m_pCurrentOutfit || player->GetDressQuality() == eQualityTesker)
        return;
    const int index = GetInspectorIndex(player->m_pCurrentOutfit->GetRef(), actor);
    // Just above zero, not zero: Evaluate reports a blown disguise only when a value falls from
    // above 0 to 0 or less. The next evaluation with any real drain makes that crossing, provided
    // the record is still inspecting.
    if (index >= 0)
        m_Inspectors[unsigned(index)].fSuspicion = 0.000001f;
}

// Closes the gap and keeps the order, so the next record now sits at the same index and the caller
// must not advance. The index must be valid: on an empty table the unsigned count - 1 would wrap.
void ZClothTracker::RemoveInspector(unsigned index)
{
    const unsigned count = m_Inspectors.Count();
    for (unsigned i = index; i + 1 < count; ++i)
        m_Inspectors[i] = m_Inspectors[i + 1];
    m_Inspectors.Resize(count - 1);
}

void ZClothTracker::FrameUpdate()
{
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    m_fUpdateTimer -= dt;
    if (m_fUpdateTimer > 0.0f)
        return;
    // The next evaluation keeps the 0.1 s pace whatever the frame time: what this frame ran past
    // the interval counts towards it.
    m_fUpdateTimer += kInterval;
    // At most one evaluation runs a frame. With 0.02 s left, a 0.25 s frame gives -0.23, then
    // -0.13 after the addition, and the timer restarts at 0.1 instead of building up a backlog. A
    // 0.05 s frame gives -0.03 and then 0.07.
    if (m_fUpdateTimer <= 0.0f)
        m_fUpdateTimer = kInterval;
    if (ZTesker3* player = PlayerOf(m_pGeom))
        Evaluate(player);
}

float ZClothTracker::DrainRate(const SInspector& inspector, ZTesker3* player, ZGEOM* actor, float distance) const
{
    const SClothInfo& cloth = m_ClothInfos[unsigned(inspector.iCloth)];
    float quality = cloth.fBaseRate;
    // An actor who knows the disguise uses his own rate whatever its quality, and this is tested
    // before the zone exemption, so that exemption does not help against him.
    if (inspector.pProperties && (inspector.uFlags & SInspector::kKnown))
        quality = inspector.pProperties->m_fKnownDisguiseRate;
    else if (player->GetDressQuality() == eQualityTesker && (uint32_t(player->GetCurrentZone()) & eZone1))
        quality = 0.0f;
    float rate = m_fSuspicionModifier * 0.02f * quality;
    if (inspector.pProperties) {
        rate *= inspector.pProperties->GetInspectionMultiplier(distance);
    } else {
        // Used only without tuning. With the default 0.5 and a distance factor of 1, the full rate
        // holds up to 50 units and fades to nothing at 250.
        const float near = m_fSeeThroughDistance * m_fDistanceModifier * 100.0f;
        float far = m_fSeeThroughDistance * m_fDistanceModifier * 500.0f;
        const auto* game = actor->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(actor) : nullptr;
        const bool suspected = game && game->m_pSuspectedSuit &&
                               static_cast<ZGEOM*>(game->m_pSuspectedSuit) == player->m_pCurrentOutfit;
        // A suspected suit or a nearly drained record gets a fixed rate in place of the one from
        // dress quality and notoriety, and is seen out to 2000 units. This is also what drains the
        // tiny value left by ActorBlowingTeskersCover.
        if (suspected || inspector.fSuspicion < 0.0001f) {
            rate = game && (game->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagSearching) ? 0.4f : 0.2f;
            far = 2000.0f;
        }
        if (distance > near) {
            // A band without width holds nothing beyond its edge.
            rate = distance > far || far <= near ? 0.0f : rate * (1.0f - (distance - near) / (far - near));
        }
    }
    // Comes last so that it overrides everything above, a zero rate included. At speed 1 one step
    // takes away 33.3, far more than the whole range.
    if (uint32_t(player->GetCurrentZone()) == eZoneMegaForbidden)
        rate = 100.0f;
    return rate;
}

void ZClothTracker::SendPerception(ZGEOM* actor, ZTesker3* player, uint32_t kind)
{
    // Zeroed first so that fields not set below go out as 0. It lives on the stack, so a receiver
    // must copy what it wants to keep.
    ZTK3Actor::SPerception record = {};
    float own[3], at[3];
    player->GetWorldPosition(own);
    actor->GetWorldPosition(at);
    record.m_lKind = kind;
    record.m_fDistance = std::sqrt((own[0] - at[0]) * (own[0] - at[0]) + (own[1] - at[1]) * (own[1] - at[1]) +
                                   (own[2] - at[2]) * (own[2] - at[2]));
    for (int k = 0; k < 3; ++k)
        record.m_vPos[k] = own[k];
    record.m_rSource = uint32_t(player->GetRef());
    record.m_lObjectKind = kind == kPerceptionBlown ? kObjectBlown : kObjectSuspicious;
    record.m_rObject = player->m_pCurrentOutfit ? uint32_t(player->m_pCurrentOutfit->GetRef()) : 0u;
    record.m_fGameTime = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
    record.m_lExtra = kind == kPerceptionBlown ? 0u : 25u;
    ScriptSendCommand(actor, ZTK3Actor::kMsgPerception, &record);
}

void ZClothTracker::Evaluate(ZTesker3* player)
{
    // Messages sent below may remove the player. The reference is taken now so that this can be
    // checked after each send; the routine belongs to his geom, so on a mismatch the function
    // returns without touching a member.
    const unsigned long self = player->GetRef();
    // The index is advanced in the body, because a removal moves the next record into the current
    // place.
    for (unsigned j = 0; j < m_Inspectors.Count();) {
        SInspector& inspector = m_Inspectors[j];
        ZGEOM* actor = ZGEOM::RefToPtr(static_cast<unsigned long>(inspector.rActor));
        const bool gone = !actor || (actor->IsA<ZActor>() && static_cast<ZActor*>(actor)->IsDead());
        if (gone || inspector.iCloth < 0 || unsigned(inspector.iCloth) >= m_ClothInfos.Count()) {
            RemoveInspector(j);
            continue;
        }
        // The tuning is found again each time: its geom may have gone since the last evaluation.
        inspector.pProperties = PropertiesOf(actor);
        SClothInfo& cloth = m_ClothInfos[unsigned(inspector.iCloth)];
        const float cap = cloth.bBlown ? 0.5f : 1.0f;
        if (!(inspector.uFlags & SInspector::kInspecting)) {
            // Recovery over the forget time; a forget time of 0 forgets at once.
            const float forget = inspector.pProperties ? float(inspector.pProperties->m_iForgetTime) : m_fForgetSpeed * 25.0f;
            if (forget > 0.0f)
                inspector.fSuspicion += kStep * (0.1f / forget) * m_fForgetSpeed;
            else if (m_fForgetSpeed > 0.0f)
                inspector.fSuspicion = cap;
            if (inspector.fSuspicion >= cap) {
                RemoveInspector(j);
                continue;
            }
            ++j;
            continue;
        }
        float own[3], at[3];
        player->GetWorldPosition(own);
        actor->GetWorldPosition(at);
        const float distance = std::sqrt((own[0] - at[0]) * (own[0] - at[0]) + (own[1] - at[1]) * (own[1] - at[1]) +
                                         (own[2] - at[2]) * (own[2] - at[2]));
        const float rate = DrainRate(inspector, player, actor, distance);
        const float old = inspector.fSuspicion;
        // A base rate of 0.3 with all factors at 1 gives a rate of 0.006 and a step of 0.002, so
        // 500 evaluations, about 50 s, drain a fresh record.
        inspector.fSuspicion -= kStep * rate * m_fSeeThroughSpeed;
        const float now = inspector.fSuspicion;
        if (ZOSD* osd = ZOSD::Instance()) {
            // Any noticeable tension shows as at least 30 in the highest-tension value: at 0.9
            // that gets 30 while SetTensionf gets 10.
            float tension = 100.0f - 100.0f * now;
            if (tension > 0.1f && tension < 30.0f)
                tension = 30.0f;
            osd->RaiseHighestTension(tension);
            osd->SetTensionf(100.0f - 100.0f * now);
        }
        // Copied before any message goes out, since a receiver may add or remove inspectors and
        // leave the reference above dangling.
        const unsigned long actorRef = static_cast<unsigned long>(inspector.rActor);
        const int clothIndex = inspector.iCloth;
        // Only the crossing sends, so a record that stays below half does not repeat the message.
        // A step from 1 to below 0 sends both this and the blown message, in this order.
        if (old >= 0.5f && now < 0.5f) {
            SendPerception(actor, player, kPerceptionSuspicious);
            if (ZGEOM::RefToPtr(self) != player)
                return;
        }
        if (old > 0.0f && now <= 0.0f) {
            SClothInfo& blown = m_ClothInfos[unsigned(clothIndex)];
            const bool wasBlown = blown.bBlown != 0;
            blown.bBlown = 1;
            bool sent = false;
            for (unsigned k = 0; k < m_Inspectors.Count(); ++k) {
                SInspector& other = m_Inspectors[k];
                if (other.iCloth != clothIndex || !(other.uFlags & SInspector::kInspecting))
                    continue;
                // Set before the send, while the reference is still good. Zero also keeps the
                // other inspectors from making their own crossing later and reporting the same
                // event again.
                other.fSuspicion = 0.0f;
                if (ZGEOM* witness = ZGEOM::RefToPtr(static_cast<unsigned long>(other.rActor))) {
                    SendPerception(witness, player, kPerceptionBlown);
                    sent = true;
                    if (ZGEOM::RefToPtr(self) != player)
                        return;
                }
            }
            ZTK3GameData* game = Game();
            ZTK3LevelControl* level = game ? game->GetLevelControl() : nullptr;
            // A disguise counts as blown once, on its first time and only if someone was told. The
            // witness recorded is the actor whose drain crossed zero, not everyone who was
            // notified.
            if (sent && !wasBlown && level) {
                if (player->GetDressQuality() != eQualityTesker)
                    ++level->m_stats.cover_blown;
                level->AddWitness(actorRef);
            }
        }
        // The messages may have changed the table: find this record again.
        if (j < m_Inspectors.Count() && m_Inspectors[j].rActor == actorRef && m_Inspectors[j].fSuspicion < 0.0f)
            m_Inspectors[j].fSuspicion = 0.0f;
        ++j;
    }
}
