/*
 * Turns a distance travelled into a point and a direction along a shape, an editor spline or a
 * straight line. StartNewPath stores both ends, then lets the kind in use work out its fractions
 * and its length. After that NextPos advances the stored position, while the GetPath queries look
 * ahead without moving it. Progress is kept as a fraction of the geometry, which DistToDest turns
 * back into a distance. The two spline kinds need SetSpline first: without a geometry their moves
 * do nothing and their look-ahead queries give zeros.
 */
#include "engine/objects/pathfinders.h"

#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zshape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kTurnAngle = 0.01745329f;   // 1 degree
constexpr float kTurnLookAhead = 50.0f;
constexpr float kShortest = 1.0f / 8192.0f;

void Copy3(float* out, const float* in)
{
    std::memcpy(out, in, 12);
}

// The angle between two directions; 0 when either has no length.
float AngleBetween(const float* a, const float* b)
{
    const float l = vlen(a) * vlen(b);
    // Written as a negated test so that a NaN length also ends here instead of reaching the
    // division.
    if (!(l > 0.0f))
        return 0.0f;
    // Rounding can push the cosine of two nearly parallel vectors just past 1, where acos would
    // give NaN.
    const float c = std::clamp((a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / l, -1.0f, 1.0f);
    return std::acos(c);
}

}  // namespace

// ---- PathFinderIF

void PathFinderIF::LoadSaveBase(ISerializerStream& stream)
{
    stream.Exchange("m_vPos", m_vPos);
    stream.Exchange("m_vDir", m_vDir);
    stream.Exchange("m_fPctPos", m_fPctPos);
    stream.Exchange("m_vStartPos", m_vStartPos);
    stream.Exchange("m_vDestPos", m_vDestPos);
    stream.Exchange("m_fStartPctPos", m_fStartPctPos);
    stream.Exchange("m_fDestPctPos", m_fDestPctPos);
    stream.Exchange("m_fPathLength", m_fPathLength);
    stream.Exchange("m_fDirFactor", m_fDirFactor);
}

void PathFinderIF::LoadSave(ISerializerStream& stream)
{
    LoadSaveBase(stream);
}

// Both points are copied to locals first, because a caller may pass this object's own m_vPos or
// m_vStartPos, which the later copies overwrite. InitNewPath has to run before CalcPathLength: the
// spline kinds compute the length from the fractions it sets.
void PathFinderIF::StartNewPath(const float* from, const float* to)
{
    float start[3], dest[3];
    Copy3(start, from);
    Copy3(dest, to);
    Copy3(m_vStartPos, start);
    Copy3(m_vDestPos, dest);
    Copy3(m_vPos, start);
    InitNewPath();
    CalcPathLength();
}

// The direction factor keeps the result positive on a path run backwards: at 0.5 with the
// destination at 0.2, length 100 and factor -1 it is -0.3 * 100 * -1 = 30. Past the destination it
// turns negative.
float PathFinderIF::DistToDest()
{
    return (m_fDestPctPos - m_fPctPos) * TotalPathLength() * m_fDirFactor;
}

// ---- SplinePathFinder

void SplinePathFinder::LoadSave(ISerializerStream& stream)
{
    // The shape pointer is not exchanged, only the values derived from it.
    stream.Exchange("m_fTotalLength", m_fTotalLength);
    stream.Exchange("m_fFindClosestStepSize", m_fFindClosestStepSize);
    stream.Exchange("m_vSplineBegin", m_vSplineBegin);
    stream.Exchange("m_vSplineEnd", m_vSplineEnd);
    LoadSaveBase(stream);
}

void SplinePathFinder::SplineBegin(float* out)
{
    Copy3(out, m_vSplineBegin);
}

void SplinePathFinder::SplineEnd(float* out)
{
    Copy3(out, m_vSplineEnd);
}

// Needs a shape; the callers test for one. With factor -1 the result points against the curve's
// own direction, so it is the way the vehicle travels.
void SplinePathFinder::DirAt(float* out, float t) const
{
    m_pShape->GetSplineVelocityRoot(out, t);
    vnorm(out);
    for (int k = 0; k < 3; ++k)
        out[k] *= m_fDirFactor;
}

