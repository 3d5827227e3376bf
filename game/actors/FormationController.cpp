/*
 * Keeps a group of followers in formation around a leader, the geom this routine is attached to.
 * Command switches it on and off; the first frame after activation fills the places with the
 * nearest unassigned awake followers and sends out targets, and later frames refresh a target when
 * its follower has reached it or it has grown old. InitPositions must have worked out m_avPlaces
 * before that first frame. Followers report back with kMsgOnFormation, and once the start
 * condition holds the leader is told, a single time per activation, to move.
 */
#include "game/actors/FormationController.h"

#include "engine/actors/entitytracker.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/actors/tk3actor.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

const ZRoutineRegistration<CFormationController> s_FormationRegistration(
    "ZGEOM_CFormationController", "CFormationController", "ZGEOM", ZEventBase::kFrameUpdate | ZEventBase::kCommand);

using RTP::kMember;
using CF = CFormationController;
using SF = sFollower;

// Each item links to the one before it and the info starts from the last, so a formation added at
// the end must also become the info's starting item.
const ZEnumItem kFormations[] = {{nullptr, CF::eArrow, "eArrow"},
                                 {&kFormations[0], CF::eColumn, "eColumn"},
                                 {&kFormations[1], CF::eInveseArrow, "eInveseArrow"}};
const ZEnumInfo s_FormationInfo = {&kFormations[2], "eFormation", 4};

void GetFollowers(CF&, REFTAB32&) {}
void SetFollowersProperty(CF& c, const REFTAB32& list)
{
    c.SetFollowers(list);
}

const RTP::ZPropertyBase s_FoOn = {nullptr, nullptr, RTP::kSaveStream, kMember<&SF::m_bOnFormation>};
const RTP::ZPropertyBase s_FoLast = {&s_FoOn, nullptr, RTP::kSaveStream, kMember<&SF::m_tLastUpdate>};
const RTP::ZPropertyBase s_FoAssigned = {&s_FoLast, nullptr, RTP::kSaveStream, kMember<&SF::m_bAssigned>};
const RTP::ZPropertyBase s_FoTarget = {&s_FoAssigned, nullptr, RTP::kSaveStream, kMember<&SF::m_vTarget>};
const RTP::ZPropertyBase s_FoPlace = {&s_FoTarget, nullptr, RTP::kSaveStream, kMember<&SF::m_vPlace>};
const RTP::ZPropertyBase s_FoActor = {&s_FoPlace, nullptr, RTP::kSaveStream, kMember<&SF::m_rActor>};

// Setup values go with the scene stream, progress with the save stream. m_avPlaces is in neither
// list, while each follower's own m_vPlace is saved.
const RTP::ZPropertyBase s_FcRecords = {nullptr, nullptr, RTP::kSaveStream, kMember<&CF::m_Followers>};
const RTP::ZPropertyBase s_FcStart = {&s_FcRecords, nullptr, RTP::kSaveStream, kMember<&CF::m_bStartSent>};
const RTP::ZPropertyBase s_FcSetUp = {&s_FcStart, nullptr, RTP::kSaveStream, kMember<&CF::m_bFormationSetUp>};
const RTP::ZPropertyBase s_FcWait = {&s_FcSetUp, nullptr, RTP::kSceneStream, kMember<&CF::m_bWaitForAll>};
const RTP::ZPropertyBase s_FcDepth = {&s_FcWait, nullptr, RTP::kSceneStream, kMember<&CF::m_fDepthSpacing>};
const RTP::ZPropertyBase s_FcLateral = {&s_FcDepth, nullptr, RTP::kSceneStream, kMember<&CF::m_fLateralSpacing>};
const RTP::ZPropertyBase s_FcShape = {&s_FcLateral, nullptr, RTP::kSceneStream,
                                      RTP::kEnum<&CF::m_eFormation, s_FormationInfo>};
