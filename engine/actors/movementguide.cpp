// The guide mode: taking a guide at one of its ends and following it.
#include "engine/actors/movementguide.h"

#include "engine/actors/player.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zshape.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zroom.h"

#include <cmath>
#include <cstring>

namespace {

using G = ZMovementGuide;
// Carries the body along a spline shape. WantControl searches the list for a guide end close to a
// body that is moving horizontally, and TakeEnd records the guide, the spline time, the direction
// and the body's offset from the curve. Move then asks CalcNewSpeed for a step and gives it to
// RunGuide, which advances the time, places and turns the body and drops the guide at either end.
// Guide and list are each held as pointer and ref, so CurrentGuide() or GuideList() must be called
// before the pointer is used.
constexpr float kSmall = 1.0f / 8192.0f;
constexpr float kMaxTurn = 0.1745329f;  // 10 degrees

// The call to CurrentGuide() refreshes the pointer read right after it, so a guide that has gone
// is saved as 0.
void GetGuideRef(G& mode, ZGEOMREF& ref)
{
    ref = mode.CurrentGuide() ? mode.m_pCurrentGuide->GetRef() : 0;
}
// Loading keeps the ref alone: the object it names may still be replaced by a later part of
// the saved game. It is resolved when the mode next uses it.
void SetGuideRef(G& mode, const ZGEOMREF& ref)
{
    mode.m_pCurrentGuide = nullptr;
    mode.m_rCurrentGuide = ref;
}
void GetListRef(G& mode, ZGEOMREF& ref)
{
    ref = mode.GuideList() ? mode.m_pGuideList->GetRef() : 0;
}
void SetListRef(G& mode, const ZGEOMREF& ref)
{
    mode.m_pGuideList = nullptr;
    mode.m_rGuideList = ref;
}

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
// Each entry holds the address of the next, so the chain is defined from its tail and g1 is the
// head that Info uses. The climb animation has no entry because GetAnims looks it up by name.
const RTP::ZPropertyBase g13 = {nullptr, nullptr, kSaveStream, kMember<&G::m_bUnused>};
const RTP::ZPropertyBase g12 = {&g13, nullptr, kSaveStream, kMember<&G::m_bReversed>};
const RTP::ZPropertyBase g11 = {&g12, nullptr, kSaveStream, kMember<&G::m_bSidewaysRight>};
const RTP::ZPropertyBase g10 = {&g11, nullptr, kSaveStream, kMember<&G::m_bSidewaysLeft>};
const RTP::ZPropertyBase g9 = {&g10, nullptr, kSaveStream, kMember<&G::m_vGuideDirection>};
const RTP::ZPropertyBase g8 = {&g9, nullptr, kSaveStream, kMember<&G::m_bTurned>};
const RTP::ZPropertyBase g7 = {&g8, nullptr, kSaveStream, kMember<&G::m_bOnVerticalPart>};
const RTP::ZPropertyBase g6 = {&g7, nullptr, kSaveStream, kMember<&G::m_fUnused>};
const RTP::ZPropertyBase g5 = {&g6, nullptr, kSaveStream, kMember<&G::m_vEntryOffset>};
const RTP::ZPropertyBase g4 = {&g5, nullptr, kSaveStream, kMember<&G::m_vSegmentPoint>};
const RTP::ZPropertyBase g3 = {&g4, nullptr, kSaveStream, kAccessor<GetListRef, SetListRef>};
const RTP::ZPropertyBase g2 = {&g3, nullptr, kSaveStream, kAccessor<GetGuideRef, SetGuideRef>};
const RTP::ZPropertyBase g1 = {&g2, nullptr, kSaveStream, kMember<&G::m_fGuideTime>};

// The point of a curve nearest to `pos` (shape space) by bisection of its parameter; answers
// the distance, the point and the curve's own parameter.
float ClosestOnCurve(const ParametricCurve& curve, const float* pos, float* out, float& local)
{
    // Each pass keeps the half beside the closer end. On a straight curve with the nearest point
    // at 0.4 the interval goes from 0..1 to 0..0.5, 0.25..0.5 and 0.375..0.5; twenty passes leave
    // a width of about one millionth. This relies on the distance having a single dip along the
    // curve.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 20; ++i) {
        float a[3], b[3];
        curve.GetSplinePos(a, lo);
        curve.GetSplinePos(b, hi);
        const float middle = (lo + hi) * 0.5f;
        if (vdist2(a, pos) < vdist2(b, pos))
            hi = middle;
        else
            lo = middle;
    }
    local = (lo + hi) * 0.5f;
    curve.GetSplinePos(out, local);
    return vdist(out, pos);
}