void SplinePathFinder::SetSpline(ZSHAPE* shape)
{
    m_pShape = shape;
    if (!shape)
        return;
    m_fStartPctPos = 0.0f;
    m_fDestPctPos = 1.0f;
    // Has to be set before the PctToPos calls below, which multiply the direction by it through
    // DirAt.
    m_fDirFactor = 1.0f;
    Copy3(m_vStartPos, PctToPos(0.0f));
    Copy3(m_vDestPos, PctToPos(1.0f));
    m_fPctPos = 0.0f;
    DirAt(m_vDir, 0.0f);
    m_fTotalLength = shape->m_Shape.GetLen();
    // A shape of no length keeps the default search step.
    if (m_fTotalLength > 0.0f)
        m_fFindClosestStepSize = 25.0f / m_fTotalLength;
    Copy3(m_vSplineBegin, m_vStartPos);
    Copy3(m_vSplineEnd, m_vDestPos);
}

void SplinePathFinder::InitNewPath()
{
    if (!m_pShape)
        return;
    // Both ends are moved onto the curve: the path runs between the curve points nearest to the
    // given positions, not between the positions themselves.
    m_fStartPctPos = m_pShape->GetClosestPoint(m_vStartPos, m_fFindClosestStepSize);
    m_fDestPctPos = m_pShape->GetClosestPoint(m_vDestPos, m_fFindClosestStepSize);
    // A destination earlier on the curve is reached by running the parameter down: start 0.8 and
    // destination 0.2 give -1. DirAt below needs the new factor.
    m_fDirFactor = m_fDestPctPos < m_fStartPctPos ? -1.0f : 1.0f;
    m_fPctPos = m_fStartPctPos;
    DirAt(m_vDir, m_fPctPos);
}

void SplinePathFinder::CalcPathLength()
{
    // The absolute value makes the length the same in both directions: 0.8 to 0.2 on a curve of
    // 100 gives 60.
    m_fPathLength = m_fTotalLength * std::fabs(m_fDestPctPos - m_fStartPctPos);
}

const float* SplinePathFinder::PctToPos(float pct)
{
    if (!m_pShape)
        return m_vPos;
    // Clamping makes a move past either end stop at that end.
    m_fPctPos = std::clamp(pct, 0.0f, 1.0f);
    m_pShape->GetSplinePosRoot(m_vPos, m_fPctPos);
    DirAt(m_vDir, m_fPctPos);
    return m_vPos;
}

void SplinePathFinder::NextPos(float distance)
{
    if (!m_pShape)
        return;
    // Without a length the distance can't become a fraction, so only the point and direction are
    // refreshed at the present place.
    if (!(m_fTotalLength > 0.0f)) {
        PctToPos(m_fPctPos);
        return;
    }
    // With length 200, fraction 0.5, factor -1 and distance 20 this goes to 0.4.
    PctToPos(m_fPctPos + distance / m_fTotalLength * m_fDirFactor);
}

float SplinePathFinder::GetPathPctPos(float distance)
{
    if (!m_pShape || !(m_fTotalLength > 0.0f))
        return m_pShape ? m_fPctPos : 0.0f;
    return std::clamp(m_fPctPos + distance / m_fTotalLength * m_fDirFactor, 0.0f, 1.0f);
}

void SplinePathFinder::GetPathPos(float* out, float distance)
{
    if (!m_pShape) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    m_pShape->GetSplinePosRoot(out, GetPathPctPos(distance));
}

void SplinePathFinder::GetPathDir(float* out, float distance)
{
    if (!m_pShape) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    DirAt(out, GetPathPctPos(distance));
}

// Compares the present direction with the one 50 units ahead. Both carry the direction factor, so
// it doesn't affect the angle. Close to the end the look-ahead stops at the last point of the
// curve.
bool SplinePathFinder::Turning()
{
    if (!m_pShape)
        return false;
    float ahead[3];
    GetPathDir(ahead, kTurnLookAhead);
    return AngleBetween(m_vDir, ahead) > kTurnAngle;
}

// ---- ZEditorSplinePathFinder

