// The cover finder: the level's cover markers, by name, become cover records: corners marked by
// one marker or found inside a marker box, columns inside a marker box, and points along the
// sides of a box marker, each dropped to the ground and tested against the collision around it.
#include "engine/actors/pathfinder.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/boxfaces.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/actors/tk3coverline.h"
#include "game/actors/tk3coverlist.h"
#include "game/actors/tk3covermath.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

namespace {

// The same bit that DropToGround uses for its line, so the ground under a spot and the room above
// it are judged with one mask.
constexpr unsigned kFinderBoxMask = 0x20;
constexpr float kCoverZero[3] = {0, 0, 0};
// Size of the buffer lent to the collision box. RingStripsWhole measures free space against this
// constant, so the buffer that is locked has to be exactly this large.
constexpr size_t kColumnRingBuffer = 24576;

// The marker's world frame: orientation, bounds centre in world space and half sizes.
struct SCoverMarker {
    // Three rows in the order Z, Y, X, which is why Z() is the start of the array and X() begins
    // at element 6.
    float m[9];
    float p[3];
    float c[3];
    float s[3];
    const float* Z() const { return m; }
    const float* Y() const { return m + 3; }
    const float* X() const { return m + 6; }
};

void MarkerFrame(ZBaseGeom* record, SCoverMarker& out)
{
    record->GetRootTM(out.m, out.p);
    // GetCen leaves the centre in c and GetRootPoint then converts c in place, so these two calls
    // have to stay in this order.
    record->GetCen(out.c);
    record->GetRootPoint(out.c);
    record->GetSize(out.s);
}

// A horizontal axis of the marker: the row, or the y row when the row points steeply up;
// scaled by the half size along the axis taken.
void MarkerAxis(const SCoverMarker& marker, const float* row, float rowHalf, float* out)
{
    // For a unit row this is true once its y part exceeds 0.1 either way, a tilt of about 5.7
    // degrees. A row tilted by 10 degrees has y = 0.174, squared 0.030, so the y row and its half
    // size are taken instead.
    if (row[1] * row[1] > 0.01f)
        CoverMath::AddScaled(out, kCoverZero, marker.Y(), marker.s[1]);
    else
        CoverMath::AddScaled(out, kCoverZero, row, rowHalf);
}

// Whether the oriented box touches any collision triangle (mask 0x20).
bool FinderBoxTouches(const float* centre, const float* matrix, const float* half)
{
    ZFastBoxColi box(0.0f, kFinderBoxMask);
    // SetBox is given references to whole arrays while the helper receives bare pointers. The
    // casts check nothing: the caller has to pass 3, 9 and 3 floats.
    const float(&c)[3] = *reinterpret_cast<const float(*)[3]>(centre);
    const float(&m)[9] = *reinterpret_cast<const float(*)[9]>(matrix);
    const float(&h)[3] = *reinterpret_cast<const float(*)[3]>(half);
    box.SetBox(c, m, h, true);
    return box.m_iFaceCount != 0;
}

// A box oriented along a horizontal direction.
void FinderFacing(const float* dir, float* matrix)
{
    const float up[3] = {0, 1, 0};
    createmat(matrix, dir, up);
}

// The direction turned by an angle (degrees) about the vertical.
void TurnAboutUp(const float* d, float degrees, float* out)
{
    // Turning (0, 0, 1) by 60 degrees gives c = 0.5 and s = 0.866, so out = (0.866, 0, 0.5); by
    // -60 degrees x becomes -0.866. The height is dropped. out must not be the same array as d,
    // because d[0] is read again after out[0] is written.
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    out[0] = d[0] * c + d[2] * s;
    out[1] = 0;
    out[2] = -d[0] * s + d[2] * c;
}

// Gathers the strips in the box (mask 2); false when they may be cut short: the collector stops
// taking strips once the buffer's free space falls to its reserve.
bool RingStripsWhole(ZCollisionBox& box)
{
    if (!box.GetStrips(2))
        return false;
    // Strips follow one another in the buffer, so the end of the used part is found by stepping
    // over each of them. If they take 20000 of the 24576 bytes, 4576 are free, and the set counts
    // as whole only if the reserve is smaller than that.
    const ZRawStrip* strip = reinterpret_cast<const ZRawStrip*>(box.GetBuffer());
    for (int i = 0; i < box.GetStripCount(); ++i)
        strip = strip->Next();
    const auto used = static_cast<size_t>(reinterpret_cast<const char*>(strip) - box.GetBuffer());
    return kColumnRingBuffer - used > ZCollisionBase::kStripReserve;
}

}  // namespace

