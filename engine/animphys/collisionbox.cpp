// ZCollisionBox: placement, the line, ellipsoid and push-box tests over the copied strips, and
// the sweep of a moving ellipsoid with its sliding contacts. Everything runs in the box's frame.
#include "engine/animphys/collisionbox.h"

#include <cmath>
#include <cstring>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

namespace {

// Tests lines, ellipsoids and a push box against triangles copied into a caller's buffer, and
// moves an ellipsoid out of them. SetBox fixes the frame, and SetPushBox and GetStrips depend on
// it, so it comes first. The tests then walk the buffer through ForEachTriangle. Ellipsoid pushes
// divide by the radii to work with a unit sphere, gather the deepest push in an SPushWork and the
// touched triangles in a ZSphereImpact. MovingSphereCollision repeats such pushes and derives the
// resulting velocity; CalcSpeedAndActiveImpacts bends a speed along the recorded contacts.
constexpr float kEps = ZCollisionBox::kEpsilon;
constexpr float kZero = 1e-6f;
constexpr float kSteepAngle = 0.959931f;  // 55 degrees

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Sub(float* out, const float* a, const float* b)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] - b[k];
}

bool Same(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Header word 1 is the prim. Without a module the answer is 1, the same as FindMaterialDescriptor
// gives a prim that has no material.
uint32_t MaterialOf(const ZRawStrip& strip)
{
    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    return module ? module->FindMaterialDescriptor(strip.m_lHeader[1]) : 1;
}

// Calls fn(strip, index, a, b, c) for every triangle of the buffer's records, in record order,
// while it answers true. Strips turn every odd triangle.
template <class F>
void ForEachTriangle(const char* buffer, unsigned size, int strips, F fn)
{
    unsigned at = 0;
    for (int s = 0; s < strips && buffer; ++s) {
        // When at is past size the subtraction wraps to a large number, so the second test is
        // needed to catch it.
        if (size - at < sizeof(ZRawStrip) || at > size)
            return;
        ZRawStrip head;
        std::memcpy(&head, buffer + at, sizeof(head));
        // 64 bits keep vertices * 12 from wrapping for a damaged count, which would let the record
        // pass the size test below.
        const uint64_t vertices = head.Vertices();
        if (vertices * 12 > size - at - sizeof(ZRawStrip))
            return;
        const char* v = buffer + at + sizeof(ZRawStrip);
        const uint32_t triangles = head.NumTriangles();
        for (uint32_t k = 0; k < triangles; ++k) {
            float p[3][3];
            if (head.IsList()) {
                std::memcpy(p, v + 36 * k, 36);
            } else {
                // Triangle 0 takes vertices 0, 1, 2 and triangle 1 takes 3, 2, 1, so that
                // neighbours in a strip face the same way.
                const uint32_t order[3] = {k % 2 ? k + 2 : k, k + 1, k % 2 ? k : k + 2};
                for (int c = 0; c < 3; ++c)
                    std::memcpy(p[c], v + 12 * order[c], 12);
            }
            // A false answer ends the walk over all records, not just this one.
            if (!fn(head, k, p[0], p[1], p[2]))
                return;
        }
        at += sizeof(ZRawStrip) + static_cast<unsigned>(vertices) * 12;
    }
}

// The one-contact slide: v loses its part into n and gains 2ε along it.
void Slide(float* v, const float* n)
{
    // With a unit normal the part of v along n is exactly 2ε afterwards, which clears the ε that
    // CheckSpeedAllowed asks for. A speed already leaving the surface by ε or more is untouched.
    const float into = Dot(v, n);
    if (!(into < kEps))
        return;
    for (int k = 0; k < 3; ++k)
        v[k] = v[k] - n[k] * into + 2 * kEps * n[k];
}

// The limit on a contact direction's y part that separates ground from wall, in unit-sphere space.
// A radius of 90 gives 60 / 90 = 0.667, so a surface contact less than 30 units above the
// ellipsoid's bottom counts as ground. At a radius of 30 or less the result would be zero or
// negative; negative values become ε.
float PushThreshold(float radiusY)
{
    const float c = (radiusY - 30.0f) / radiusY;
    return c < 0.0f ? kEps : c;
}

}  // namespace

void ZCollisionBox::SetBox(const float* matrix, const float* position, const float* halfSize)
{
    std::memcpy(m_Matrix, matrix, sizeof(m_Matrix));
    std::memcpy(m_vPosition, position, sizeof(m_vPosition));
    std::memcpy(m_vHalf, halfSize, sizeof(m_vHalf));
}

// The push box is stored in the frame SetBox set, by turning its centre and its three axis rows. A
// later SetBox does not convert it again, so the push box must be set anew after the box has
// moved.
void ZCollisionBox::SetPushBox(const float* matrix, const float* position, const float* halfSize)
{
    GetLocalPoint(m_vPushPosition, position);
    for (int row = 0; row < 3; ++row)
        GetLocalVect(m_PushMatrix + 3 * row, matrix + 3 * row);
    std::memcpy(m_vPushHalf, halfSize, sizeof(m_vPushHalf));
    m_bPushBoxSet = true;
}

