// The mirror's reflected camera and the window through which the mirror is seen.
#include "engine/render/drawidlist.h"

#include "engine/foundation/zmathvector.h"
#include "engine/render/drawentries.h"
#include "engine/render/oldview.h"
#include "engine/render/renderexit.h"
#include "engine/render/viewentries.h"
#include "engine/scene/cameraspace.h"

#include <cmath>
#include <cstring>

namespace {

float MirrorDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Reflects a direction in the plane of unit normal n.
void ReflectDirection(float* out, const float* v, const float* n)
{
    const float k = 2.0f * MirrorDot(v, n);
    for (int i = 0; i < 3; ++i)
        out[i] = v[i] - k * n[i];
}

constexpr float kParallelLimit = 0.00012207031f;   // 1/8192

// Where the segment a-b crosses the plane; false when the edge is closer to parallel with it
// than 1/8192.
bool CrossPlane(float* out, const float* a, const float* b, const float* plane)
{
    float edge[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float along = MirrorDot(edge, plane);
    if (std::fabs(along) < kParallelLimit)
        return false;
    const float t = -(MirrorDot(a, plane) + plane[3]) / along;
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + t * edge[i];
    return true;
}

float* ClipFrom(float* out, const float (*planes)[4], int planeCount, const float* tri)
{
    if (planeCount == 0) {
        std::memcpy(out, tri, 9 * sizeof(float));
        return out + 9;
    }
    const float* plane = planes[0];
    bool inside[3];
    int count = 0;
    for (int v = 0; v < 3; ++v) {
        inside[v] = MirrorDot(tri + 3 * v, plane) + plane[3] <= 0.0f;
        count += inside[v];
    }
    if (count == 0)
        return out;
    if (count == 3)
        return ClipFrom(out, planes + 1, planeCount - 1, tri);
    // Rotate so that vertex 0 is the odd one out.
    int odd = 0;
    for (int v = 0; v < 3; ++v) {
        if ((count == 1) == inside[v])
            odd = v;
    }
    const float* a = tri + 3 * odd;
    const float* b = tri + 3 * ((odd + 1) % 3);
    const float* c = tri + 3 * ((odd + 2) % 3);
    float ab[3], ac[3];
    if (!CrossPlane(ab, a, b, plane) || !CrossPlane(ac, a, c, plane))
        return out;
    if (count == 1) {
        float piece[9];
        std::memcpy(piece, a, 12);
        std::memcpy(piece + 3, ab, 12);
        std::memcpy(piece + 6, ac, 12);
        return ClipFrom(out, planes + 1, planeCount - 1, piece);
    }
    float first[9], second[9];
    std::memcpy(first, ab, 12);
    std::memcpy(first + 3, b, 12);
    std::memcpy(first + 6, c, 12);
    std::memcpy(second, ab, 12);
    std::memcpy(second + 3, c, 12);
    std::memcpy(second + 6, ac, 12);
    out = ClipFrom(out, planes + 1, planeCount - 1, first);
    return ClipFrom(out, planes + 1, planeCount - 1, second);
}

// Crossing direction of two planes through the eye, scaled to depth 1.
bool CrossAtUnitDepth(float* out, const float* a, const float* b)
{
    vcross(out, a, b);
    if (out[2] == 0.0f)
        return false;
    vscalar(out, 1.0f / out[2]);
    return true;
}

float TriangleArea(const float* a, const float* b, const float* c)
{
    float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3];
    vcross(n, e1, e2);
    return vlen(n) * 0.5f;
}

}  // namespace

float* ClipAndGetTriangles(float* out, const float (*planes)[4], int planeCount, const float* triangle)
{
    return ClipFrom(out, planes, planeCount, triangle);
}

float CalcPlanesAreal(const float (*planes)[4])
{
    float p[4][3];
    for (int k = 0; k < 4; ++k) {
        if (!CrossAtUnitDepth(p[k], planes[k], planes[(k + 1) & 3])) {
            if (k == 0)
                return 0.0f;
            std::memset(p[k], 0, sizeof(p[k]));
        }
    }
    return TriangleArea(p[0], p[1], p[2]) + TriangleArea(p[0], p[2], p[3]);
}

