/*
 * Keeps a list of the collision triangles that touch an oriented box, so that small moves of the
 * box need no new query. SetBox stores the box enlarged by the margin, and GetFaces then asks the
 * collision system for strips and passes each triangle to AddFace, which tests it and stores it
 * with its derived data. Update repeats the query for the same box. GetFaces does not empty the
 * list itself, so its callers clear it first.
 */
#include "engine/foundation/boxfaces.h"

#include "engine/animphys/collisionbase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/triaabboverlap.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"

#include <cstring>

namespace {

void Sub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

bool Equal(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// A triangle's cross product this short has no direction worth normalising.
constexpr float kDegenerateLength2 = 1e-24f;

}  // namespace

ZFastBoxColi::ZFastBoxColi(float margin, int stripMask)
    : m_pFaces(new REFTAB(64, 30)), m_fMargin(margin), m_lStripMask(static_cast<uint32_t>(stripMask))
{
    mreset(m_mMatrix);
}

ZFastBoxColi::~ZFastBoxColi()
{
    delete m_pFaces;
}

// The pointer leads into the face table, so it must not be kept across a SetBox or Update that
// refills the list.
SFastBoxColiTri* ZFastBoxColi::GetFace(int i) const
{
    REF* entry = m_pFaces->GetRefPtrNr(i);
    return entry ? reinterpret_cast<SFastBoxColiTri*>(entry) : nullptr;
}

void ZFastBoxColi::SetBox(const float (&centre)[3], const float (&matrix)[9], const float (&halfSize)[3], bool force)
{
    m_bActive = 1;
    if (!force) {
        float r[9];
        // The new box is expressed in the axes of the stored one, so that containment becomes
        // three interval tests.
        mmtmul(r, matrix, m_mMatrix);
        float h[3] = {halfSize[0], halfSize[1], halfSize[2]};
        TransformBox(r, h);
        float delta[3];
        Sub(delta, centre, m_vCenter);
        float d[3];
        vmtmul(d, delta, m_mMatrix);
        bool inside = true;
        // With margin 2 and half size 5, the stored half size is 7: at unchanged orientation, a
        // shift of 2 along an axis still fits (2 + 5 = 7), and 2.5 forces a new query. The negated
        // test also makes a NaN count as outside.
        for (int i = 0; i < 3; ++i)
            if (!(d[i] - h[i] >= -m_vHalfSize[i] && d[i] + h[i] <= m_vHalfSize[i]))
                inside = false;
        if (inside)
            return;
    }
    std::memcpy(m_vCenter, centre, sizeof(m_vCenter));
    std::memcpy(m_mMatrix, matrix, sizeof(m_mMatrix));
    for (int i = 0; i < 3; ++i)
        m_vHalfSize[i] = halfSize[i] + m_fMargin;
    m_pFaces->Clear();
    GetFaces();
}

void ZFastBoxColi::Update()
{
    if (!m_bActive)
        return;
    m_pFaces->Clear();
    GetFaces();
}

void ZFastBoxColi::GetFaces()
{
    m_iFaceCount = 0;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return;
    alignas(16) char buffer[kStripBufferSize];
    unsigned count = 0;
    collision->GetStripsInsideBox(&count, buffer, sizeof(buffer), m_mMatrix, m_vCenter, m_vHalfSize, m_lStripMask,
                                  true, true, GLOBALTREE_DEFAULT);
    // The records are read only as far as the buffer goes.
    size_t at = 0;
    for (unsigned s = 0; s < count; ++s) {
        if (at + sizeof(ZRawStrip) > sizeof(buffer))
            break;
        ZRawStrip strip;
        std::memcpy(&strip, buffer + at, sizeof(strip));
        uint64_t vertices = strip.Vertices();
        if (at + sizeof(ZRawStrip) + vertices * 12 > sizeof(buffer))
            break;
        const char* data = buffer + at + sizeof(ZRawStrip);
        // Advanced before the moving-object test, so that a skipped strip still leads to the next
        // record.
        at += sizeof(ZRawStrip) + static_cast<size_t>(vertices) * 12;

        const ZBaseGeom* record = strip.m_pRecord;
        if (m_bSkipMoving && record && record->m_pGeom && record->m_pGeom->IsMovingObject())
            continue;
        // Strip vertices are relative to the box, so they are rotated by its matrix and moved by
        // its centre into world space.
        auto vertex = [&](uint64_t i, float* out) {
            float local[3];
            std::memcpy(local, data + i * 12, 12);
            vmmul(out, local, m_mMatrix);
            out[0] += m_vCenter[0];
            out[1] += m_vCenter[1];
            out[2] += m_vCenter[2];
        };
        auto triangle = [&](uint64_t a, uint64_t b, uint64_t c) {
            float p0[3];
            float p1[3];
            float p2[3];
            vertex(a, p0);
            vertex(b, p1);
            vertex(c, p2);
            // Triangles with a repeated corner have no area and are left out.
            if (Equal(p0, p1) || Equal(p1, p2) || Equal(p0, p2))
                return;
            AddFace(record, p0, p1, p2);
        };
        if (strip.IsList()) {
            for (uint64_t i = 0; i < strip.Number(); ++i)
                triangle(3 * i, 3 * i + 1, 3 * i + 2);
        } else {
            for (uint64_t i = 0; i + 2 < vertices; ++i) {
                // Odd triangles are reversed because a strip's winding alternates: vertices 0 to 3
                // give (0, 1, 2) and (3, 2, 1), which face the same way.
                if (i % 2 == 0)
                    triangle(i, i + 1, i + 2);
                else
                    triangle(i + 2, i + 1, i);
            }
        }
    }
}

void ZFastBoxColi::AddFace(const ZBaseGeom* record, const float* p0, const float* p1, const float* p2)
{
    float q[3][3];
    const float* p[3] = {p0, p1, p2};
    // The corners go back into the box's axes, where the box is axis-aligned as the overlap test
    // needs.
    for (int i = 0; i < 3; ++i) {
        float d[3];
        Sub(d, p[i], m_vCenter);
        vmtmul(q[i], d, m_mMatrix);
    }
    if (!TriangleAABBOverlap(m_vHalfSize, q[0], q[1], q[2]))
        return;

    SFastBoxColiTri face;
    std::memset(&face, 0, sizeof(face));
    float e1[3];
    float e2[3];
    Sub(e1, p1, p0);
    Sub(e2, p2, p0);
    float n[3];
    vcross(n, e2, e1);
    // Only a degenerate triangle, whose cross product has no direction, gets the up normal.
    if (vlen2(n) < kDegenerateLength2) {
        n[0] = 0.0f;
        n[1] = 1.0f;
        n[2] = 0.0f;
    } else {
        vnorm(n);
    }
    // The ref stays 0 when there is no record or no geometry buffer to look it up in.
    face.m_Ref = 0;
    if (record && g_pEngineData && g_pEngineData->m_pGeomBuffer)
        face.m_Ref = g_pEngineData->m_pGeomBuffer->GeomPtrToRef(record);

    float rows[9] = {e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], n[0], n[1], n[2]};
    // The two edges and the normal must form an invertible matrix, otherwise the face is dropped.
    if (!Invert3x3System(face.m_mInverse, rows))
        return;
    std::memcpy(face.m_vNormal, n, sizeof(n));
    std::memcpy(face.m_vP0, p0, 12);