const RTP::ZPropertyBase s_FcFollowers = {&s_FcShape, nullptr, RTP::kSceneStream,
                                          RTP::kAccessor<GetFollowers, SetFollowersProperty>};

int32_t FormationTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

float FormationDistance(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

}  // namespace

const RTP::ZPropertyInfo sFollower::Info = {&s_FoActor, nullptr, "sFollower"};
const RTP::ZPropertyInfo CFormationController::Info = {&s_FcFollowers, &ZBaseConRout::Info, "CFormationController"};

// Appends to the followers already held; nothing is cleared and duplicates are kept. A list of 5
// with room for 3 stores 3 and logs 2 left out.
void CFormationController::SetFollowers(const REFTAB32& followers)
{
    for (int i = 0; i < followers.Count(); ++i) {
        if (m_Followers.m_iCount >= kMaxFollowers) {
            SDL_Log("formation: %d followers at most, %d more left out", kMaxFollowers, followers.Count() - i);
            return;
        }
        sFollower& f = m_Followers.m_aItems[m_Followers.m_iCount++];
        f = sFollower();
        f.m_rActor = static_cast<unsigned long>(followers.GetRefNr(i));
    }
}

// Places are in the leader's space, with positive z counted back along the path. With depth 2 and
// lateral 1.5, eArrow gives (0, 0, 2), (1.5, 0, 4), (-1.5, 0, 4), (1.5, 0, 6): each pair is one
// depth further back, at the same width. eColumn gives z = 2, 4, 6 with x at 0.
void CFormationController::InitPositions()
{
    const float d = m_fDepthSpacing, s = m_fLateralSpacing;
    for (int j = 0; j < kMaxFollowers; ++j) {
        float* p = m_avPlaces[j];
        p[0] = p[1] = 0.0f;
        if (m_eFormation == eColumn) {
            p[2] = d * float(j + 1);
            continue;
        }
        // Follower 0 leads; then pairs, the odd one to +s, the even one to -s.
        const int rank = j == 0 ? 1 : (j + 1) / 2 + 1;
        p[0] = j == 0 ? 0.0f : (j % 2 ? s : -s);
        p[2] = d * float(rank);
        if (m_eFormation == eInveseArrow)
            p[2] = -p[2];
    }
}

// Looked up from the reference at each call. Null means no reference, no object or one that isn't
// a ZTK3Actor, and callers must expect it.
ZTK3Actor* CFormationController::ActorOf(const sFollower& follower) const
{
    ZGEOM* geom = follower.m_rActor ? ZGEOM::RefToPtr(follower.m_rActor) : nullptr;
    return geom && geom->IsA<ZTK3Actor>() ? static_cast<ZTK3Actor*>(geom) : nullptr;
}

// The point comes in the leader's space and is converted once before the search. The result points
// into m_Followers, or is null when no awake actor qualifies; on equal distances the earlier
// follower wins.
sFollower* CFormationController::GetClosestFollowerToPoint(float x, float y, float z, bool includeAssigned)
{
    float point[3] = {x, y, z};
    if (m_pGeom)
        m_pGeom->GetRootPoint(point);
    sFollower* best = nullptr;
    float nearest = 1e38f;
    for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i) {
        sFollower& f = m_Followers.m_aItems[i];
        ZTK3Actor* actor = ActorOf(f);
        if ((!includeAssigned && f.m_bAssigned) || !actor || actor->GetActorState() != ZActor::ACTORSTATE_AWAKE)
            continue;
        float at[3] = {};
        actor->GetRootPoint(at);
        const float d = FormationDistance(point, at);
        if (d < nearest) {
            nearest = d;
            best = &f;
        }
    }
    return best;
}

// Places are filled greedily in order: the first takes the nearest follower, the next the nearest
// of those left, as m_bAssigned removes each one chosen. A place with no awake follower left stays
// empty.
void CFormationController::InitFormation()
{
    for (int j = 0; j < m_Followers.m_iCount && j < kMaxFollowers; ++j) {
        const float* p = m_avPlaces[j];
        if (sFollower* f = GetClosestFollowerToPoint(p[0], p[1], p[2], false)) {
            f->m_bAssigned = true;
            for (int k = 0; k < 3; ++k)
                f->m_vPlace[k] = p[k];
        }
    }
}

