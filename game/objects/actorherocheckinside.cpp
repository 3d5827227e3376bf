/*
 * Watches a geom's volume by alternating two kinds of frame: one queries the entity tracker and
 * fills m_Results, the following ones use the results up through m_nCursor until a new query is
 * due. Init has to run first, since it sets the search radius, the mapped location and the two
 * node types the filter compares with. A hit stops the frame updates and Command starts them
 * again.
 */
#include "game/objects/actorherocheckinside.h"

#include "engine/actors/entitytracker.h"
#include "engine/objects/zcubegrid.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"

#include <cmath>

namespace {

const ZRoutineRegistration<ZActorHeroCheckInside> s_HeroCheckRegistration("ZGEOM_ActorHeroCheckInside",
                                                                         "ActorHeroCheckInside", "ZGEOM", 48);

const RTP::ZPropertyBase s_HcTarget = {nullptr, nullptr, RTP::kSceneStream,
                                       RTP::kMember<&ZActorHeroCheckInside::m_rTarget>};

ZEntityTracker* HeroTracker()
{
    return g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZActorHeroCheckInside::Info = {&s_HcTarget, &ZBaseConRout::Info, "ZActorHeroCheckInside"};

bool ZActorHeroCheckInside::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    // Radius, location and node types are not in the property list, so they are worked out again
    // after a load.
    Init();
    return ok;
}

void ZActorHeroCheckInside::Init()
{
    m_nResults = m_nCursor = 0;
    if (!m_pGeom)
        return;
    float size[3];
    m_pGeom->GetSize(size);
    // The length of the size vector plus a margin of 200: a size of 300, 400, 0 gives 500 + 200 =
    // 700. This only narrows the candidates; IsInside decides.
    m_fRadius = std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 200.0f;
    float at[3];
    m_pGeom->GetWorldPosition(at);
    m_Location = PF4::ZLocation();
    ZEntityTracker* tracker = HeroTracker();
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->MapLocation(at, m_Location);
    m_iActorSet = tracker ? int(tracker->m_alMetaIds[0]) : 0;
    m_iPlayerSet = tracker ? int(tracker->m_alMetaIds[1]) : 0;
}

bool ZActorHeroCheckInside::IsInside(ZGEOM* geom)
{
    if (!geom || !m_pGeom)
        return false;
    float p[3];
    // p is converted in place, so the order matters: the centre in the tested geom's own space,
    // then root space, then the local space of the volume's geom.
    geom->GetCen(p);
    geom->GetRootPoint(p);
    m_pGeom->GetLocalPoint(p);
    if (m_pGeom->IsA<ZCubeGrid>())
        return static_cast<ZCubeGrid*>(m_pGeom)->IsLocalPointInside(p);
    return m_pGeom->CheckPointInside(p, -10.0f);
}

void ZActorHeroCheckInside::CheckNearbyActors()
{
    while (m_nCursor < m_nResults) {
        PF4::ZMetaNode* node = m_Results[m_nCursor++].m_pNode;
        // Nodes of other types are skipped within the same frame, before their owner is cast to a
        // geom. The first actor or player node ends the call, inside or not, which leaves at most
        // one volume test per frame.
        if (!node || (int(node->m_lType) != m_iActorSet && int(node->m_lType) != m_iPlayerSet))
            continue;
        auto* geom = reinterpret_cast<ZGEOM*>(node->m_lOwner);
        if (IsInside(geom)) {
            // Stopped before the message goes out: a target that answers at once with the
            // reactivate message would otherwise be switched off again.
            DeactivateFrameUpdate();
            uint64_t ref = geom->GetRef();
            if (ZGEOM* target = ZGEOM::RefToPtr(m_rTarget))
                target->SendCommand(kMsgEnter, &ref, nullptr);
        }
        return;
    }
}

void ZActorHeroCheckInside::FrameUpdate()
{
    if (m_nCursor < m_nResults) {
        CheckNearbyActors();
        return;
    }
    m_nResults = m_nCursor = 0;
    ZEntityTracker* tracker = HeroTracker();
    if (!tracker || !tracker->m_pInterface)
        return;
    const int n = tracker->GetClosest(m_Location, m_Results, kMaxResults, m_fRadius, -1);
    // A negative answer counts as none and a large one is cut: -1 gives 0, 40 gives 32, so the
    // cursor stays within m_Results.
    m_nResults = n < 0 ? 0u : (n > kMaxResults ? uint32_t(kMaxResults) : uint32_t(n));
}

int ZActorHeroCheckInside::Command(unsigned short id, void* /*data*/)
{
    if (id == kMsgReactivate)
        ActivateFrameUpdate(false);
    return 0;
}