// Turns the z row towards `target` (flattened) by at most 10 degrees and rebuilds the matrix
// upright.
void TurnTowards(float* mat, const float* target)
{
    float want[3] = {target[0], 0.0f, target[2]};
    float z[3] = {mat[0], 0.0f, mat[2]};
    if (vnorm(want) == 0.0f || vnorm(z) == 0.0f)
        return;
    // Rounding can carry the dot product just past 1, where acos gives no number.
    const float cosine = std::fmax(-1.0f, std::fmin(1.0f, z[0] * want[0] + z[2] * want[2]));
    const float angle = std::acos(cosine);
    if (angle > kMaxTurn) {
        // Turn about y, in the direction that brings z towards the target.
        const float side = z[2] * want[0] - z[0] * want[2];
        // A target straight behind gives a side of 0 and still turns, in the positive direction.
        const float a = side >= 0.0f ? kMaxTurn : -kMaxTurn;
        const float c = std::cos(a), s = std::sin(a);
        const float x = z[0] * c + z[2] * s;
        const float w = -z[0] * s + z[2] * c;
        want[0] = x;
        want[2] = w;
    }
    // The matrix stores its rows in the order z, y, x. The x row is derived from y and z, then z
    // again from x and y, which keeps the three perpendicular.
    float* zRow = mat;
    float* yRow = mat + 3;
    float* xRow = mat + 6;
    std::memcpy(zRow, want, sizeof want);
    yRow[0] = 0.0f;
    yRow[1] = 1.0f;
    yRow[2] = 0.0f;
    vcross(xRow, yRow, zRow);
    vnorm(xRow);
    vcross(zRow, xRow, yRow);
    vnorm(zRow);
}

}  // namespace

const RTP::ZPropertyInfo ZMovementGuide::Info = {&g1, &ZMovementBaseMove::Info, "ZMovementGuide"};

ZMovementGuide::ZMovementGuide(ZPlayer* owner, unsigned typeId) : ZMovementBaseMove(owner, typeId) {}

void ZMovementGuide::SetCurrentGuide(ZSHAPE* guide)
{
    m_pCurrentGuide = guide;
    m_rCurrentGuide = guide ? guide->GetRef() : 0;
}

void ZMovementGuide::SetGuideList(ZLIST* list)
{
    m_pGuideList = list;
    m_rGuideList = list ? list->GetRef() : 0;
}

// A ref that no longer leads to a ZSHAPE is cleared together with the pointer, so the guide is
// gone for good after this call.
ZSHAPE* ZMovementGuide::CurrentGuide()
{
    ZGEOM* geom = m_rCurrentGuide ? ZGEOM::RefToPtr(m_rCurrentGuide) : nullptr;
    SetCurrentGuide(geom && geom->IsA<ZSHAPE>() ? static_cast<ZSHAPE*>(geom) : nullptr);
    return m_pCurrentGuide;
}

ZLIST* ZMovementGuide::GuideList()
{
    ZGEOM* geom = m_rGuideList ? ZGEOM::RefToPtr(m_rGuideList) : nullptr;
    SetGuideList(geom && geom->IsA<ZLIST>() ? static_cast<ZLIST*>(geom) : nullptr);
    return m_pGuideList;
}

void ZMovementGuide::ClassInit2()
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    ZGEOM* list = root ? root->FindGeom("T1GuideList") : nullptr;
    SetGuideList(list && list->IsA<ZLIST>() ? static_cast<ZLIST*>(list) : nullptr);
}

void ZMovementGuide::GetAnims()
{
    ZMovementBaseMove::GetAnims();
    // A missing name gives -1, which has the kNoAnim bit set, so no header is resolved and
    // vertical parts show no animation.
    m_ClimbLadder.SetAnimHandle(m_pOwner, FindAnimHandle("Climb_Ladder"));
}

void ZMovementGuide::GotControl()
{
    if (m_pOwner)
        m_pOwner->m_lStatus |= ZPlayer::kStatusGuided;
}