bool CoverTracing()
{
    return EnvSwitchOn("KELVANE_TRACE_COVERS");
}

bool ZTK3CoverFinder::DropToGround(float* p)
{
    // The line starts 30 above the point and runs 180 down, so it finds ground from 30 above to
    // 150 below. A point at height 100 is searched from 130 to -50. Starting higher lets a point
    // slightly under the floor still find it.
    const float start[3] = {p[0], p[1] + 30.0f, p[2]};
    const float down[3] = {0, -180.0f, 0};
    float hit[3];
    // On a miss p keeps its old value, so callers have to look at the result before they use p as
    // a ground point.
    if (!CoverLineHit(start, down, 0x20, hit))
        return false;
    CoverMath::Copy(p, hit);
    return true;
}

void ZTK3CoverFinder::ShootIntoGround(float* p)
{
    DropToGround(p);
}

void ZTK3CoverFinder::CalculateCheckDirections(const float* matrix, float size, float (&out)[4][3])
{
    const float* z = matrix;
    const float* y = matrix + 3;
    const float* x = matrix + 6;
    // The same tilt limit as in MarkerAxis, but both axes are scaled by one size. The results come
    // in opposite pairs: 0 with 1, and 2 with 3.
    const float* first = z[1] * z[1] > 0.01f ? y : z;
    const float* second = x[1] * x[1] > 0.01f ? y : x;
    for (int i = 0; i < 3; ++i) {
        out[0][i] = first[i] * size;
        out[1][i] = -first[i] * size;
        out[2][i] = second[i] * size;
        out[3][i] = -second[i] * size;
    }
}

bool ZTK3CoverFinder::Add(const STempCover& cover)
{
    // m_bFull is set when a record is refused, not when the last slot is filled, so a scene with
    // exactly kMaxCovers covers is not reported as cut short. The flag also keeps the message to
    // one per search.
    if (m_iCount >= kMaxCovers) {
        if (!m_bFull)
            SDL_Log("cover finder: more than %d covers in the scene; the rest are left out", kMaxCovers);
        m_bFull = true;
        return false;
    }
    m_aCovers[m_iCount++] = cover;
    return true;
}

int ZTK3CoverFinder::FindCovers()
{
    // Both are reset so that a second search starts from nothing; without an engine or a scene
    // root the result is 0 covers.
    m_iCount = 0;
    m_bFull = false;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (root && root->m_pBaseGeom)
        Walk(root->m_pBaseGeom);
    return m_iCount;
}

void ZTK3CoverFinder::Walk(ZBaseGeom* record)
{
    // Once a record was refused no later marker is tested.
    if (m_bFull)
        return;
    const char* name = record->DisplayName();
    // Compared with the count after the shape tests, this tells whether this record itself
    // produced covers; it is read before the children are walked.
    const int before = m_iCount;
    const bool check = striwcmp(name, "*nocheck*") != 0;
    const bool master = striwcmp(name, "*cover_corner*") == 0;
    if (master) {
        // A master marker is hidden whether or not it yields a cover, while the other kinds are
        // hidden only after they have added one.
        CreateCornerCoverFromMaster(record, check);
        record->Hide(true);
    }
    if (!m_bFull) {
        // The first pattern that matches wins, so a name holding both "covercorner" and "coverbox"
        // is handled as a corner. The master pattern has an underscore and is tested apart from
        // this chain.
        if (striwcmp(name, "*covercorner*") == 0)
            CreateCornerCover(record);
        else if (striwcmp(name, "*covercylinder*") == 0)
            CreateCylindricalCover(record);
        else if (striwcmp(name, "*coverbox*") == 0)
            CreateBoxCover(record, check);
    }
    if (m_iCount > before)
        record->Hide(true);
    if ((master || m_iCount > before) && CoverTracing())
        SDL_Log("cover finder: %s hidden, %d covers", name, m_iCount - before);
    ZGEOM* geom = record->m_pGeom;
    // Groups are searched depth first, including those that are markers themselves. The test of
    // m_bFull in the loop ends the walk at every level once a record has been refused.
    if (geom && geom->IsA<ZGROUP>())
        for (ZBaseGeom* child = static_cast<ZGROUP*>(geom)->m_pFirstChild; child && !m_bFull; child = child->Next())
            Walk(child);
}

