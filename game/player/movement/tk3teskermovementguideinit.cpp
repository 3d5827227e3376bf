// The movement guide's set-up: bounds, frame, origin and limits from its corners by type, and the
// mount and dismount flags of ledges, drain pipes and ladders from line tests against the scene.
#include "game/player/movement/tk3teskermovementguide.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/standinbounds.h"

#include <algorithm>
#include <cmath>

namespace {

// A point of the guide's frame in the world.
struct SGuidePoint {
    float v[3];
    // Converts at once, so the guide's matrix and origin must already be final. A temporary's `v`
    // may be passed straight to CheckColi, since it lives until the end of the full expression.
    SGuidePoint(const ZTK3TeskerMovementGuide& guide, float x, float y, float z) : v{x, y, z}
    {
        guide.GuideToWorldPos(v);
    }
};

// A vector of the guide's frame in the world.
struct SGuideVect {
    float v[3];
    SGuideVect(const ZTK3TeskerMovementGuide& guide, float x, float y, float z) : v{x, y, z}
    {
        guide.GuideToWorldVect(v);
    }
};

}  // namespace

// The steps build on each other: bounds from the corners if the geom has none of its own, then the
// frame from the plane, then origin and limits by type. Every type uses the bounds, so they must
// be settled before they are read back below.
void ZTK3TeskerMovementGuide::Initialize()
{
    const bool plane = HasValidCorners();
    // A guide has no bounds yet while it has none at all or only the stand-in box of an object
    // without a prim (placed in level data without one): its corners give them.
    if (plane && (m_pBaseGeom->GetRadius() <= 0.0f || HasStandInBounds(*m_pBaseGeom))) {
        float lo[3], hi[3];
        // The first corner seeds both ends. Starting from zero instead would stretch the box to
        // the geom's origin when all corners lie to one side of it.
        for (int i = 0; i < 3; ++i)
            lo[i] = hi[i] = m_vCorners[i];
        for (int k = 1; k < 4; ++k)
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], m_vCorners[k * 3 + i]);
                hi[i] = std::max(hi[i], m_vCorners[k * 3 + i]);
            }
        float centre[3], half[3];
        for (int i = 0; i < 3; ++i) {
            centre[i] = (lo[i] + hi[i]) * 0.5f;
            half[i] = (hi[i] - lo[i]) * 0.5f;
        }
        SetCen(centre);
        SetSize(half);
        // Half the diagonal plus 1: half sizes of (50, 90, 0) give about 104.
        SetRadius(vlen(half) + 1.0f);
    }
    if (plane) {
        float normal[3];
        GetRootNormal(normal);
        createmat(m_mGuide, normal, nullptr);
        // Upright: the y row keeps its vertical part only.
        m_mGuide[3] = 0.0f;
        m_mGuide[5] = 0.0f;
        // Dropping the sideways parts shortens the y row of a tilted plane. WorldToGuidePos uses
        // the transpose as the inverse, so the rows need unit length again.
        NormalizeMat(m_mGuide);
    }
    float c[3], s[3];
    GetCen(c);
    GetSize(s);
    // Taken for every type, with or without a plane. The centre is copied in the geom's frame and
    // then moved to the world in place.
    std::copy(c, c + 3, m_vReachCentre);
    GetRootPoint(m_vReachCentre);
    m_fReachRadius = vlen(s);
    switch (m_eGuideType) {
    case eClimbBox:
    case ePassObstacle:
    case eScaleWall:
    case eWindow:
        // The origin is the middle of the top face, so points below the top have a negative y. The
        // scale wall movement finds the wall's foot by this.
        m_vOrigin[0] = c[0];
        m_vOrigin[1] = c[1] + s[1];
        m_vOrigin[2] = c[2];
        GetRootPoint(m_vOrigin);
        // Box-like guides follow the geom's own axes, so the matrix made from the corners above is
        // replaced.
        mreset(m_mGuide);
        GetRootMat(m_mGuide);
        if (m_eGuideType == eWindow)
            InitializeClimbWindowGuide();
        break;
    case eLadder:
    case eDrainPipe:
        // Without a plane the size, limits and both end points keep their earlier values.
        if (!plane)
            break;
        // Has to precede the two points below, which read the size and limits it sets and convert
        // through its origin.
        InitializeVerticalPlane();
        {
            // Both ends of the middle line: a pipe 40 wide and 300 high gives guide points (20, 0,
            // 0) and (20, 300, 0), stored in world space.
            const SGuidePoint bottom(*this, m_vSize[0] * 0.5f, m_vLimits[1], 0.0f);
            const SGuidePoint top(*this, m_vSize[0] * 0.5f, m_vLimits[3], 0.0f);
            std::copy(bottom.v, bottom.v + 3, m_vCenterPos);
            std::copy(top.v, top.v + 3, m_vSecondPos);
        }
        break;
    case eJumpBalcony:
        InitializeJumpBalconyGuide();
        break;
    case eClimbWall:
    case eLedge:
        if (plane)
            InitializeVerticalPlane();
        break;
    default:
        break;
    }
}