    if (m_bEdgeData) {
        float a[3];
        float b[3];
        // These vectors lie in the triangle's plane, each perpendicular to one edge and pointing
        // outward. The three sum to zero before normalising, so the third follows from the other
        // two and must be taken first. For edges (1, 0, 0) and (0, 1, 0) they are (0, -1, 0), (-1,
        // 0, 0) and (1, 1, 0).
        vcross(a, n, e1);
        vcross(b, e2, n);
        float c[3] = {-(a[0] + b[0]), -(a[1] + b[1]), -(a[2] + b[2])};
        bool degenerate = false;
        if (vlen2(a) > 1e-9f)
            vnorm(a);
        else
            degenerate = true;
        if (vlen2(b) > 1e-9f)
            vnorm(b);
        else
            degenerate = true;
        // With edge data on, a triangle with a tiny edge is dropped altogether; without it, the
        // same triangle may be kept.
        if (vlen2(c) <= 1e-9f || degenerate)
            return;
        vnorm(c);
        std::memcpy(face.m_vP1, p1, 12);
        std::memcpy(face.m_vP2, p2, 12);
        // This field receives the outward direction of the edge from p1 to p2, not a position.
        std::memcpy(face.m_vCorner, c, 12);
        std::memcpy(face.m_vEdgeA, a, 12);
        std::memcpy(face.m_vEdgeB, b, 12);
    }
    REF* extra = m_pFaces->Add(face.m_Ref);
    if (!extra)
        return;
    // The copy starts one REF before the extra data, at the entry's own ref, so m_Ref must stay
    // the first member and the struct must not outgrow the entry.
    std::memcpy(extra - 1, &face, sizeof(face));
    ++m_iFaceCount;
}
