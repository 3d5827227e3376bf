// Distances and horizontal angles between scene objects, positions and directions. Angles are
// in degrees; the arc cosine is clamped to [0, pi].
#include "engine/foundation/fasttrig.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"

namespace {

constexpr float kDegrees = 57.295776f;
constexpr float kPi = 3.14159265f;

float ClampedAcos(float d)
{
    // Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine
    // has no value; 1.0001 gives 0 instead.
    if (d > 1.0f)
        return 0.0f;
    if (d < -1.0f)
        return kPi;
    return fast_acos(d);
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The root-space bound centre of an object.
void RootCentre(const ZGEOM* object, float* out)
{
    object->GetCen(out);
    object->GetRootPoint(out);
}

}  // namespace

// The largest per-axis gap to the bound's box, not a straight-line distance: half sizes of 2 and
// offsets 5, 1, 0 give 3, -1, -2 and so 3. Inside the box the result is negative.
float ZGEOM::GetPointBoundDistance(const float* point) const
{
    const ZBaseGeom* r = m_pBaseGeom;
    float best = -1e38f;
    for (int i = 0; i < 3; ++i) {
        float d = point[i] - r->m_Cen[i];
        if (d < 0)
            d = -d;
        d -= r->m_Size[i];
        if (d > best)
            best = d;
    }
    return best;
}

float ZGEOM::GetDistanceToPos(const float* point) const
{
    // Copied because GetLocalPoint works in place; m_Cen is in the object's own space.
    float local[3] = {point[0], point[1], point[2]};
    GetLocalPoint(local);
    return vdist(local, m_pBaseGeom->m_Cen);
}

float ZGEOM::GetDistanceToObject(const ZGEOM* object) const
{
    float centre[3];
    RootCentre(object, centre);
    return GetDistanceToPos(centre);
}

float ZGEOM::GetAngleToPos(float* point) const
{
    float matrix[9];
    float position[3];
    GetRootTM(matrix, position);
    float own[3];
    RootCentre(this, own);
    float d[3] = {point[0] - own[0], 0.0f, point[2] - own[2]};
    vnorm(d);
    // The caller gets the direction back in place of its point.
    point[0] = d[0];
    point[1] = d[1];
    point[2] = d[2];
    const float minusZ[3] = {-matrix[0], -matrix[1], -matrix[2]};
    float angle = ClampedAcos(Dot(d, minusZ));
    // The arc cosine only covers 0 to 180 degrees; the side, read from the matrix's third row,
    // supplies the sign.
    if (Dot(d, matrix + 6) > 0.0f)
        angle = -angle;
    return angle * kDegrees;
}

float ZGEOM::GetAngleToObject(const ZGEOM* object) const
{
    if (!object)
        return 0.0f;
    float centre[3];
    RootCentre(object, centre);
    return GetAngleToPos(centre);
}

float ZGEOM::GetAngleToObject(unsigned long ref) const
{
    return GetAngleToObject(RefToPtr(ref));
}

float ZGEOM::GetAngleToDir(const float* direction) const
{
    float matrix[9];
    float position[3];
    GetRootTM(matrix, position);
    const float* z = matrix;
    float angle = ClampedAcos(Dot(direction, z));
    // The sign follows the horizontal cross product: with a first row of (0, 0, 1), direction (1,
    // 0, 0) gives 90 and (-1, 0, 0) gives -90.
    if (z[0] * direction[2] > z[2] * direction[0])
        angle = -angle;
    return angle * kDegrees;
}

float ZGEOM::GetAngleToGeomDir(unsigned long ref) const
{
    const ZGEOM* other = RefToPtr(ref);
    if (!other)
        return 0.0f;
    float ma[9], mb[9], pa[3], pb[3];
    GetRootTM(ma, pa);
    other->GetRootTM(mb, pb);
    const float back[3] = {0.0f, 0.0f, -1.0f};
    float a[3], b[3];
    // The same axis of both objects is compared in root space, so their positions play no part.
    vmmul(a, back, ma);
    vmmul(b, back, mb);
    vnorm(a);
    vnorm(b);
    float angle = ClampedAcos(Dot(a, b));
    if (a[0] * b[2] > b[0] * a[2])
        angle = -angle;
    return angle * kDegrees;
}