// The guide has to be cleared here: WantControl answers true as long as one is held and would
// claim control again at once.
bool ZMovementGuide::TerminateControl(bool)
{
    SetCurrentGuide(nullptr);
    if (m_pOwner)
        m_pOwner->m_lStatus &= ~uint32_t(ZPlayer::kStatusGuided);
    return true;
}

// The direction arrives pointing out of the guide, and the matrix's z row points behind the body,
// so a positive facing means the body looks into the guide. The lower end requires that; the upper
// end can also be entered backwards or sideways. The caller has already checked the owner.
bool ZMovementGuide::TakeEnd(ZSHAPE* guide, const float* mat, const float* pos, const float* speed,
                             const float* closest, float time, float* direction, bool upper)
{
    const float offset[3] = {closest[0] - pos[0], 0.0f, closest[2] - pos[2]};
    if (offset[0] * speed[0] + offset[2] * speed[2] < 0.0f)
        return false;
    const float* zRow = mat;
    const float facing = zRow[0] * direction[0] + zRow[1] * direction[1] + zRow[2] * direction[2];
    if (!upper && !(facing > 0.0f))
        return false;
    const uint32_t status = m_pOwner->GetStatus();
    bool left = false, right = false;
    if (status & (ZPlayer::kStatusWalking | ZPlayer::kStatusRunning)) {
        // Entered from above while looking into the guide, the direction stays outward and
        // m_bReversed makes forward lead down. Entered backwards, the direction is flipped inward,
        // so walking backwards leads down.
        if (upper) {
            if (facing > 0.0f)
                m_bReversed = true;
            else
                vneg(direction);
        }
    } else {
        if (!upper)
            return false;
        vneg(direction);
        left = (status & ZPlayer::kStatusLeft) != 0;
        right = (status & ZPlayer::kStatusRight) != 0;
    }
    std::memcpy(m_vGuideDirection, direction, sizeof m_vGuideDirection);
    m_bSidewaysLeft = left;
    m_bSidewaysRight = right;
    SetCurrentGuide(guide);
    m_fGuideTime = time;
    float spline[3];
    guide->GetSplinePosRoot(spline, time);
    const float half = m_pOwner->m_vHalfExtents[1];
    // The gap between the bottom of the body and the lowered curve is kept so that the body does
    // not jump on entry. With pos y 100, half height 90 and spline y 120 it is 10 - 15 = -5;
    // RunGuide adds it back and shrinks it.
    m_vEntryOffset[0] = pos[0] - spline[0];
    m_vEntryOffset[1] = pos[1] - half - (spline[1] - kGuideHeight);
    m_vEntryOffset[2] = pos[2] - spline[2];
    m_bTurned = false;
    return true;
}

bool ZMovementGuide::WantControl(const float* mat, const float* pos, const float* speed)
{
    if (CurrentGuide())
        return true;
    // GuideList() must come before the member test, since it refreshes the pointer tested there.
    if (!m_pOwner || speed[0] * speed[0] + speed[2] * speed[2] < kSmall || !GuideList() ||
        !m_pGuideList->m_pMembers)
        return false;
    m_bReversed = false;
    const float reference[3] = {pos[0], pos[1] - m_pOwner->m_vHalfExtents[1] + kGuideHeight, pos[2]};
    REFTAB& members = *m_pGuideList->m_pMembers;
    for (int i = 0; i < members.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(members[i]);
        if (!geom || !geom->IsA<ZSHAPE>())
            continue;
        auto* guide = static_cast<ZSHAPE*>(geom);
        const uint32_t curves = guide->m_Shape.NumCurves();
        if (curves == 0)
            continue;
        float local[3] = {reference[0], reference[1], reference[2]};
        guide->m_pBaseGeom->GetLocalPoint(local);
        float centre[3], size[3];
        guide->m_pBaseGeom->GetCen(centre);
        guide->m_pBaseGeom->GetSize(size);
        // This cheap box test spares the two curve searches for distant guides. The margin is
        // kReach because an end may lie on the box surface.
        bool outside = false;
        for (int k = 0; k < 3; ++k)
            outside |= std::fabs(local[k] - centre[k]) > size[k] + kReach;
        if (outside)
            continue;
        float near[2][3], param[2];
        const float d0 = ClosestOnCurve(guide->m_Shape.Curves()[0], local, near[0], param[0]);
        const float d1 = ClosestOnCurve(guide->m_Shape.Curves()[curves - 1], local, near[1], param[1]);
        if (d0 > kReach && d1 > kReach)
            continue;
        guide->m_pBaseGeom->GetRootPoint(near[0]);
        guide->m_pBaseGeom->GetRootPoint(near[1]);
        const bool firstUpper = near[0][1] >= near[1][1];
        if (d0 <= kReach) {
            float direction[3];
            guide->GetSplineVelocityRoot(direction, 0.0f);
            // At time 0 the spline runs into the guide, so its velocity is negated to point
            // outward. At time 1 it already does.
            vneg(direction);
            vnorm(direction);
            const float time = param[0] / float(curves);
            if (TakeEnd(guide, mat, pos, speed, near[0], time, direction, firstUpper))
                return true;
        }
        if (d1 <= kReach) {
            float direction[3];
            guide->GetSplineVelocityRoot(direction, 1.0f);
            vnorm(direction);
            // Curves share the spline time equally: with four of them, the middle of the last one
            // is (3 + 0.5) / 4 = 0.875.
            const float time = (float(curves - 1) + param[1]) / float(curves);
            if (TakeEnd(guide, mat, pos, speed, near[1], time, direction, !firstUpper))
                return true;
        }
    }
    return false;
}