void ZTK3CoverFinder::CountCoverTypes(int (&counts)[4]) const
{
    counts[0] = counts[1] = counts[2] = counts[3] = 0;
    // Kinds outside 0 to 3 are passed over, since they would index past the four counters.
    for (int i = 0; i < m_iCount; ++i)
        if (m_aCovers[i].m_eKind >= 0 && m_aCovers[i].m_eKind < 4)
            ++counts[m_aCovers[i].m_eKind];
}

void ZTK3CoverFinder::CreateBoxCover(ZBaseGeom* record, bool check)
{
    SCoverMarker marker;
    MarkerFrame(record, marker);
    const float sx = marker.s[0], sy = marker.s[1], sz = marker.s[2];
    // s holds half sizes, so a marker less than 100 high gives low covers. The choice also sets
    // the height of the standing room and of the two test lines below.
    const bool low = sy < 50.0f;
    const int32_t kind = low ? STempCover::eLowCover : STempCover::ePoint;
    const float standHalf = low ? 65.0f : 90.0f;
    const float blockedAt = low ? 45.0f : 80.0f;
    const float freeAt = low ? 85.0f : 145.0f;
    PF4::ZInterface* navigation = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
    // Each side is described by the way out from the centre, the way along it and a sign, so one
    // loop serves all four. The extra 55 in outLength puts the spots that far outside the marker;
    // a standing box 45 wide to each side then clears it by 10.
    struct SSide {
        const float* out;   // from the centre to the side
        float outLength;
        const float* run;   // along the side
        float half;
        float sign;
    } sides[4] = {{marker.Z(), sz + 55.0f, marker.X(), sx, 1.0f},
                  {marker.Z(), sz + 55.0f, marker.X(), sx, -1.0f},
                  {marker.X(), sx + 55.0f, marker.Z(), sz, 1.0f},
                  {marker.X(), sx + 55.0f, marker.Z(), sz, -1.0f}};
    for (const SSide& side : sides) {
        if (side.half < 45.0f)
            continue;
        // One spot per whole 90 units, centred on the side. With a half length of 140, 280 / 90
        // gives n = 3 and the offsets -90, 0 and 90.
        const int n = int(2.0f * side.half / 90.0f);
        float mid[3];
        CoverMath::AddScaled(mid, marker.c, side.out, side.sign * side.outLength);
        // Points from the spot back to the marker, with the height removed before normalising so
        // that the test lines below run level.
        float into[3] = {-side.sign * side.out[0], 0, -side.sign * side.out[2]};
        CoverMath::Normalise(into);
        for (int j = 0; j < n; ++j) {
            float p[3];
            CoverMath::AddScaled(p, mid, side.run, (float(j) - float(n - 1) * 0.5f) * 90.0f);
            if (!DropToGround(p))
                continue;
            if (!navigation || !navigation->PositionInside(p))
                continue;
            // The ground has to lie near the marker's bottom or lower. With sy = 100 and the
            // centre 100 above the floor, 100 > 90 passes; a drop that lands on a ledge 20 high
            // leaves 80 and is refused.
            if (!(marker.c[1] - p[1] > 0.9f * sy))
                continue;
            // The box begins 15 above the ground, so the floor itself does not count as an
            // obstacle. It reaches up to 145 for a low cover and 195 for a high one.
            const float standCentre[3] = {p[0], p[1] + 15.0f + standHalf, p[2]};
            const float standHalfSize[3] = {45.0f, standHalf, 45.0f};
            if (FinderBoxTouches(standCentre, marker.m, standHalfSize))
                continue;
            // Something has to stand in the way at the lower height, and the higher line has to
            // pass over it: 45 and 85 for a low cover, 80 and 145 otherwise. A wall 60 high passes
            // as low cover; one 100 high blocks both lines and fails.
            if (check) {
                const float blocked[3] = {p[0], p[1] + blockedAt, p[2]};
                const float free[3] = {p[0], p[1] + freeAt, p[2]};
                float reach[3];
                CoverMath::AddScaled(reach, kCoverZero, into, 100.0f);
                if (!CoverLineHit(blocked, reach, 0x12, nullptr))
                    continue;
                CoverMath::AddScaled(reach, kCoverZero, into, 200.0f);
                if (CoverLineHit(free, reach, 0x12, nullptr))
                    continue;
            }
            STempCover cover = {};
            CoverMath::Copy(cover.m_vPos, p);
            cover.m_eKind = kind;
            // The two sides lie 60 degrees to either hand of the direction towards the cover, 120
            // degrees apart.
            TurnAboutUp(into, -60.0f, cover.m_vSideA);
            TurnAboutUp(into, 60.0f, cover.m_vSideB);
            // A refused record means the finder is full, so the remaining spots and sides are
            // given up as well.
            if (!Add(cover))
                return;
        }
    }
}