void ZTK3TeskerMovementGuide::InitializeJumpBalconyGuide()
{
    float c[3], s[3];
    GetCen(c);
    GetSize(s);
    m_vOrigin[0] = c[0];
    m_vOrigin[1] = c[1] + s[1];
    m_vOrigin[2] = c[2];
    GetRootPoint(m_vOrigin);
    // The guide faces along the geom's local -z, whatever its corners say.
    float facing[3] = {0.0f, 0.0f, -1.0f};
    GetRootVect(facing);
    createmat(m_mGuide, facing, nullptr);
    // The middles of the top face's two z edges, front at -z. With the centre at zero and half
    // sizes of (100, 50, 30) they are (0, 50, -30) and (0, 50, 30) before the move to world space.
    const float front[3] = {c[0], c[1] + s[1], c[2] - s[2]};
    const float back[3] = {c[0], c[1] + s[1], c[2] + s[2]};
    std::copy(front, front + 3, m_vCenterPos);
    std::copy(back, back + 3, m_vSecondPos);
    GetRootPoint(m_vCenterPos);
    GetRootPoint(m_vSecondPos);
}

// Measures the corners along the guide's axes and then shifts the origin to their minimum, so that
// the limits start at zero. It needs m_mGuide and the bounds' centre to be set.
void ZTK3TeskerMovementGuide::InitializeVerticalPlane()
{
    float centre[3];
    GetCen(centre);
    GetRootPoint(centre);
    float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        float p[3] = {m_vCorners[k * 3], m_vCorners[k * 3 + 1], m_vCorners[k * 3 + 2]};
        GetRootPoint(p);
        // Offsets are taken from the bounds' centre because m_vOrigin is what this method works
        // out; WorldToGuidePos cannot be used yet.
        const float d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        float g[3];
        vmtmul(g, d, m_mGuide);
        for (int i = 0; i < 3; ++i) {
            lo[i] = k == 0 ? g[i] : std::min(lo[i], g[i]);
            hi[i] = k == 0 ? g[i] : std::max(hi[i], g[i]);
        }
    }
    // Corners from -50 to 50 across and -90 to 90 up give a size of 100 by 180 and limits of (0,
    // 0, 100, 180).
    m_vSize[0] = hi[0] - lo[0];
    m_vSize[1] = hi[1] - lo[1];
    m_vLimits[0] = 0.0f;
    m_vLimits[1] = 0.0f;
    m_vLimits[2] = m_vSize[0];
    m_vLimits[3] = m_vSize[1];
    SetupGuideMoveLimits();
    // The minimum corner (its z too: the plane is the guide's z = 0 wherever the bounds lie).
    float corner[3];
    // `lo` is an offset in guide axes, so it is turned to world axes before it is added to the
    // centre.
    vmmul(corner, lo, m_mGuide);
    for (int i = 0; i < 3; ++i)
        m_vOrigin[i] = centre[i] + corner[i];
}