void ZMovementGuide::CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation)
{
    // The base supplies the rotation; its movement is discarded.
    ZMovementBaseMove::CalcNewSpeed(mat, pos, move, rotation);
    move[0] = move[1] = move[2] = 0.0f;
    const uint32_t status = m_pOwner ? m_pOwner->GetStatus() : 0;
    if (!(status & (ZPlayer::kStatusLeft | ZPlayer::kStatusRight)))
        m_bSidewaysLeft = m_bSidewaysRight = false;
    const bool backwards = (status & ZPlayer::kStatusBackwards) != 0;
    float x;
    if (status & (ZPlayer::kStatusWalking | ZPlayer::kStatusRunning)) {
        x = backwards ? 1.0f : -1.0f;
    } else if (m_bOnVerticalPart) {
        // On a vertical part without walking, only the side key that took the guide keeps the body
        // going; otherwise it hangs still. Stopping also ends a reversed entry: the direction is
        // flipped and the flag cleared, so forward, which led down until now, climbs from here on.
        if (((status & ZPlayer::kStatusLeft) && m_bSidewaysLeft) ||
            ((status & ZPlayer::kStatusRight) && m_bSidewaysRight)) {
            x = 1.0f;
        } else {
            if (m_bReversed) {
                vneg(m_vGuideDirection);
                m_bReversed = false;
            }
            return;
        }
    } else if (m_bSidewaysLeft || m_bSidewaysRight || m_bReversed) {
        // Away from vertical parts the body does not stop when input ends. Both cases here carry
        // it further into the guide and down.
        x = m_bReversed ? -1.0f : 1.0f;
    } else {
        x = backwards ? 1.0f : -1.0f;
    }
    const float* yRow = mat + 3;
    // The vertical share helps RunGuide find the way along steep parts. Forward from the lower end
    // gives x = -1 and up = 1, inward and up; a reversed entry gives -1 and -1, inward and down.
    const float up = m_bReversed ? x : -x;
    for (int i = 0; i < 3; ++i)
        move[i] = m_vGuideDirection[i] * x + yRow[i] * up;
    vsetlen(move, (status & ZPlayer::kStatusRunning) ? 5.0f : 3.0f);
}

bool ZMovementGuide::Move(const float* mat, const float* pos, float* newMat, float* newPos, float*)
{
    float move[3], rotation[3];
    CalcNewSpeed(mat, pos, move, rotation);
    vscalar(move, DeltaTime() * 25.0f);
    const float moved[3] = {pos[0] + move[0], pos[1] + move[1], pos[2] + move[2]};
    // The outputs get the plain move first because RunGuide returns without writing them when
    // there is no guide.
    std::memcpy(newMat, mat, 9 * sizeof(float));
    std::memcpy(newPos, moved, sizeof moved);
    RunGuide(moved, newMat, newPos, move);
    return false;
}