bool ZCollisionBox::GetStrips(unsigned mask)
{
    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    unsigned count = 0;
    // False means the buffer ran nearly full and strips may be left out; those that were written
    // are still counted and usable. Without a module there are no strips and the answer is true.
    const bool enough = !module || module->GetStripsInsideBox(&count, m_pBuffer, m_lBufferSize, m_Matrix, m_vPosition,
                                                              m_vHalf, mask, true, true, GLOBALTREE_DEFAULT);
    m_iStrips = static_cast<int>(count);
    return enough;
}

// Multiplying by the transposed matrix undoes the rotation, which holds as long as m_Matrix is a
// pure rotation. The position goes off first; GetRootPoint does the reverse, rotating and then
// adding it.
void ZCollisionBox::GetLocalPoint(float* out, const float* point) const
{
    float d[3];
    Sub(d, point, m_vPosition);
    vmtmul(out, d, m_Matrix);
}
void ZCollisionBox::GetLocalPoint(float* point) const
{
    float in[3] = {point[0], point[1], point[2]};
    GetLocalPoint(point, in);
}
void ZCollisionBox::GetLocalVect(float* out, const float* v) const { vmtmul(out, v, m_Matrix); }
void ZCollisionBox::GetLocalVect(float* v) const
{
    // The copy keeps vmtmul from reading components it has already overwritten.
    float in[3] = {v[0], v[1], v[2]};
    vmtmul(v, in, m_Matrix);
}
void ZCollisionBox::GetRootPoint(float* out, const float* point) const
{
    vmmul(out, point, m_Matrix);
    for (int k = 0; k < 3; ++k)
        out[k] += m_vPosition[k];
}
void ZCollisionBox::GetRootPoint(float* point) const
{
    float in[3] = {point[0], point[1], point[2]};
    GetRootPoint(point, in);
}
void ZCollisionBox::GetRootVect(float* out, const float* v) const { vmmul(out, v, m_Matrix); }
void ZCollisionBox::GetRootVect(float* v) const
{
    float in[3] = {v[0], v[1], v[2]};
    vmmul(v, in, m_Matrix);
}