void ZTK3CoverFinder::CreateCylindricalCover(ZBaseGeom* record)
{
    SCoverMarker marker;
    MarkerFrame(record, marker);
    float a1[3], a2[3];
    MarkerAxis(marker, marker.Z(), marker.s[2], a1);
    MarkerAxis(marker, marker.X(), marker.s[0], a2);
    float back[3], h1[3], h2[3], h3[3], h4[3];
    CoverMath::AddScaled(back, kCoverZero, a1, -1.0f);
    // Both lines start at the marker's centre and run outward, so there has to be a surface on
    // each side. Halfway between the hits is the column's middle on this axis: hits at -20 and 40
    // give 10.
    if (!CoverLineHit(marker.c, a1, 2, h1) || !CoverLineHit(marker.c, back, 2, h2))
        return;
    float c1[3], c2[3];
    for (int i = 0; i < 3; ++i)
        c1[i] = (h1[i] + h2[i]) * 0.5f;
    CoverMath::AddScaled(back, kCoverZero, a2, -1.0f);
    // The second pair starts from c1, already centred on the first axis, so on a round column it
    // measures the full width. The first pair may have cut the column off centre and come out
    // shorter, which is why the radius is half of the longer distance.
    if (!CoverLineHit(c1, a2, 2, h3) || !CoverLineHit(c1, back, 2, h4))
        return;
    for (int i = 0; i < 3; ++i)
        c2[i] = (h3[i] + h4[i]) * 0.5f;
    const float r = std::fmax(CoverMath::Distance(h1, h2), CoverMath::Distance(h3, h4)) * 0.5f;
    float toH3[3], ground[3];
    CoverMath::Sub(toH3, h3, c2);
    CoverMath::Normalise(toH3);
    // The ground is sought 30 outside the column's surface, since a drop from the middle would go
    // through the column itself.
    CoverMath::AddScaled(ground, c2, toH3, r + 30.0f);
    if (!DropToGround(ground))
        return;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return;
    // Static, so the buffer stays off the stack and is shared by all calls. Each call has to
    // finish with the strips in it before another begins.
    static char s_aRingBuffer[kColumnRingBuffer];
    ZCollisionBox* box = collision->LockCollisionBox(s_aRingBuffer, sizeof(s_aRingBuffer));
    if (!box) {
        SDL_Log("cover finder: collision box in use, column %s is left out", record->DisplayName());
        return;
    }
    // Centred 115 above the ground with a half height of 100, both boxes span 15 to 215 and leave
    // a level floor out of the count.
    const float centre[3] = {c2[0], ground[1] + 115.0f, c2[2]};
    const float inner[3] = {r + 5.0f, 100.0f, r + 5.0f}, outer[3] = {r + 70.0f, 100.0f, r + 70.0f};
    box->SetBox(marker.m, centre, inner);
    bool whole = RingStripsWhole(*box);
    const int near = box->GetStripCount();
    box->SetBox(marker.m, centre, outer);
    // The gather stands on the left of && so that it runs even when the first one was cut short;
    // the far count below is read from it.
    whole = RingStripsWhole(*box) && whole;
    const int far = box->GetStripCount();
    // Both counts are already in local variables here, and every return below comes after the
    // unlock, so the box is not left locked when a column is refused.
    collision->UnlockCollisionBox(box);
    // Counts of strips cut short by the buffer tell nothing about the ring.
    if (!whole) {
        SDL_Log("cover finder: more collision around column %s than its ring test holds; it is left out",
                record->DisplayName());
        return;
    }
    // Widening the box from r + 5 to r + 70 must add no strip. Equal counts mean that the ring
    // around the column holds nothing but what already touched the inner box.
    if (near != far)
        return;
    STempCover cover = {};
    CoverMath::Copy(cover.m_vPos, c2);
    cover.m_eKind = STempCover::eCylinder;
    cover.m_fRadius = r;
    Add(cover);
}