void ZEditorSplinePathFinder::LoadSave(ISerializerStream& stream)
{
    m_Mover.LoadSave(stream);
    stream.Exchange("m_fTotalLength", m_fTotalLength);
    stream.Exchange("m_vSplineBegin", m_vSplineBegin);
    stream.Exchange("m_vSplineEnd", m_vSplineEnd);
    LoadSaveBase(stream);
}

void ZEditorSplinePathFinder::SplineBegin(float* out)
{
    Copy3(out, m_vSplineBegin);
}

void ZEditorSplinePathFinder::SplineEnd(float* out)
{
    Copy3(out, m_vSplineEnd);
}

void ZEditorSplinePathFinder::SplineBeginDir(float* out) const
{
    Copy3(out, m_vStartDir);
}

void ZEditorSplinePathFinder::ConvertPathCoordsToGlobalCoords(float* p)
{
    if (m_pSpline)
        m_pSpline->GetRootPoint(p);
}

void ZEditorSplinePathFinder::SetSpline(ZEditorSpline* spline)
{
    m_pSpline = spline;
    if (!spline)
        return;
    // The mover is put back first, since the position and speed read below are taken at the
    // mover's place.
    spline->ResetMover(m_Mover);
    // The path's ends stay in the spline's own space (ConvertPathCoordsToGlobalCoords takes them
    // to the world once); the point and direction are world ones, as NextPos keeps them.
    spline->GetPos(m_Mover, m_vSplineBegin);
    Copy3(m_vPos, m_vSplineBegin);
    spline->GetRootPoint(m_vPos);
    float v[3];
    spline->GetSpeed(m_Mover, v);
    spline->GetRootVect(v);
    vnorm(v);
    Copy3(m_vDir, v);
    Copy3(m_vStartDir, v);
    const uint32_t points = spline->GetNumPoints();
    if (const ZEditorSpline::SPoint* last = points ? spline->GetPointPtr(points - 1) : nullptr)
        Copy3(m_vSplineEnd, last->m_vPos);
    // The length belongs to the spline just set.
    m_fTotalLength = -1.0f;
    // With -1 stored, the cache test in TotalPathLength fails and the points are measured afresh.
    m_fTotalLength = TotalPathLength();
}

// Adds up the straight distances between neighbouring points, so bends between two points don't
// count. Only a positive length is cached; with fewer than two points the result is 0 and the next
// call tries again.
float ZEditorSplinePathFinder::TotalPathLength()
{
    if (m_fTotalLength > 0.0f)
        return m_fTotalLength;
    const uint32_t points = m_pSpline ? m_pSpline->GetNumPoints() : 0;
    if (points < 2)
        return 0.0f;
    float total = 0.0f;
    for (uint32_t i = 0; i + 1 < points; ++i) {
        const float* a = m_pSpline->GetPointPtr(i)->m_vPos;
        const float* b = m_pSpline->GetPointPtr(i + 1)->m_vPos;
        const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        total += vlen(d);
    }
    m_fTotalLength = total;
    return total;
}

// The path is the whole spline: the start and destination points given to StartNewPath don't
// change the fractions, and the mover stays where it is.
void ZEditorSplinePathFinder::InitNewPath()
{
    if (!m_pSpline)
        return;
    m_fStartPctPos = 0.0f;
    m_fDestPctPos = 1.0f;
}

void ZEditorSplinePathFinder::CalcPathLength()
{
    m_fPathLength = std::fabs(m_fDestPctPos - m_fStartPctPos) * TotalPathLength();
}

void ZEditorSplinePathFinder::NextPos(float distance)
{
    // The mover is only run forward, so a zero or negative distance leaves position and direction
    // as they were.
    if (!m_pSpline || !(distance > 0.0f))
        return;
    m_pSpline->MoveForward(m_Mover, distance);
    m_pSpline->GetPos(m_Mover, m_vPos);
    m_pSpline->GetRootPoint(m_vPos);
    m_pSpline->GetSpeed(m_Mover, m_vDir);
    m_pSpline->GetRootVect(m_vDir);
    vnorm(m_vDir);
    for (float& v : m_vDir)
        v *= m_fDirFactor;
    const uint32_t points = m_pSpline->GetNumPoints();
    // The fraction counts curves, not length: four points make three curves, so curve 1 half done
    // gives 1.5 / 3 = 0.5.
    if (points >= 2)
        m_fPctPos = (static_cast<float>(m_Mover.iCurve) + m_Mover.fDone) / static_cast<float>(points - 1);
}

