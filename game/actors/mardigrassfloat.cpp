/*
 * Moves a group geom round a closed loop of corner transforms and keeps a navigation obstacle in
 * step with it. ClassInit copies the corners into fixed arrays, seeds the route state and calls
 * Move once; later calls come from ClassFrameUpdate. Two positions are kept apart: m_vRoutePos is
 * the point that travels along the route, while m_vFloat is the group's root, worked back from it
 * so that the centre child sits on the route. LoadSave checks restored state against the corner
 * arrays, so a route must have been set up by ClassInit before a game is loaded.
 */
#include "game/actors/mardigrassfloat.h"

#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZMardiGrassFloat, ZMardiGrassFloat::kClass, "ZGROUP")

bool ZMardiGrassFloat::m_bMoveEnabled = false;

namespace {

const bool s_bFloatRegistered = ZRegisterGeomClass<ZMardiGrassFloat>();

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using MF = ZMardiGrassFloat;

void GetCorners(MF& f, REFTAB32& v) { f.GetCornersList(v); }
void SetCorners(MF& f, const REFTAB32& v) { f.SetCornersList(v); }

// Each entry points to the one before it, and Info takes the last, s_MgfHalfX, as head of the
// chain. An entry left out of the links is not reached from Info.
const RTP::ZPropertyBase s_MgfFloatPos = {nullptr, nullptr, kSaveStream, kMember<&MF::m_vFloat>};
const RTP::ZPropertyBase s_MgfFloatMat = {&s_MgfFloatPos, nullptr, kSaveStream, kMember<&MF::m_mFloat>};
const RTP::ZPropertyBase s_MgfNext = {&s_MgfFloatMat, nullptr, kSaveStream, kMember<&MF::m_lNextCorner>};
const RTP::ZPropertyBase s_MgfRoute = {&s_MgfNext, nullptr, kSaveStream, kMember<&MF::m_vRoutePos>};
const RTP::ZPropertyBase s_MgfCorner = {&s_MgfRoute, nullptr, kSaveStream, kMember<&MF::m_mCorner>};
const RTP::ZPropertyBase s_MgfObstacle = {&s_MgfCorner, nullptr, kSceneStream, kMember<&MF::m_rObstacleGeom>};
const RTP::ZPropertyBase s_MgfCorners = {&s_MgfObstacle, nullptr, kSceneStream | kSaveStream,
                                         RTP::kAccessor<GetCorners, SetCorners>};
const RTP::ZPropertyBase s_MgfHalfZ = {&s_MgfCorners, nullptr, kSceneStream, kMember<&MF::m_fHalfLengthZ>};
const RTP::ZPropertyBase s_MgfHalfX = {&s_MgfHalfZ, nullptr, kSceneStream, kMember<&MF::m_fHalfLengthX>};

PF4::ZInterface* FloatNavigation()
{
    return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

const char* FloatName(const ZGEOM& g)
{
    return g.GetName() && *g.GetName() ? g.GetName() : "<NONAME>";
}

// A half length from the scene: not a length (not finite, below 0) is refused and taken as 0,
// one beyond kMaxHalfLength held there, each with one line.
float UsableHalfLength(const ZGEOM& g, const char* axis, float half)
{
    if (std::isfinite(half) && half >= 0.0f && half <= ZMardiGrassFloat::kMaxHalfLength)
        return half;
    const float held = std::isfinite(half) && half > 0.0f ? ZMardiGrassFloat::kMaxHalfLength : 0.0f;
    SDL_Log("crowd: float %s: half length %s %g is not usable; the footprint takes %g", FloatName(g), axis,
            double(half), double(held));
    return held;
}

// b - a, normalised; a zero vector when the two points coincide (the length is returned).
float Towards(float* out, const float* from, const float* to)
{
    const float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    return vnorm(out, d);
}

}  // namespace

const RTP::ZPropertyInfo ZMardiGrassFloat::Info = {&s_MgfHalfX, &ZGROUP::Info, "ZMardiGrassFloat"};

ZMardiGrassFloat::~ZMardiGrassFloat()
{
    // The navigation was given the address of a member, so the obstacle has to be taken out before
    // this object's memory goes.
    if (ObstacleRegistered()) {
        if (PF4::ZInterface* nav = FloatNavigation())
            nav->RemoveObstacle(&m_Obstacle);
    }
}

void ZMardiGrassFloat::GetCornersList(REFTAB32& out) const
{
    for (int i = 0; i < m_nCornerRefs; ++i)
        out.Add(m_arCornerRefs[i]);
}

void ZMardiGrassFloat::SetCornersList(const REFTAB32& list)
{
    // The new list replaces the old one. A reference that resolves to no geom is dropped without
    // using up a place, and entries after the sixteenth kept one are ignored.
    m_nCornerRefs = 0;
    for (int i = 0; i < list.Count() && m_nCornerRefs < kMaxCornerRefs; ++i) {
        if (ZGEOM::RefToPtr(list.GetRefNr(i)))
            m_arCornerRefs[m_nCornerRefs++] = list.GetRefNr(i);
    }
}

void ZMardiGrassFloat::ClassInit()
{
    ZGROUP::ClassInit();
    m_fHalfLengthX = UsableHalfLength(*this, "x", m_fHalfLengthX);
    m_fHalfLengthZ = UsableHalfLength(*this, "z", m_fHalfLengthZ);
    m_nCorners = 0;
    for (int i = 0; i < m_nCornerRefs; ++i) {
        ZGEOM* corner = ZGEOM::RefToPtr(m_arCornerRefs[i]);
        if (!corner)
            continue;
        // Tested after the reference has resolved, so the line is logged only for a tenth usable
        // corner: ten listed with one unresolved still give nine and no message.
        if (m_nCorners == kMaxCorners) {
            SDL_Log("crowd: float %s lists %d corners; the route keeps the first %d", FloatName(*this), m_nCornerRefs,
                    int(kMaxCorners));
            break;
        }
        corner->GetRootTM(m_amCorners[m_nCorners], m_avCorners[m_nCorners]);
        ++m_nCorners;
    }
    if (m_nCorners > 0) {
        // The float starts on corner 0, so it heads for corner 1. A route of one corner has itself
        // as target.
        m_lNextCorner = m_nCorners == 1 ? 0 : 1;
        std::memcpy(m_mCorner, m_amCorners[0], sizeof m_mCorner);
        std::memcpy(m_vRoutePos, m_avCorners[0], sizeof m_vRoutePos);
        std::memcpy(m_mFloat, m_amCorners[0], sizeof m_mFloat);
        std::memcpy(m_vFloat, m_avCorners[0], sizeof m_vFloat);
        std::memcpy(m_mPrevFloat, m_mFloat, sizeof m_mFloat);
        std::memcpy(m_vPrevFloat, m_vFloat, sizeof m_vFloat);
        SetRootTM(m_mFloat, m_vFloat);
    } else {
        // Without a route the pose is read from the scene instead of written to it, so m_mFloat
        // and m_vFloat still tell where the group stands.
        GetRootTM(m_mFloat, m_vFloat);
    }
    m_pCenter = FindGeom("Center");
    if (ZGEOM* box = ZGEOM::RefToPtr(m_rObstacleGeom)) {
        float size[3], m[9], pos[3];
        box->GetSize(size);
        box->GetRootTM(m, pos);
        // The footprint is widened by 30 on x and z but not in height: a box size of 100, 50, 200
        // gives 130, 50, 230.
        const float half[3] = {size[0] + 30.0f, size[1], size[2] + 30.0f};
        m_Obstacle = PF4::ZDynamicObstacle(half, 1);
        m_Obstacle.m_fCos = m[0];
        m_Obstacle.m_fSin = m[2];
        m_bHasObstacle = true;
        // A float without corners keeps its obstacle at this place, because Move returns before it
        // gets to PlaceObstacle.
        if (PF4::ZInterface* nav = FloatNavigation())
            nav->AddObstacle(&m_Obstacle, pos);
    }
    // Runs whatever m_bMoveEnabled says, so a float that is not yet allowed to drive already faces
    // along its route. m_pCenter and the obstacle must be set up before it.
    Move();
    EnableClassCall(16);
}

void ZMardiGrassFloat::ClassFrameUpdate()
{
    if (m_bMoveEnabled)
        Move();
}

void ZMardiGrassFloat::Move()
{
    // A float without a corner stays parked where the scene put it.
    if (m_nCorners == 0)
        return;
    if (m_lNextCorner >= uint32_t(m_nCorners))
        m_lNextCorner = 0;
    // These values serve when there is no centre child: the offset is zero and the group's own
    // root rides on the route.
    float centerMat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, centerPos[3] = {};
    if (m_pCenter)
        m_pCenter->GetMatPos(centerMat, centerPos);
    float to[3];
    float d = Towards(to, m_vRoutePos, m_avCorners[m_lNextCorner]);
    // Without the system interface no time passes: the pose is still worked out, but the route
    // point stays.
    const float dt = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    float step = dt * kSpeed;
    if (d < kLookAhead)
        step *= 0.5f;
    // On reaching the corner the route point snaps to it and the rest of the step goes into the
    // next leg. With 0.25 left and a step of 0.75, 0.5 is travelled towards the following corner,
    // so direction and distance are taken again.
    if (d < step) {
        std::memcpy(m_vRoutePos, m_avCorners[m_lNextCorner], sizeof m_vRoutePos);
        std::memcpy(m_mCorner, m_amCorners[m_lNextCorner], sizeof m_mCorner);
        step -= d;
        m_lNextCorner = (m_lNextCorner + 1) % uint32_t(m_nCorners);
        d = Towards(to, m_vRoutePos, m_avCorners[m_lNextCorner]);
    }
    float look[3];
    // The look point is measured along the route, round the corner. At 50 units before the corner
    // it lies 150 beyond it on the next leg; at exactly 200 the other branch gives the corner
    // itself, so the heading does not jump between the two.
    if (d < kLookAhead) {
        const float* next = m_avCorners[m_lNextCorner];
        float onward[3];
        Towards(onward, next, m_avCorners[(m_lNextCorner + 1) % uint32_t(m_nCorners)]);
        for (int k = 0; k < 3; ++k)
            look[k] = next[k] + onward[k] * (kLookAhead - d);
    } else {
        for (int k = 0; k < 3; ++k)
            look[k] = m_vRoutePos[k] + to[k] * kLookAhead;
    }
    float facing[3];
    std::memcpy(m_mPrevFloat, m_mFloat, sizeof m_mFloat);
    std::memcpy(m_vPrevFloat, m_vFloat, sizeof m_vFloat);
    // Standing on a corner with nowhere to look (every corner at one point), the float keeps
    // its heading.
    if (Towards(facing, m_vRoutePos, look) > 0.0f) {
        float heading[9], inverse[9];
        // The centre's own turn is undone before the heading is applied, so it is the centre
        // child, not the group, that ends up facing the look point.
        createmat(heading, facing, nullptr);
        tmat(inverse, centerMat);
        mmmul(m_mFloat, inverse, heading);
    }
    float offset[3];
    // The centre's offset has to be turned by the new m_mFloat, so this follows the heading.
    // Taking it from the route point gives the root that puts the centre on the route.
    vmmul(offset, centerPos, m_mFloat);
    for (int k = 0; k < 3; ++k)
        m_vFloat[k] = m_vRoutePos[k] - offset[k];
    SetRootTM(m_mFloat, m_vFloat);
    // The route point advances after the pose is set, so this step shows in the pose at the next
    // call.
    for (int k = 0; k < 3; ++k)
        m_vRoutePos[k] += to[k] * step;
    PlaceObstacle();
}

void ZMardiGrassFloat::PlaceObstacle()
{
    if (!m_bHasObstacle)
        return;
    m_Obstacle.m_fCos = m_mFloat[0];
    m_Obstacle.m_fSin = m_mFloat[2];
    PF4::ZInterface* nav = FloatNavigation();
    if (!nav)
        return;
    // An obstacle without entries, for instance because there was no navigation at ClassInit, is
    // offered again on each call until it is registered.
    if (ObstacleRegistered())
        nav->MoveObstacle(&m_Obstacle, m_vFloat);
    else
        nav->AddObstacle(&m_Obstacle, m_vFloat);
}

// A loaded game goes on from the saved point of the route; a corner index the route does not
// have starts the drive again at its first corner.
void ZMardiGrassFloat::LoadSave(ISerializerStream& stream, bool save)
{
    ZGROUP::LoadSave(stream, save);
    // Without corners there is no corner 0 to fall back on, so the checks below are left out.
    if (save || m_nCorners == 0)
        return;
    if (m_lNextCorner >= uint32_t(m_nCorners)) {
        SDL_Log("crowd: float %s: saved corner %u is not on its route of %d; it drives on from corner 0",
                FloatName(*this), unsigned(m_lNextCorner), m_nCorners);
        m_lNextCorner = 0;
    }
    bool finite = true;
    for (int k = 0; k < 9; ++k)
        finite = finite && std::isfinite(m_mFloat[k]) && std::isfinite(m_mCorner[k]);
    for (int k = 0; k < 3; ++k)
        finite = finite && std::isfinite(m_vFloat[k]) && std::isfinite(m_vRoutePos[k]);
    // One bad number among the 24 discards the whole state, since position, heading and target
    // belong together. The target is corner 0, where the float now stands, so the next Move with
    // time passing goes straight on to the following corner.
    if (!finite) {
        SDL_Log("crowd: float %s: saved route state is not usable; it drives on from corner 0", FloatName(*this));
        m_lNextCorner = 0;
        std::memcpy(m_mCorner, m_amCorners[0], sizeof m_mCorner);
        std::memcpy(m_vRoutePos, m_avCorners[0], sizeof m_vRoutePos);
        std::memcpy(m_mFloat, m_amCorners[0], sizeof m_mFloat);
        std::memcpy(m_vFloat, m_avCorners[0], sizeof m_vFloat);
    }
    // The pose is applied here because no Move may follow while m_bMoveEnabled is off.
    SetRootTM(m_mFloat, m_vFloat);
    PlaceObstacle();
}