// Pulls p back towards the leader, to the first wall on the line between them. With the leader at
// the origin, p at (0, 0, 8) and 5 units free, p becomes (0, 0, 5). Without navigation data or a
// leader, p is unchanged.
void CFormationController::ClampToWalls(float* p)
{
    ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
    PF4::ZInterface* nav = tracker ? tracker->m_pInterface : nullptr;
    if (!nav || !m_pGeom)
        return;
    float leader[3] = {};
    m_pGeom->GetRootPoint(leader);
    const float length = FormationDistance(leader, p);
    PF4::ZLocation location;
    // The length divides below, so zero must leave here; the negated test also turns away NaN.
    if (!(length > 0.0f) || !nav->MapLocation(leader, location))
        return;
    float wall[2][3];
    bool hit = false;
    // The probe takes the point it runs to as x and z.
    const float to[2] = {p[0], p[2]};
    const float free = nav->FindWallIntersection(location, to, length, wall, nullptr, hit, nullptr, false, false);
    if (!hit)
        return;
    for (int k = 0; k < 3; ++k)
        p[k] = leader[k] + (p[k] - leader[k]) / length * free;
}

void CFormationController::CalcNewPosStraightLine(sFollower& follower, float* out)
{
    const float* v = follower.m_vPlace;
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    ZTK3Actor* actor = ActorOf(follower);
    // The old target is the answer when the actor or the leader is missing.
    for (int k = 0; k < 3; ++k)
        out[k] = follower.m_vTarget[k];
    if (!actor || !m_pGeom)
        return;
    actor->GetPosOnPath(m_pGeom->GetRef(), -l, out);
    ClampToWalls(out);
}

// Takes the point z back on the path, then moves it x sideways. For place (1.5, 0, 4), a lies at
// -4 and b at 6, ten units further on, so a - b points back along the path and its cross product
// with up is level and at right angles to it.
void CFormationController::CalcNewPosOffsetLine(sFollower& follower, float* out)
{
    ZTK3Actor* actor = ActorOf(follower);
    for (int k = 0; k < 3; ++k)
        out[k] = follower.m_vTarget[k];
    if (!actor || !m_pGeom)
        return;
    const float x = follower.m_vPlace[0], z = follower.m_vPlace[2];
    float a[3], b[3];
    actor->GetPosOnPath(m_pGeom->GetRef(), -z, a);
    actor->GetPosOnPath(m_pGeom->GetRef(), 10.0f - z, b);
    float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    float side[3];
    vcross(side, d, up);
    float n = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    if (!(n > 1e-6f)) {
        // No direction along the path (the leader has none or stands on it): the leader's
        // facing, backwards, gives it (he faces along minus his z axis, the first stored row).
        float m[9], p[3];
        m_pGeom->GetRootTM(m, p);
        const float back[3] = {m[0], m[1], m[2]};
        vcross(side, back, up);
        n = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    }
    // Dividing by n makes the sideways step x long; with no usable direction, a itself is used.
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + (n > 1e-6f ? side[k] / n * x : 0.0f);
    // Clamped last, since the sideways step may have crossed a wall.
    ClampToWalls(out);
}

void CFormationController::UpdateFormation(sFollower& follower)
{
    float target[3];
    if (follower.m_vPlace[0] != 0.0f)
        CalcNewPosOffsetLine(follower, target);
    else
        CalcNewPosStraightLine(follower, target);
    for (int k = 0; k < 3; ++k)
        follower.m_vTarget[k] = target[k];
    follower.m_tLastUpdate = FormationTicks();
    // The message carries a pointer to m_vTarget itself, so the new target must be stored first.
    if (ZGEOM* geom = follower.m_rActor ? ZGEOM::RefToPtr(follower.m_rActor) : nullptr)
        geom->SendCommand(kMsgUpdatePosition, follower.m_vTarget, nullptr);
}