void ZTK3CoverFinder::CreateCornerCover(ZBaseGeom* record)
{
    SCoverMarker marker;
    MarkerFrame(record, marker);
    float a1[3], a2[3];
    MarkerAxis(marker, marker.Z(), marker.s[2], a1);
    MarkerAxis(marker, marker.X(), marker.s[0], a2);
    struct SFace {
        bool hit;
        float f[3];
        float n[3];
    } faces[4] = {};
    // Entries 0 and 1 are the two ends of the first axis, 2 and 3 those of the second. The pairing
    // loop below relies on this order.
    const float* axes[4] = {a1, a1, a2, a2};
    const float signs[4] = {1, -1, 1, -1};
    int hits = 0;
    for (int i = 0; i < 4; ++i) {
        float v[3], start[3], back[3];
        CoverMath::AddScaled(v, kCoverZero, axes[i], signs[i]);
        CoverMath::AddScaled(start, marker.c, v, 1.0f);
        CoverMath::AddScaled(back, kCoverZero, v, -1.0f);
        float normal[3];
        // Each line runs from the marker's edge in to its centre, so it meets the outer face of
        // whatever stands inside. A face whose normal has no horizontal part is no wall and is not
        // counted.
        if (!CoverLineHit(start, back, 0xff, faces[i].f, normal))
            continue;
        CoverMath::Copy(faces[i].n, normal);
        if (CoverMath::Horizontal(faces[i].n) == 0.0f)
            continue;
        faces[i].hit = true;
        ++hits;
    }
    // Two hits on the same axis get past this test but yield nothing, since the loops below pair
    // one face from each axis.
    if (hits < 2)
        return;
    for (int i = 0; i < 2; ++i) {
        for (int j = 2; j < 4; ++j) {
            if (!faces[i].hit || !faces[j].hit)
                continue;
            float between[3];
            CoverMath::Sub(between, faces[j].f, faces[i].f);
            // Positive when the second hit lies in front of the first face, where the two do not
            // form an outward corner. With normal (1, 0, 0) and the first hit at x = 10, a second
            // hit at x = 25 gives 15 and is skipped; at x = 0 it gives -10 and stays.
            if (CoverMath::Dot(between, faces[i].n) > 0)
                continue;
            float k[3], off[3];
            CoverMath::Sub(off, faces[j].f, marker.c);
            // Adds the two face offsets to find where the faces meet, then steps 5 out from each.
            // Around a centre at the origin, hits at (20, 0, 0) and (0, 0, 30) give the corner
            // (25, 0, 35).
            for (int e = 0; e < 3; ++e)
                k[e] = faces[i].f[e] + off[e] + 5.0f * faces[i].n[e] + 5.0f * faces[j].n[e];
            if (!DropToGround(k))
                continue;
            const int type = CheckCornerCover(k, faces[i].n, faces[j].n, true);
            if (type == 3)
                continue;
            STempCover cover = {};
            CoverMath::Copy(cover.m_vPos, k);
            cover.m_eKind = STempCover::eCorner;
            CoverMath::Copy(cover.m_vSideA, faces[i].n);
            CoverMath::Copy(cover.m_vSideB, faces[j].n);
            cover.m_iCornerType = type;
            if (!Add(cover))
                return;
        }
    }
}