void ZTK3TeskerMovementGuide::InitializeMountDismountPoints()
{
    switch (m_eGuideType) {
    case eLedge:
        // Without a plane the limits were not worked out, so the line tests would start from
        // meaningless places. The flags then stay as they are.
        if (HasValidCorners())
            InitializeMountDismountPointsLedge();
        break;
    case eDrainPipe:
        if (HasValidCorners())
            InitializeMountDismountPointsDrainPipe();
        break;
    case eLadder:
        // Ladders get a fixed set of flags, with no line tests against the scene.
        m_lFlags = kLadderFlags;
        break;
    default:
        break;
    }
}

// Tests each end on its own, starting 15 above the lower edge and 10 in front of the plane.
// Something in the way within 15 sideways leaves that end without flags.
void ZTK3TeskerMovementGuide::InitializeMountDismountPointsLedge()
{
    m_lFlags = 0;
    const float right = m_vLimits[2], left = m_vLimits[0];
    const SGuidePoint rightEnd(*this, right, 15.0f, 10.0f);
    if (!CheckColi(rightEnd.v, SGuideVect(*this, 15.0f, 0.0f, 0.0f).v)) {
        // With the right end at x = 200 the line starts at (215, 15, 10) and runs down to y = -25;
        // a hit means there is footing beside the ledge.
        const SGuidePoint outer(*this, right + 15.0f, 15.0f, 10.0f);
        if (CheckColi(outer.v, SGuideVect(*this, 0.0f, -40.0f, 0.0f).v))
            m_lFlags |= kLedgeDownRight;
        if (CheckColi(rightEnd.v, SGuideVect(*this, 0.0f, 0.0f, -35.0f).v))
            m_lFlags |= kLedgeWallRight;
    }
    const SGuidePoint leftEnd(*this, left, 15.0f, 10.0f);
    // Returning here loses nothing: the right end's flags are already set and no test follows the
    // left end's.
    if (CheckColi(leftEnd.v, SGuideVect(*this, -15.0f, 0.0f, 0.0f).v))
        return;
    const SGuidePoint outer(*this, left - 15.0f, 15.0f, 10.0f);
    if (CheckColi(outer.v, SGuideVect(*this, 0.0f, -40.0f, 0.0f).v))
        m_lFlags |= kLedgeDownLeft;
    if (CheckColi(leftEnd.v, SGuideVect(*this, 0.0f, 0.0f, -35.0f).v))
        m_lFlags |= kLedgeWallLeft;
}

// The bottom is one test. The top flag needs three, which trace the way up past the pipe's end,
// back over it and down onto a floor behind.
void ZTK3TeskerMovementGuide::InitializeMountDismountPointsDrainPipe()
{
    m_lFlags = 0;
    const float middle = m_vSize[0] * 0.5f, bottom = m_vLimits[1], top = m_vLimits[3];
    // Runs 25 in front of the pipe from 50 above its bottom to 50 below, so ground slightly above
    // or below the pipe's end still counts.
    if (CheckColi(SGuidePoint(*this, middle, bottom + 50.0f, 25.0f).v, SGuideVect(*this, 0.0f, -100.0f, 0.0f).v))
        m_lFlags |= kPipeGroundBottom;
    // For a top at 400 this runs from 350 to 450, and a hit means something blocks the way up. The
    // early returns keep the bottom flag set above.
    if (CheckColi(SGuidePoint(*this, middle, top - 50.0f, 25.0f).v, SGuideVect(*this, 0.0f, 100.0f, 0.0f).v))
        return;
    if (CheckColi(SGuidePoint(*this, middle, top + 50.0f, 25.0f).v, SGuideVect(*this, 0.0f, 0.0f, -50.0f).v))
        return;
    // Starts behind the plane at z = -25, where the previous line ended, and drops from 50 above
    // the top to the top itself.
    if (CheckColi(SGuidePoint(*this, middle, top + 50.0f, -25.0f).v, SGuideVect(*this, 0.0f, -50.0f, 0.0f).v))
        m_lFlags |= kPipeFloorTop;
}