void CFormationController::UpdateFollowersPosition(bool force)
{
    const int32_t now = FormationTicks();
    for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i) {
        sFollower& f = m_Followers.m_aItems[i];
        if (!force) {
            ZGEOM* geom = f.m_rActor ? ZGEOM::RefToPtr(f.m_rActor) : nullptr;
            float at[3] = {};
            if (geom)
                geom->GetRootPoint(at);
            // A follower who has arrived gets a new target at once; another waits until more than
            // kRetargetTicks have passed. A missing object counts as not near, so only time
            // refreshes it.
            const bool near = geom && FormationDistance(at, f.m_vTarget) <= kNearTarget;
            if (!near && int64_t(now) - int64_t(f.m_tLastUpdate) <= kRetargetTicks)
                continue;
        }
        UpdateFormation(f);
    }
}

// Missing actors and those not awake don't hold the group up, and an empty list counts as ready.
bool CFormationController::IsFormationReady()
{
    for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i) {
        const sFollower& f = m_Followers.m_aItems[i];
        ZTK3Actor* actor = ActorOf(f);
        if (actor && actor->GetActorState() == ZActor::ACTORSTATE_AWAKE && !f.m_bOnFormation)
            return false;
    }
    return true;
}

void CFormationController::FrameUpdate()
{
    if (!m_bFormationSetUp) {
        // Places come first, because the targets are computed from them; the stand command follows
        // when the targets have been sent.
        InitFormation();
        UpdateFollowersPosition(true);
        for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i)
            if (ZGEOM* geom = m_Followers.m_aItems[i].m_rActor ? ZGEOM::RefToPtr(m_Followers.m_aItems[i].m_rActor) : nullptr)
                geom->SendCommand(kMsgStandFormation, nullptr, nullptr);
        m_bFormationSetUp = true;
    } else {
        UpdateFollowersPosition(false);
    }
    if (m_bStartSent)
        return;
    if (m_bWaitForAll && m_Followers.m_iCount > 0 && !IsFormationReady())
        return;
    if (m_pGeom)
        m_pGeom->SendCommand(kMsgStartToMove, nullptr, nullptr);
    m_bStartSent = true;
}

// Assignments and places survive the reset, so a second activation keeps followers at the places
// they had.
void CFormationController::ResetFormation()
{
    m_bFormationSetUp = false;
    m_bStartSent = false;
    for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i)
        m_Followers.m_aItems[i].m_bOnFormation = false;
}

int CFormationController::Command(unsigned short id, void* data)
{
    switch (id) {
    case kMsgActivate:
        ResetFormation();
        ActivateFrameUpdate(false);
        return 1;
    case kMsgDeactivate:
        ResetFormation();
        DeactivateFrameUpdate();
        return 1;
    case kMsgOnFormation: {
        if (!data)
            return 0;
        // data must point to 8 readable bytes holding a reference; copying them makes no demand on
        // alignment. A reference that matches no follower changes nothing but still returns 1.
        uint64_t ref = 0;
        std::memcpy(&ref, data, sizeof ref);
        for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i)
            if (uint64_t(static_cast<unsigned long>(m_Followers.m_aItems[i].m_rActor)) == ref) {
                m_Followers.m_aItems[i].m_bOnFormation = true;
                break;
            }
        return 1;
    }
    case kMsgProtectWintergarden:
        for (int i = 0; i < m_Followers.m_iCount && i < kMaxFollowers; ++i)
            if (ZGEOM* geom = m_Followers.m_aItems[i].m_rActor ? ZGEOM::RefToPtr(m_Followers.m_aItems[i].m_rActor) : nullptr)
                geom->SendCommand(kMsgProtectWintergarden, data, nullptr);
        return 1;
    default:
        return 0;
    }
}