void ZTK3CoverFinder::CreateCornerCoverFromMaster(ZBaseGeom* record, bool check)
{
    float m[9], p[3];
    record->GetRootTM(m, p);
    const float* y = m + 3;
    const float* x = m + 6;
    float a[3], b[3], da[3], db[3];
    for (int i = 0; i < 3; ++i) {
        // Each probe starts 50 along one marker axis and 5 behind the other, then runs 50 along
        // that other axis. It therefore finds a wall face from 5 behind to 45 beyond the marker's
        // origin.
        a[i] = p[i] + 50.0f * y[i] - 5.0f * x[i];
        b[i] = p[i] + 50.0f * x[i] - 5.0f * y[i];
        da[i] = 50.0f * x[i];
        db[i] = 50.0f * y[i];
    }
    a[1] += 50.0f;
    b[1] += 50.0f;
    float na[3], nb[3];
    if (check) {
        float hitA[3], hitB[3];
        if (!CoverLineHit(a, da, 2, hitA, na) || !CoverLineHit(b, db, 2, hitB, nb))
            return;
        CoverMath::Copy(a, hitA);
        CoverMath::Copy(b, hitB);
    } else {
        // Without the check no line is shot: the probe directions serve as the normals, and a and
        // b stay at the probes' starting points.
        CoverMath::Copy(na, da);
        CoverMath::Copy(nb, db);
    }
    if (CoverMath::Horizontal(na) == 0.0f || CoverMath::Horizontal(nb) == 0.0f)
        return;
    float ab[3], k[3];
    CoverMath::Sub(ab, a, b);
    // Slides b along na until it is level with a, then 10 further, and 10 out along nb. With na =
    // (1, 0, 0), nb = (0, 0, 1), a = (0, 0, -50) and b = (-50, 0, 0), the dot product is 50 and k
    // becomes (10, 0, 10).
    CoverMath::AddScaled(k, b, na, CoverMath::Dot(ab, na) + 10.0f);
    CoverMath::AddScaled(k, k, nb, 10.0f);
    // The drop has to come first, because the height compared is the one it writes into k. Ground
    // more than 10 above the marker's origin is refused.
    if (!DropToGround(k) || k[1] - p[1] > 10.0f)
        return;
    const int type = CheckCornerCover(k, na, nb, check);
    if (type == 3)
        return;
    STempCover cover = {};
    CoverMath::Copy(cover.m_vPos, k);
    cover.m_eKind = STempCover::eCorner;
    CoverMath::Copy(cover.m_vSideA, na);
    CoverMath::Copy(cover.m_vSideB, nb);
    cover.m_iCornerType = type;
    Add(cover);
}

int ZTK3CoverFinder::CheckCornerCover(const float* k, const float* nA, const float* nB, bool check)
{
    // The result is 3 for no usable corner, 0 when both sides are open, 1 when there is a low
    // obstacle on the B side and 2 when there is one on the A side. Callers drop the corner on 3
    // and store the other values.
    float alongA[9], alongB[9];
    FinderFacing(nA, alongA);
    FinderFacing(nB, alongB);
    const float tall[3] = {35.0f, 80.0f, 35.0f}, upper[3] = {35.0f, 40.0f, 35.0f};
    if (check) {
        const float wall[3] = {35.0f, 20.0f, 35.0f};
        float c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = k[i] - 35.0f * nA[i] - 35.0f * nB[i];
        // Two boxes behind the corner, spanning 90 to 130 and 130 to 170 above the ground, must
        // both touch something. A wall 120 high fills the first but fails the second.
        c[1] = k[1] + 110.0f;
        if (!FinderBoxTouches(c, alongA, wall))
            return 3;
        c[1] += 40.0f;
        if (!FinderBoxTouches(c, alongA, wall))
            return 3;
    }
    float at[3];
    // Steps out past face A and back behind face B, to the spot beside the corner. The tall box
    // there spans 10 to 170 above the ground and the upper one 90 to 170; the B side below mirrors
    // this.
    for (int i = 0; i < 3; ++i)
        at[i] = k[i] + 35.0f * nA[i] - 35.0f * nB[i];
    at[1] = k[1] + 90.0f;
    const bool cA = FinderBoxTouches(at, alongA, tall);
    at[1] = k[1] + 130.0f;
    const bool uA = cA && FinderBoxTouches(at, alongA, upper);
    for (int i = 0; i < 3; ++i)
        at[i] = k[i] + 35.0f * nB[i] - 35.0f * nA[i];
    at[1] = k[1] + 90.0f;
    const bool cB = FinderBoxTouches(at, alongB, tall);
    at[1] = k[1] + 130.0f;
    const bool uB = cB && FinderBoxTouches(at, alongB, upper);
    if (cA && cB)
        return 3;
    if (!cA && !cB)
        return 0;
    // One blocked side is accepted if the obstacle stays low. A crate 60 high touches the tall box
    // but not the upper one, which starts at 90, so the corner is kept; a full height wall gives
    // 3.
    if (cB)
        return uB ? 3 : 1;
    return uA ? 3 : 2;
}