void ZEditorSplinePathFinder::GetPathPos(float* out, float distance)
{
    if (!m_pSpline) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    // The look-ahead runs on a copy, which leaves the real mover and the stored position alone.
    SSplineMover ahead = m_Mover;
    if (distance > 0.0f)
        m_pSpline->MoveForward(ahead, distance);
    float p[3];
    m_pSpline->GetPos(ahead, p);
    m_pSpline->GetRootPoint(p);
    Copy3(out, p);
}

void ZEditorSplinePathFinder::GetPathDir(float* out, float distance)
{
    if (!m_pSpline) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    SSplineMover ahead = m_Mover;
    if (distance > 0.0f)
        m_pSpline->MoveForward(ahead, distance);
    float v[3];
    m_pSpline->GetSpeed(ahead, v);
    m_pSpline->GetRootVect(v);
    vnorm(v);
    for (int k = 0; k < 3; ++k)
        out[k] = v[k] * m_fDirFactor;
}

bool ZEditorSplinePathFinder::Turning()
{
    if (!m_pSpline)
        return false;
    float ahead[3];
    GetPathDir(ahead, kTurnLookAhead);
    return AngleBetween(m_vDir, ahead) > kTurnAngle;
}

// ---- StraitLinePathFinder

void StraitLinePathFinder::LoadSave(ISerializerStream& stream)
{
    LoadSaveBase(stream);
    stream.Exchange("m_vPathDir", m_vPathDir);
}

void StraitLinePathFinder::InitNewPath()
{
    for (int k = 0; k < 3; ++k)
        m_vPathDir[k] = m_vDestPos[k] - m_vStartPos[k];
    m_fPathLength = vlen(m_vPathDir);
    // Start and destination practically coincide, so there is no direction to normalise. The x
    // axis and a length of 0.1 stand in, which keeps the later divisions by the length valid.
    if (!(m_fPathLength >= kShortest)) {
        m_vPathDir[0] = 1.0f;
        m_vPathDir[1] = m_vPathDir[2] = 0.0f;
        m_fPathLength = 0.1f;
    } else {
        for (float& v : m_vPathDir)
            v /= m_fPathLength;
    }
    Copy3(m_vDir, m_vPathDir);
    m_fPctPos = 0.0f;
    m_fStartPctPos = 0.0f;
    m_fDestPctPos = 1.0f;
}

// Measured from the start rather than from the last position, so rounding doesn't build up: start
// x 10, direction x 1, length 40 and fraction 0.25 give 20.
const float* StraitLinePathFinder::PctToPos(float pct)
{
    m_fPctPos = std::clamp(pct, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k)
        m_vPos[k] = m_vStartPos[k] + m_vPathDir[k] * m_fPctPos * m_fPathLength;
    return m_vPos;
}

void StraitLinePathFinder::NextPos(float distance)
{
    // No path yet: nothing to move along.
    if (!(m_fPathLength > 0.0f))
        return;
    PctToPos(m_fPctPos + distance / m_fPathLength);
}

float StraitLinePathFinder::GetPathPctPos(float distance)
{
    if (!(m_fPathLength > 0.0f))
        return m_fPctPos;
    return std::clamp(m_fPctPos + distance / m_fPathLength, 0.0f, 1.0f);
}

// The distance is cut to what is left, so the point doesn't pass the destination: with 30 left,
// asking for 50 gives the destination. Before the first path nothing is left and the present point
// comes back.
void StraitLinePathFinder::GetPathPos(float* out, float distance)
{
    const float d = std::min(distance, DistToDest());
    for (int k = 0; k < 3; ++k)
        out[k] = m_vPos[k] + m_vPathDir[k] * d;
}

void StraitLinePathFinder::GetPathDir(float* out, float)
{
    Copy3(out, m_vPathDir);
}