void ZOldDrawIdListMirror::UpdateCamera(const ZCameraSpace& cameraSpace, ZCameraViewEntry* camera)
{
    float rot[9], centre[3], half[3];
    GetMirrorBound(rot, centre, half);
    // Rows of the bound: x at 6-8, y at 3-5, z at 0-2; the thinnest axis is the normal.
    const float* rows[3] = {rot + 6, rot + 3, rot + 0};
    int normalAxis = 0;
    for (int a = 1; a < 3; ++a) {
        if (half[a] < half[normalAxis])
            normalAxis = a;
    }
    const int axisU = (normalAxis + 1) % 3, axisV = (normalAxis + 2) % 3;
    float u[3], v[3], n[3];
    std::memcpy(u, rows[axisU], sizeof(u));
    std::memcpy(v, rows[axisV], sizeof(v));
    vcross(n, u, v);
    vnorm(n);
    const float width = half[axisU], height = half[axisV];

    const float* eye = camera ? camera->m_Pos : cameraSpace.m_Pos;
    const float* eyeMat = camera ? camera->m_Mat : cameraSpace.m_Mat;
    const float toEye[3] = {eye[0] - centre[0], eye[1] - centre[1], eye[2] - centre[2]};
    if (MirrorDot(toEye, n) <= 0.0f) {
        if (OneSided()) {
            SwitchOff();
            return;
        }
        vneg(n);
        vneg(u);
    }
    float point[3];
    for (int i = 0; i < 3; ++i)
        point[i] = centre[i] - 0.01f * n[i];
    m_Plane[0] = n[0];
    m_Plane[1] = n[1];
    m_Plane[2] = n[2];
    m_Plane[3] = -MirrorDot(n, point);
    if (camera)
        std::memcpy(camera->m_MirrorPoint, point, sizeof point);

    // The reflected camera: the normal component of its position and axes negated.
    const float eyeOff[3] = {eye[0] - point[0], eye[1] - point[1], eye[2] - point[2]};
    ReflectDirection(m_ReflPos, eyeOff, n);
    for (int i = 0; i < 3; ++i)
        m_ReflPos[i] += point[i];
    for (int r = 0; r < 3; ++r)
        ReflectDirection(m_ReflMat + 3 * r, eyeMat + 3 * r, n);

    // The mirror rectangle in the reflected camera's space.
    float corners[4][3];
    const float signs[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        float world[3];
        for (int i = 0; i < 3; ++i)
            world[i] = point[i] + signs[k][0] * width * u[i] + signs[k][1] * height * v[i] - m_ReflPos[i];
        vmtmul(corners[k], world, m_ReflMat);
    }
    const float tris[2][9] = {
        {corners[0][0], corners[0][1], corners[0][2], corners[1][0], corners[1][1], corners[1][2], corners[2][0],
         corners[2][1], corners[2][2]},
        {corners[0][0], corners[0][1], corners[0][2], corners[2][0], corners[2][1], corners[2][2], corners[3][0],
         corners[3][1], corners[3][2]},
    };
    // Each triangle splits into at most 2^planes pieces; the camera has at most 12 planes but
    // every cut of a convex piece leaves at most one more vertex, so 64 pieces are plenty for
    // the six view planes a camera space holds.
    float s_aClipped[2 * 64 * 9];
    const int planeCount = cameraSpace.m_nClipPlanes < 6 ? int(cameraSpace.m_nClipPlanes) : 6;
    float* end = s_aClipped;
    for (const auto& tri : tris)
        end = ClipAndGetTriangles(end, cameraSpace.m_aClipPlanes, planeCount, tri);
    const int vertices = int(end - s_aClipped) / 3;
    if (vertices == 0) {
        SwitchOff();
        return;
    }
    m_bVisible = 1;

    // Tight planes about the vertical and horizontal axes through the surviving vertices, in
    // the window order left, bottom, right, top (outside where n·p > 0).
    float tight[4][4] = {};
    bool found[4] = {};
    const float down[3] = {0, -1, 0}, left[3] = {-1, 0, 0};
    for (int i = 0; i < vertices; ++i) {
        const float* p = s_aClipped + 3 * i;
        float a[3], b[3];
        CreatePlane(a, p, down);
        CreatePlane(b, p, left);
        const float* cand[4] = {a, a, b, b};
        const float sign[4] = {1, -1, 1, -1};
        for (int c = 0; c < 4; ++c) {
            float plane[3] = {cand[c][0] * sign[c], cand[c][1] * sign[c], cand[c][2] * sign[c]};
            const bool vertical = c < 2;
            const float side = vertical ? plane[0] : plane[1];
            if (side == 0.0f)
                continue;
            const int slot = vertical ? (side > 0 ? 2 : 0) : (side > 0 ? 3 : 1);
            if (!found[slot] || plane[2] < tight[slot][2]) {
                std::memcpy(tight[slot], plane, sizeof(plane));
                found[slot] = true;
            }
        }
    }
    // The planes through the eye and the whole rectangle's edges, turned outwards.
    float edges[4][4] = {};
    float mid[3] = {0, 0, 0};
    for (const auto& c : corners)
        vaddscalar(mid, c, 0.25f);
    for (int k = 0; k < 4; ++k) {
        CreatePlane(edges[k], corners[k], corners[(k + 1) & 3]);
        if (MirrorDot(edges[k], mid) > 0.0f)
            vneg(edges[k]);
    }
    const bool tightComplete = found[0] && found[1] && found[2] && found[3];
    const bool useTight = tightComplete && CalcPlanesAreal(tight) < CalcPlanesAreal(edges);
    std::memcpy(m_ClipPlanes, useTight ? tight : edges, sizeof(m_ClipPlanes));
    for (auto& plane : m_ClipPlanes)
        plane[3] = 0.0f;
}

bool ZOldDrawIdListMirror::UpdateCameraSpace(ZCameraSpace& cameraSpace)
{
    std::memcpy(cameraSpace.m_Mat, m_ReflMat, sizeof(m_ReflMat));
    std::memcpy(cameraSpace.m_Pos, m_ReflPos, sizeof(m_ReflPos));
    for (int k = 0; k < 4; ++k)
        std::memcpy(cameraSpace.m_aClipPlanes[k], m_ClipPlanes[k], sizeof(m_ClipPlanes[k]));
    // The mirror plane in the reflected camera's frame, as the last plane.
    float n[3];
    vmtmul(n, m_Plane, m_ReflMat);
    float* user = cameraSpace.m_aClipPlanes[4];
    user[0] = n[0];
    user[1] = n[1];
    user[2] = n[2];
    user[3] = MirrorDot(m_Plane, m_ReflPos) + m_Plane[3];
    cameraSpace.m_nClipPlanes = 5;
    if (!m_bVisible)
        return false;
    // Seen through only when the mirror geom draws one of its prims at its current level.
    const ZGeomViewEntry* entry = GetGeomViewEntry();
    if (!entry)
        return true;
    const ZGeomDrawEntry* draw = entry->m_pDrawEntry;
    for (uint32_t i = 0; draw && draw->m_pSubPrims && i < draw->m_nSubPrims; ++i) {
        if (ZOldViewBase::PrimAtLevel(draw->m_pSubPrims[i].m_pPrim, entry->m_nLod))
            return true;
    }
    return false;
}