void ZMovementGuide::RunGuide(const float*, float* newMat, float* newPos, const float* movement)
{
    ZSHAPE* guide = CurrentGuide();
    if (!guide || guide->m_Shape.NumCurves() == 0)
        return;
    const uint32_t status = m_pOwner ? m_pOwner->GetStatus() : 0;
    float spline[3], tangent[3];
    // Without movement the time stays put, but the point is still evaluated so that the entry
    // offset can go on shrinking.
    if (vlen2(movement) < kSmall) {
        guide->m_Shape.GetSplinePosVelocity(spline, tangent, m_fGuideTime);
    } else {
        float local[3] = {movement[0], movement[1], movement[2]};
        guide->m_pBaseGeom->GetLocalVect(local);
        m_fGuideTime = guide->GetSplinePosVelocity(spline, tangent, m_fGuideTime, local);
        if (vlen(tangent) < kSmall) {
            guide->m_Shape.GetSplinePos(spline, 1.0f);
            tangent[0] = tangent[1] = tangent[2] = 0.0f;
        }
    }
    guide->m_pBaseGeom->GetRootPoint(spline);
    guide->m_pBaseGeom->GetRootVect(tangent);
    newPos[0] = spline[0];
    newPos[1] = spline[1] - kGuideHeight;
    newPos[2] = spline[2];

    float unit[3];
    vnorm(unit, tangent);
    // A slope below 0.9, about 64 degrees from level, counts as walkable.
    if (std::fabs(unit[1]) < 0.9f) {
        if (tangent[0] * movement[0] + tangent[1] * movement[1] + tangent[2] * movement[2] < 0.0f)
            vneg(tangent);
        const bool moving = (status & (ZPlayer::kStatusWalking | ZPlayer::kStatusRunning)) != 0;
        // m_bTurned keeps the turn going on later frames even if walking stops, since one call
        // turns at most 10 degrees and a quarter turn needs nine.
        if (moving || m_bTurned || (m_bOnVerticalPart && m_bReversed)) {
            m_bTurned = true;
            float away[3];
            vneg(away, tangent);
            TurnTowards(newMat, away);
        }
        m_bOnVerticalPart = false;
    } else {
        float segmentLocal = 0.0f;
        const ZSHAPE::SKnot* segment = guide->GetSegment(m_fGuideTime, &segmentLocal);
        if (segment) {
            float a[3], b[3];
            std::memcpy(a, segment[0].m_vKnot, sizeof a);
            std::memcpy(b, segment[1].m_vKnot, sizeof b);
            guide->m_pBaseGeom->GetRootPoint(a);
            guide->m_pBaseGeom->GetRootPoint(b);
            const float start = guide->GetSegmentStartTime(segment);
            float before[3];
            // A vertical segment gives no heading, so the piece just before it is used. If the
            // segment rises, that piece runs towards the wall and is negated to put the z row
            // behind the body; if it falls, the piece runs out over the edge and already points
            // away from the wall.
            guide->GetSplineVelocityRoot(before, std::fmax(0.0f, start - 0.001f));
            if (a[1] < b[1])
                vneg(before);
            const float* higher = a[1] >= b[1] ? a : b;
            m_vSegmentPoint[0] = higher[0];
            m_vSegmentPoint[1] = higher[1] - kGuideHeight;
            m_vSegmentPoint[2] = higher[2];
            TurnTowards(newMat, before);
        }
        m_bOnVerticalPart = true;
    }

    // The entry offset loses 2 units per call whatever the frame time: 7, 5, 3, 1, then 0.
    const float offset = vlen(m_vEntryOffset);
    if (offset < 2.0f)
        m_vEntryOffset[0] = m_vEntryOffset[1] = m_vEntryOffset[2] = 0.0f;
    else
        vsetlen(m_vEntryOffset, offset - 2.0f);
    for (int i = 0; i < 3; ++i)
        newPos[i] += m_vEntryOffset[i];
    // Up to here newPos is the bottom of the body; half the height makes it the centre again.
    newPos[1] += m_pOwner ? m_pOwner->m_vHalfExtents[1] : 0.0f;

    // Reaching either end frees the guide but keeps the position just computed, and the next
    // WantControl searches anew.
    if (m_fGuideTime >= 1.0f || m_fGuideTime <= 0.0f) {
        m_fGuideTime = 0.0f;
        SetCurrentGuide(nullptr);
    }
}

float ZMovementGuide::GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                                    const float* newPos, int& variant)
{
    // The climb is shown at percentage 0 and variant stays as the caller set it.
    if (m_bOnVerticalPart) {
        m_fAnimPrc = 1.0f;
        if (out)
            *out = m_ClimbLadder.m_pHeader;
        return 0.0f;
    }
    return ZMovementBaseMove::GetActiveAnim(out, mat, pos, newMat, newPos, variant);
}