// An override of 0 means none is set. Without a system interface the time is 0, which
// MovingSphereCollision treats as no movement.
float ZCollisionBox::DeltaTime() const
{
    if (m_fOverrideDelta != 0.0f)
        return m_fOverrideDelta;
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

int ZCollisionBox::CheckSphereCollisionLocal(const float* matrix, const float* position, const float* radii) const
{
    // A flat ellipsoid touches nothing here, and the divisions below need non-zero radii.
    if (radii[0] == 0.0f || radii[1] == 0.0f || radii[2] == 0.0f)
        return 0;
    float m[9];
    std::memcpy(m, matrix, sizeof(m));
    for (int k = 0; k < 3; ++k) {
        // The x axis row sits at 6-8 and the z row at 0-2, hence the crossed indices. Dividing
        // each row by its radius turns the ellipsoid into a unit sphere: a point 2 along an axis
        // of radius 4 lands at 0.5.
        m[6 + k] /= radii[0];
        m[3 + k] /= radii[1];
        m[k] /= radii[2];
    }
    int touched = 0;
    ForEachTriangle(m_pBuffer, m_lBufferSize, m_iStrips,
                    [&](const ZRawStrip&, uint32_t, const float* a, const float* b, const float* c) {
                        touched = PolySphColl(position, m, a, b, c) ? 1 : 0;
                        // One touching triangle settles the answer, so the walk stops there.
                        return !touched;
                    });
    return touched;
}

int ZCollisionBox::CheckSphereCollision(const float* matrix, const float* position, const float* radii) const
{
    float m[9], p[3];
    // The ellipsoid's axes and centre are brought into the box's frame, where the strips already
    // are.
    mmtmul(m, matrix, m_Matrix);
    GetLocalPoint(p, position);
    return CheckSphereCollisionLocal(m, p, radii);
}

int ZCollisionBox::CheckBoxCollision(const float* matrix, const float* position, const float* halfSize) const
{
    // The half-sizes serve as radii, so the answer is for the ellipsoid inscribed in the box, not
    // for its corners.
    return CheckSphereCollision(matrix, position, halfSize);
}

int ZCollisionBox::CalcLineCollisionLocal(SExtendedImpactInfo& hit, const float* start, const float* delta,
                                          bool twoSided) const
{
    // The fraction is reset even when nothing is hit, so an earlier hit in the record does not
    // limit this query.
    hit.m_fFraction = 1.0f;
    float best = 1.0f;
    bool found = false;
    ForEachTriangle(m_pBuffer, m_lBufferSize, m_iStrips,
                    [&](const ZRawStrip& strip, uint32_t, const float* a, const float* b, const float* c) {
                        float t;
                        // t is a fraction of delta, not a length. The strict comparison keeps the
                        // first of two equal hits and leaves out one exactly at the end of the
                        // segment.
                        if (IntersectTriangleAndLine(start, delta, a, b, c, t, twoSided) && t >= 0.0f && t < best) {
                            best = t;
                            found = true;
                            hit.m_lStripId[0] = strip.m_lHeader[0];
                            hit.m_lStripId[1] = strip.m_lHeader[1];
                            hit.m_pRecord = strip.m_pRecord;
                            std::memcpy(hit.m_Triangle, a, 12);
                            std::memcpy(hit.m_Triangle + 3, b, 12);
                            std::memcpy(hit.m_Triangle + 6, c, 12);
                        }
                        // The walk goes on after a hit because records are not sorted by distance
                        // and a later triangle may be nearer.
                        return true;
                    });
    if (!found)
        return 0;
    hit.m_fFraction = best;
    for (int k = 0; k < 3; ++k)
        hit.m_vHit[k] = start[k] + delta[k] * best;
    // The triangle is given by its corners in m_Triangle rather than by an index.
    hit.m_lTriangle = 0xFFFFFFFFu;
    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    hit.m_lMaterial = module ? module->FindMaterialDescriptor(hit.m_lStripId[1]) : 1;
    return 1;
}

int ZCollisionBox::CalcLineCollision(SExtendedImpactInfo& hit, const float* start, const float* delta,
                                     bool twoSided) const
{
    float s[3], d[3];
    GetLocalPoint(s, start);
    GetLocalVect(d, delta);
    if (!CalcLineCollisionLocal(hit, s, d, twoSided))
        return 0;
    // Rotating and moving the segment does not change the fraction, so the root-space point comes
    // straight from the caller's start and delta. The corners in m_Triangle remain in the box's
    // frame.
    for (int k = 0; k < 3; ++k)
        hit.m_vHit[k] = start[k] + delta[k] * hit.m_fFraction;
    return 1;
}

// Treats the ellipsoid as a box with the radii as half-sizes and moves it out of the push box
// along x or z of the push box, whichever exit is shorter. It is never pushed along the push box's
// y axis.
int ZCollisionBox::PushLocalSphereOut(float* position, const float* radii) const
{
    if (!m_bPushBoxSet)
        return 0;
    float d[3], c[3];
    Sub(d, position, m_vPushPosition);
    vmtmul(c, d, m_PushMatrix);
    for (int k = 0; k < 3; ++k) {
        // Being clear on one axis is enough to be apart; exact touching counts as apart too.
        if (!(std::fabs(c[k]) < radii[k] + m_vPushHalf[k]))
            return 0;
    }
    // With half-size sums of 10 and an offset of 3 in x and -8 in z, the exits are 7 and -2, so
    // the move is along z.
    const float exitX = (c[0] < 0 ? -1.0f : 1.0f) * (radii[0] + m_vPushHalf[0]) - c[0];
    const float exitZ = (c[2] < 0 ? -1.0f : 1.0f) * (radii[2] + m_vPushHalf[2]) - c[2];
    // The push box's x row is at 6-8, its z row at 0-2.
    const bool alongX = std::fabs(exitX) < std::fabs(exitZ);
    const float exit = alongX ? exitX : exitZ;
    const float* axis = alongX ? m_PushMatrix + 6 : m_PushMatrix;
    // The extra 0.01 puts the centre beyond the sum of the half-sizes, so the next overlap test
    // finds the two apart and the push loop can end.
    const float move = exit + (exit < 0 ? -0.01f : 0.01f);
    for (int k = 0; k < 3; ++k)
        position[k] += axis[k] * move;
    return 1;
}

int ZCollisionBox::PushSphereOut(float* position, const float* radii) const
{
    float p[3];
    GetLocalPoint(p, position);
    // Without a push the caller's position is left exactly as it was, free of rounding from the
    // trip through the box's frame.
    if (!PushLocalSphereOut(p, radii))
        return 0;
    GetRootPoint(position, p);
    return 1;
}

// Cramer's rule with the matrix given by columns: each unknown is a triple product with its column
// replaced by rhs, divided by the determinant. Nearly dependent columns answer false and leave out
// unwritten.
bool ZCollisionBox::Solve3x3System(const float* columns, const float* rhs, float* out)
{
    const float* c0 = columns;
    const float* c1 = columns + 3;
    const float* c2 = columns + 6;
    float cross[3];
    vcross(cross, c1, c2);
    const float det = Dot(c0, cross);
    if (std::fabs(det) < kZero)
        return false;
    vcross(cross, c1, c2);
    out[0] = Dot(rhs, cross) / det;
    vcross(cross, c2, c0);
    out[1] = Dot(rhs, cross) / det;
    vcross(cross, c0, c1);
    out[2] = Dot(rhs, cross) / det;
    return true;
}

// The distance from a point to a segment, with where telling whether the nearest point is the
// start (-1), the end (1) or between (0). For a segment from 0 to 10 on x and the point (13, 4,
// 0), t is 1.3, so the end is nearest, at distance 5. A segment of zero length counts as its
// start.
float ZCollisionBox::DistPointLineVar2(const float* point, const float* a, const float* b, float* nearest, int* where)
{
    float ab[3], ap[3];
    Sub(ab, b, a);
    Sub(ap, point, a);
    const float length2 = Dot(ab, ab);
    const float t = length2 > 0.0f ? Dot(ap, ab) / length2 : 0.0f;
    if (t <= 0.0f) {
        *where = -1;
        std::memcpy(nearest, a, 12);
    } else if (t >= 1.0f) {
        *where = 1;
        std::memcpy(nearest, b, 12);
    } else {
        *where = 0;
        for (int k = 0; k < 3; ++k)
            nearest[k] = a[k] + ab[k] * t;
    }
    float d[3];
    Sub(d, point, nearest);
    return std::sqrt(Dot(d, d));
}

void ZCollisionBox::RandomUnitVector(float* out)
{
    ZSysInterface* system = g_pSysInterface;
    for (int tries = 0; tries < 64; ++tries) {
        // Without a system interface each part is 0.25, which normalises to a fixed diagonal
        // instead of a random direction.
        for (int k = 0; k < 3; ++k)
            out[k] = (system ? system->FRand(__FILE__, __LINE__) : 0.75f) - 0.5f;
        // A vector too short to normalise is drawn again; after 64 failures the result is straight
        // up.
        if (vlen(out) > kZero) {
            vnorm(out);
            return;
        }
    }
    out[0] = 0.0f;
    out[1] = 1.0f;
    out[2] = 0.0f;
}

// Answers which part of the triangle the sphere touches: 64 the face, 1, 2 and 4 the edges ab, bc
// and ca, 8, 16 and 32 the corners a, b and c, or 0 for none. The direction points from the centre
// towards the triangle, so callers move the sphere against it; depth is the radius less the
// distance.
uint32_t ZCollisionBox::CollideSphereAndTriangle(const float* centre, float radius, const float* a, const float* b,
                                                 const float* c, float* direction, float* depth)
{
    float ab[3], ac[3], n[3];
    Sub(ab, b, a);
    Sub(ac, c, a);
    vcross(n, ac, ab);
    // A triangle without area has no normal and is skipped, edges included.
    if (vlen(n) < kEps)
        return 0;
    vnorm(n);
    float columns[9], rhs[3], duw[3];
    std::memcpy(columns, n, 12);
    std::memcpy(columns + 3, ab, 12);
    std::memcpy(columns + 6, ac, 12);
    Sub(rhs, centre, a);
    // Writes centre - a as d * n + u * ab + w * ac: d is the signed height over the plane, and u
    // and w tell whether the foot lies inside the triangle. With radius 1 and d = 0.6 the face is
    // touched at depth 0.4 and the direction is -n.
    if (Solve3x3System(columns, rhs, duw)) {
        const float d = duw[0], u = duw[1], w = duw[2];
        if (u >= 0.0f && u < 1.0f && w >= 0.0f && u + w >= 0.0f && u + w < 1.0f) {
            if (d >= 0.0f && d <= radius) {
                vneg(direction, n);
                *depth = radius - d;
                return 64;
            }
            if (d >= -radius && d < 0.0f) {
                std::memcpy(direction, n, 12);
                *depth = d + radius;
                return 64;
            }
        }
    }
    struct SEdge {
        const float* p;
        const float* q;
        uint32_t edge, start, end;
    } edges[3] = {{b, c, 2, 16, 32}, {a, b, 1, 8, 16}, {c, a, 4, 32, 8}};
    // The limit shrinks to the nearest edge found so far. A corner reached through either of its
    // two edges gives the same kind, as both entries name it with the same bit.
    float limit = radius;
    uint32_t kind = 0;
    for (const SEdge& e : edges) {
        float nearest[3];
        int where;
        const float distance = DistPointLineVar2(centre, e.p, e.q, nearest, &where);
        if (!(distance <= limit))
            continue;
        limit = distance;
        kind = where < 0 ? e.start : where > 0 ? e.end : e.edge;
        // With the centre on the edge there is no direction to normalise, so one is picked at
        // random.
        if (distance < kZero) {
            RandomUnitVector(direction);
        } else {
            Sub(direction, nearest, centre);
            vscalar(direction, 1.0f / distance);
        }
        *depth = radius - distance;
    }
    return kind;
}

// Finds one triangle's push in unit-sphere space and keeps it in work if it is the longest so far.
// Nothing is moved here. A triangle touched at depth 0 still answers its kind, so a contact can be
// recorded without any push.
uint32_t ZCollisionBox::PushSphereOutOfTriangle(const float* scaledCentre, float threshold, const float* a,
                                                const float* b, const float* c, ZSphereImpact& contacts,
                                                SPushWork& work, const ZRawStrip& strip)
{
    float direction[3], depth = 0.0f;
    const uint32_t kind = CollideSphereAndTriangle(scaledCentre, 1.0f, a, b, c, direction, &depth);
    if (!kind)
        return 0;
    const float g = direction[1];
    float distance = depth;
    // Ground pushes straight up, so that standing on a slope does not slide the ellipsoid
    // sideways. The depth is stretched to clear the slope vertically: depth 0.2 at g = -0.8
    // becomes 0.25. The ground flag is set even if another triangle gives the longer push.
    if (g < -threshold) {
        contacts.m_bGround = 1;
        contacts.m_lMaterial = MaterialOf(strip);
        distance = depth / -g;
        direction[0] = direction[2] = 0.0f;
        // Walls push level, without lifting or lowering the ellipsoid, and the depth is stretched
        // by the same reasoning. Directions at or above the threshold are ceilings and keep their
        // slanted push.
        direction[1] = -1.0f;
    } else if (g < threshold) {
        float flat[3] = {direction[0], 0.0f, direction[2]};
        vnorm(flat);
        const float along = Dot(flat, direction);
        distance = along != 0.0f ? depth / along : depth;
        std::memcpy(direction, flat, 12);
    }
    if (std::fabs(distance) > std::fabs(work.m_fDistance)) {
        work.m_fDistance = distance;
        std::memcpy(work.m_vDirection, direction, 12);
    }
    return kind;
}

// The form for triangle lists: every touched triangle is recorded as a contact, while
// PushSphereOutOfStrips records just the last one. The position is read but not moved; the caller
// applies the push from work.
int ZCollisionBox::PushSphereOutOfMesh(float* position, const float* radii, ZSphereImpact& contacts,
                                       SPushWork& work) const
{
    const float centre[3] = {position[0] / radii[0], position[1] / radii[1], position[2] / radii[2]};
    const float threshold = PushThreshold(radii[1]);
    int pushed = 0;
    const ZRawStrip* last = nullptr;
    ZRawStrip lastStrip{};
    ForEachTriangle(m_pBuffer, m_lBufferSize, m_iStrips,
                    [&](const ZRawStrip& strip, uint32_t k, const float* a, const float* b, const float* c) {
                        // A triangle with a repeated corner has no area and is passed over before
                        // any scaling.
                        if (Same(a, b) || Same(b, c) || Same(a, c))
                            return true;
                        float sa[3], sb[3], sc[3];
                        for (int i = 0; i < 3; ++i) {
                            sa[i] = a[i] / radii[i];
                            sb[i] = b[i] / radii[i];
                            sc[i] = c[i] / radii[i];
                        }
                        if (const uint32_t kind =
                                PushSphereOutOfTriangle(centre, threshold, sa, sb, sc, contacts, work, strip)) {
                            // The contact keeps the unscaled corners, because CalcImpactNormal and
                            // CleanupActiveImpacts divide by the radii themselves.
                            AddActiveImpact(contacts, kind, k + strip.m_lPad, a, b, c, strip);
                            // The strip refers to a header local to ForEachTriangle, so it is
                            // copied to outlive the walk.
                            lastStrip = strip;
                            last = &lastStrip;
                            pushed = 1;
                        }
                        return true;
                    });
    // The last touched strip decides the material, even where a wall came after the ground.
    if (last)
        contacts.m_lMaterial = MaterialOf(*last);
    return pushed;
}

int ZCollisionBox::PushSphereOutOfStrips(float* position, const float* radii, ZSphereImpact& contacts,
                                         SPushWork& work) const
{
    if (m_iStrips <= 0 || !m_pBuffer || m_lBufferSize < sizeof(ZRawStrip))
        return 0;
    // The first record decides how the whole buffer is handled, so lists and strips are not
    // expected to be mixed in it.
    ZRawStrip first;
    std::memcpy(&first, m_pBuffer, sizeof(first));
    if (first.IsList())
        return PushSphereOutOfMesh(position, radii, contacts, work);
    const float centre[3] = {position[0] / radii[0], position[1] / radii[1], position[2] / radii[2]};
    const float threshold = PushThreshold(radii[1]);
    uint32_t lastKind = 0, lastIndex = 0;
    float lastTriangle[9];
    ZRawStrip lastStrip{};
    ForEachTriangle(m_pBuffer, m_lBufferSize, m_iStrips,
                    [&](const ZRawStrip& strip, uint32_t k, const float* a, const float* b, const float* c) {
                        if (Same(a, b) || Same(b, c) || Same(a, c))
                            return true;
                        float sa[3], sb[3], sc[3];
                        for (int i = 0; i < 3; ++i) {
                            sa[i] = a[i] / radii[i];
                            sb[i] = b[i] / radii[i];
                            sc[i] = c[i] / radii[i];
                        }
                        if (const uint32_t kind =
                                PushSphereOutOfTriangle(centre, threshold, sa, sb, sc, contacts, work, strip)) {
                            lastKind = kind;
                            lastIndex = k + strip.m_lPad;
                            std::memcpy(lastTriangle, a, 12);
                            std::memcpy(lastTriangle + 3, b, 12);
                            std::memcpy(lastTriangle + 6, c, 12);
                            lastStrip = strip;
                        }
                        return true;
                    });
    // lastTriangle is filled together with lastKind, so it must not be read while the kind is
    // still 0.
    if (!lastKind)
        return 0;
    AddActiveImpact(contacts, lastKind, lastIndex, lastTriangle, lastTriangle + 3, lastTriangle + 6, lastStrip);
    return 1;
}

void ZCollisionBox::AddActiveImpact(ZSphereImpact& contacts, uint32_t kind, uint32_t triangle, const float* a,
                                    const float* b, const float* c, const ZRawStrip& strip)
{
    // When all slots are taken the first contact is overwritten and the count stays at kSlots.
    unsigned slot = 0;
    if (contacts.m_nContacts < ZSphereImpact::kSlots)
        slot = contacts.m_nContacts++;
    ZActiveImpactPrim& contact = contacts.m_aContacts[slot];
    contact = ZActiveImpactPrim{};
    contact.m_lKind = kind;
    contact.m_lTriangle = triangle;
    // The corners are reordered so that an edge contact has its ends in points 0 and 1 and a
    // corner contact has its corner in point 0. Kind 4, the edge ca, stores c, a, c. The code that
    // reads contacts relies on this and does not look at the kind again to choose points.
    const float* order[3] = {a, b, c};
    switch (kind) {
    case 2: order[0] = b, order[1] = c, order[2] = c; break;
    case 4: order[0] = c, order[1] = a, order[2] = c; break;
    case 16: order[0] = b, order[1] = b, order[2] = c; break;
    case 32: order[0] = c, order[1] = b, order[2] = c; break;
    default: break;
    }
    for (int i = 0; i < 3; ++i)
        std::memcpy(contact.m_Points + 3 * i, order[i], 12);
    contact.m_pGeom = strip.m_pRecord;
    contact.m_lStripId[0] = strip.m_lHeader[0];
    contact.m_lStripId[1] = strip.m_lHeader[1];
}

// Sets the contact's unit normal, pointing from the touched part towards the centre, and its steep
// flag. Edges use the nearest point on the endless line through them, corners the corner itself,
// and faces the plane's normal turned to the centre's side.
void ZCollisionBox::CalcImpactNormal(ZActiveImpactPrim& contact, const float* centre, const float* radii)
{
    float c[3], p[3][3];
    for (int k = 0; k < 3; ++k) {
        c[k] = centre[k] / radii[k];
        for (int i = 0; i < 3; ++i)
            p[i][k] = contact.m_Points[3 * i + k] / radii[k];
    }
    float n[3];
    if (contact.m_lKind & (1 | 2 | 4)) {
        float nearest[3], ab[3], ap[3];
        Sub(ab, p[1], p[0]);
        Sub(ap, c, p[0]);
        const float length2 = Dot(ab, ab);
        const float t = length2 > 0.0f ? Dot(ap, ab) / length2 : 0.0f;
        for (int k = 0; k < 3; ++k)
            nearest[k] = p[0][k] + ab[k] * t;
        Sub(n, c, nearest);
    } else if (contact.m_lKind & (8 | 16 | 32)) {
        Sub(n, c, p[0]);
    } else {
        float ab[3], ac[3], toCentre[3];
        Sub(ab, p[1], p[0]);
        Sub(ac, p[2], p[0]);
        vcross(n, ac, ab);
        Sub(toCentre, c, p[0]);
        if (Dot(n, toCentre) < 0.0f)
            vneg(n);
    }
    float scaled[3];
    vnorm(scaled, n);
    // Normals leave unit-sphere space by a second division by the radii, not by a multiplication
    // as points do. With radii 1, 2, 1 the normal (0.6, 0.8, 0) becomes (0.6, 0.4, 0) before it is
    // made unit length again.
    for (int k = 0; k < 3; ++k)
        contact.m_vNormal[k] = scaled[k] / radii[k];
    vnorm(contact.m_vNormal);
    // The steepness of every kind is read from the normal towards the centre.
    const float ny = scaled[1];
    // Rounding can carry ny just outside -1 to 1, where acos gives no number, so those cases are
    // answered first. An ny of 0.5 is 60 degrees from upright and counts as steep.
    contact.m_bSteep = ny > 1.0f ? 0 : ny < -1.0f ? 1 : (std::acos(ny) > kSteepAngle ? 1 : 0);
}

void ZCollisionBox::CalcOutFromImpact(float* v, const ZSphereImpact& contacts, int i)
{
    Slide(v, contacts.m_aContacts[i].m_vNormal);
}

// Against two surfaces just the part of v along their common line remains, plus 2ε away from both.
// With a floor normal (0, 1, 0) and a wall normal (1, 0, 0), the speed (-3, -2, 5) becomes (0, 0,
// 5) and that small step out.
void ZCollisionBox::CalcOutFromImpact(float* v, const ZSphereImpact& contacts, int i, int j)
{
    const float* ni = contacts.m_aContacts[i].m_vNormal;
    const float* nj = contacts.m_aContacts[j].m_vNormal;
    float d[3], out[3];
    vcross(d, ni, nj);
    vnorm(d);
    for (int k = 0; k < 3; ++k)
        out[k] = ni[k] + nj[k];
    vnorm(out);
    const float along = Dot(v, d);
    for (int k = 0; k < 3; ++k)
        v[k] = d[k] * along + 2 * kEps * out[k];
}

bool ZCollisionBox::CheckSpeedAllowed(const float* v, const ZSphereImpact& contacts, int i)
{
    return Dot(v, contacts.m_aContacts[i].m_vNormal) >= kEps;
}

// Tries to slide along one contact alone before settling for the line between both. If the slide
// along i already leaves j, then j is marked for release, and the other way round; the slides work
// on copies so that each starts from the original v.
void ZCollisionBox::CalcAllowedOutSpeed(float* v, ZSphereImpact& contacts, int i, int j)
{
    float w[3] = {v[0], v[1], v[2]};
    CalcOutFromImpact(w, contacts, i);
    if (CheckSpeedAllowed(w, contacts, j)) {
        contacts.m_aContacts[j].m_bRelease = 1;
        std::memcpy(v, w, 12);
        return;
    }
    float u[3] = {v[0], v[1], v[2]};
    CalcOutFromImpact(u, contacts, j);
    if (CheckSpeedAllowed(u, contacts, i)) {
        contacts.m_aContacts[i].m_bRelease = 1;
        std::memcpy(v, u, 12);
        return;
    }
    CalcOutFromImpact(v, contacts, i, j);
}

// Expects contacts recorded for about this centre, as their normals are computed from it first. It
// changes v so that it leaves the contacts and then drops the ones marked for release. Without
// contacts v stays as it is.
void ZCollisionBox::CalcSpeedAndActiveImpacts(float* v, ZSphereImpact& contacts, const float* centre,
                                              const float* radii)
{
    for (unsigned i = 0; i < contacts.m_nContacts; ++i)
        CalcImpactNormal(contacts.m_aContacts[i], centre, radii);
    if (contacts.m_nContacts == 1) {
        CalcOutFromImpact(v, contacts, 0);
    } else if (contacts.m_nContacts == 2) {
        CalcAllowedOutSpeed(v, contacts, 0, 1);
    } else if (contacts.m_nContacts == 3) {
        // Each pair is solved in turn, and its speed is accepted if it also leaves the third
        // contact, which is then released.
        const int pairs[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
        bool found = false;
        for (const auto& pair : pairs) {
            // A rejected pair may have marked a contact, so the marks are cleared before the next
            // try.
            for (auto& contact : contacts.m_aContacts)
                contact.m_bRelease = 0;
            float w[3] = {v[0], v[1], v[2]};
            CalcAllowedOutSpeed(w, contacts, pair[0], pair[1]);
            if (CheckSpeedAllowed(w, contacts, pair[2])) {
                std::memcpy(v, w, 12);
                contacts.m_aContacts[pair[2]].m_bRelease = 1;
                found = true;
                break;
            }
        }
        // Wedged between all three, the ellipsoid stops and keeps every contact.
        if (!found) {
            for (auto& contact : contacts.m_aContacts)
                contact.m_bRelease = 0;
            v[0] = v[1] = v[2] = 0.0f;
        }
    }
    unsigned kept = 0;
    for (unsigned i = 0; i < contacts.m_nContacts; ++i) {
        // Packing in place works because kept never runs ahead of i.
        if (!contacts.m_aContacts[i].m_bRelease)
            contacts.m_aContacts[kept++] = contacts.m_aContacts[i];
    }
    contacts.m_nContacts = kept;
}

// Drops contacts the ellipsoid has moved away from. Distances are measured in unit-sphere space
// with a slack of the length of the inverse radii: for radii 50, 100, 50 the limit is 1 + 0.03.
void ZCollisionBox::CleanupActiveImpacts(ZSphereImpact& contacts, const float* centre, const float* radii)
{
    const float inverse[3] = {1.0f / radii[0], 1.0f / radii[1], 1.0f / radii[2]};
    const float limit = 1.0f + vlen(inverse);
    float c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = centre[k] / radii[k];
    unsigned kept = 0;
    for (unsigned i = 0; i < contacts.m_nContacts; ++i) {
        const ZActiveImpactPrim& contact = contacts.m_aContacts[i];
        float p[3][3];
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 3; ++k)
                p[v][k] = contact.m_Points[3 * v + k] / radii[k];
        bool keep = true;
        if (contact.m_lKind & (1 | 2 | 4)) {
            float ab[3], ap[3];
            Sub(ab, p[1], p[0]);
            Sub(ap, c, p[0]);
            const float length2 = Dot(ab, ab);
            // The -1 for an edge of zero length fails the range test below, so such a contact is
            // dropped.
            const float t = length2 > 0.0f ? Dot(ap, ab) / length2 : -1.0f;
            float nearest[3];
            int where;
            // The centre must lie beside the edge itself; once its foot has passed either end, the
            // contact is dropped even if the end is still near.
            keep = t >= 0.0f && t <= 1.0f && DistPointLineVar2(c, p[0], p[1], nearest, &where) <= limit;
        } else if (contact.m_lKind & (8 | 16 | 32)) {
            float d[3];
            Sub(d, c, p[0]);
            keep = vlen(d) <= limit;
        } else {
            float ab[3], ac[3], n[3], d[3];
            Sub(ab, p[1], p[0]);
            Sub(ac, p[2], p[0]);
            vcross(n, ac, ab);
            vnorm(n);
            Sub(d, c, p[0]);
            const float triangle[9] = {p[0][0], p[0][1], p[0][2], p[1][0], p[1][1],
                                       p[1][2], p[2][0], p[2][1], p[2][2]};
            keep = std::fabs(Dot(d, n)) <= limit && CheckCutInside1(triangle, n, c);
        }
        if (keep)
            contacts.m_aContacts[kept++] = contact;
    }
    contacts.m_nContacts = kept;
}

// Moves the ellipsoid to target and pushes it out until nothing touches or the passes run out. On
// return target is the place reached and velocity the speed actually achieved; the answer is the
// ground flag. The strips, and the push box if one is used, must be set up before the call.
int ZCollisionBox::MovingSphereCollision(ZSphereImpact& contacts, const float* start, float* target,
                                         const float* radii, float* velocity)
{
    float clamped[3];
    for (int k = 0; k < 3; ++k) {
        // The target is held where the ellipsoid still fits in the box, since no strips were
        // copied beyond it. With half-size 200, radius 50 and the box at 1000, a target of 1300
        // becomes 1150.
        const float room = m_vHalf[k] - radii[k];
        const float lo = m_vPosition[k] - room, hi = m_vPosition[k] + room;
        clamped[k] = target[k] < lo ? lo : target[k] > hi ? hi : target[k];
    }
    float s[3], p[3], r[3], v[3];
    GetLocalPoint(s, start);
    GetLocalPoint(p, clamped);
    GetLocalVect(r, radii);
    GetLocalVect(v, velocity);
    // A turned radii vector may have negative parts: the ellipsoid's size is their magnitude.
    for (int k = 0; k < 3; ++k)
        r[k] = std::fabs(r[k]);
    // Without a size there is nothing to push: the velocity, the contacts and the old ground flag
    // stay as they are.
    if (r[0] == 0.0f || r[1] == 0.0f || r[2] == 0.0f) {
        std::memcpy(target, clamped, 12);
        return contacts.m_bGround;
    }
    if (!(contacts.m_bKeepContacts & 1))
        contacts.m_nContacts = 0;
    const bool groundBefore = contacts.m_bGround != 0;
    // With no vertical speed the old ground flag is kept, because an ellipsoid resting exactly on
    // its floor may touch nothing in this call.
    if (v[1] != 0.0f)
        contacts.m_bGround = 0;

    float position[3] = {p[0], p[1], p[2]};
    for (int pass = 1;; ++pass) {
        const int boxPushed = PushLocalSphereOut(position, r);
        SPushWork work;
        PushSphereOutOfStrips(position, r, contacts, work);
        if (work.m_fDistance == 0.0f && !boxPushed) {
            CleanupActiveImpacts(contacts, position, r);
            // A free first pass leaves the velocity untouched; after any push it has to be worked
            // out again below.
            if (pass == 1) {
                std::memcpy(target, clamped, 12);
                return contacts.m_bGround;
            }
            break;
        }
        if (work.m_fDistance != 0.0f) {
            float* dir = work.m_vDirection;
            float distance = work.m_fDistance;
            // Ground pushes arrive here straight down and wall pushes level, so both pass
            // unchanged. What this alters is an upward direction between the push threshold and
            // 0.7, which is levelled like a wall: at dir[1] = 0.6 the level part is 0.8 long, and
            // a distance of 0.2 becomes 0.25.
            if (dir[1] < -0.7f) {
                distance /= -dir[1];
                dir[0] = dir[2] = 0.0f;
                dir[1] = -1.0f;
            } else if (dir[1] < 0.7f) {
                float flat[3] = {dir[0], 0.0f, dir[2]};
                vnorm(flat);
                const float along = Dot(flat, dir);
                if (along != 0.0f)
                    distance /= along;
                std::memcpy(dir, flat, 12);
            }
            // The extra ε carries the ellipsoid just clear of the surface, so the next pass does
            // not find the same touch.
            distance += distance < 0.0f ? -kEps : kEps;
            for (int k = 0; k < 3; ++k)
                position[k] -= dir[k] * r[k] * distance;
            // Off the ground, a push may not carry the height outside the span from start to
            // target. Falling from 10 to 8, a push up to 12 is put back to 8, while one to 9
            // stands.
            if (!groundBefore) {
                const float y = position[1];
                if ((y < s[1] && y < p[1]) || (!(y < s[1]) && y > p[1]))
                    position[1] = p[1];
            }
        }
        // The last pass accepts the position as it is, even if something still touches.
        if (pass == kMaxPushPasses) {
            CleanupActiveImpacts(contacts, position, r);
            break;
        }
    }
    GetRootPoint(target, position);
    // The desktop frame-time factor is 1: frame times are already real seconds.
    const float dt = DeltaTime();
    float moved[3] = {0, 0, 0};
    // With no frame time the movement counts as zero, and so the returned velocity is zero as
    // well.
    if (dt != 0.0f) {
        for (int k = 0; k < 3; ++k)
            moved[k] = (position[k] - s[k]) / dt;
    }
    float result[3];
    GetRootVect(result, moved);
    const float wantY = velocity[1];
    // The vertical speed may shrink to 0 but not turn round or exceed what was asked. A fall at
    // -300 that a push turned into a rise comes back as 0, so being pushed up does not launch the
    // ellipsoid.
    if (wantY < 0.0f) {
        if (result[1] < wantY)
            result[1] = wantY;
        if (result[1] > 0.0f)
            result[1] = 0.0f;
    } else {
        if (result[1] > wantY)
            result[1] = wantY;
        if (result[1] < 0.0f)
            result[1] = 0.0f;
    }
    const float want = std::sqrt(velocity[0] * velocity[0] + velocity[2] * velocity[2]);
    const float have = std::sqrt(result[0] * result[0] + result[2] * result[2]);
    // A push can move the ellipsoid further than it wanted to go, so the level speed is cut to the
    // wanted one with its direction kept: (6, 8) with 5 wanted becomes (3, 4).
    if (have > want && have > 0.0f) {
        result[0] *= want / have;
        result[2] *= want / have;
    }
    std::memcpy(velocity, result, 12);
    return contacts.m_bGround;
}

// Prefers the geom passed in as long as it is still among the contacts, so the answer does not
// jump between several touched geoms. Otherwise the newest entry in the list is taken, and its
// geom may differ from the one passed in.
ZBaseGeom* ZCollisionBox::GetDynamicContactGeom(const ZSphereImpact& contacts, ZBaseGeom* geom)
{
    if (contacts.m_nContacts == 0)
        return geom;
    for (unsigned i = 0; i < contacts.m_nContacts; ++i) {
        if (contacts.m_aContacts[i].m_pGeom == geom)
            return geom;
    }
    return contacts.m_aContacts[contacts.m_nContacts - 1].m_pGeom;
}
