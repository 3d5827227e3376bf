/*
 * Keeps a camera's clip planes and takes a per-view snapshot of the camera, which then carries
 * points and matrices between world space, camera space and the picture. Planes are normalised as
 * they enter the set, then reversed when the snapshot copies the active ones. Assigning a camera
 * fills the snapshot, and the transforms and projections work from those copies, so later changes
 * to the camera show only after another assignment. Matrices hold their rows in the order z, y, x,
 * which the row helpers hide.
 */
#include "engine/scene/cameraspace.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"

namespace {

// Logical rows of an orientation matrix stored in reverse order.
const float* XRow(const float* m) { return m + 6; }
const float* YRow(const float* m) { return m + 3; }
const float* ZRow(const float* m) { return m; }

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Smallest depth a point is projected at.
constexpr float kMinDepth = 0.001f;

} // namespace

// All four values are divided, so the plane itself stays the same: {0, 0, 2, 6} becomes {0, 0, 1,
// 3}. With a zero normal the distance term is copied unchanged too.
void ClipPlaneNormalize(float* out, const float* plane)
{
    const float length = std::sqrt(Dot(plane, plane));
    if (length == 0.0f) {
        std::memcpy(out, plane, 4 * sizeof(float));
        return;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = plane[i] / length;
}

void CCLIPPLANES::Init()
{
    m_nCount = 0;
    m_nActive = 0;
    std::memset(m_anActive, 0, sizeof(m_anActive));
    std::memset(m_aPlanes, 0, sizeof(m_aPlanes));
}

bool CCLIPPLANES::Add(const float* plane, unsigned index)
{
    // The index serves only as a check that planes arrive in order, and a wrong one traps before
    // the test for a full set.
    if (index != m_nCount)
        ZFatalTrap("CCLIPPLANES::Add: plane %u added at index %u", m_nCount, index);
    if (m_nCount >= kMaxPlanes) {
        SDL_Log("scene: clip plane set full (%d planes), plane refused", kMaxPlanes);
        return false;
    }
    ClipPlaneNormalize(m_aPlanes[index], plane);
    m_anActive[m_nActive++] = index;
    ++m_nCount;
    return true;
}

// out needs room for kMaxPlanes rows. An active entry with an index out of range is skipped
// without leaving a gap, so the result can be smaller than m_nActive.
unsigned CCLIPPLANES::GetClipPlanes(float (*out)[4]) const
{
    unsigned n = 0;
    for (unsigned i = 0; i < m_nActive && i < kMaxPlanes; ++i) {
        const unsigned index = m_anActive[i];
        if (index >= kMaxPlanes)
            continue;
        std::memcpy(out[n++], m_aPlanes[index], 4 * sizeof(float));
    }
    return n;
}

void ZCameraSpace::SetClipPlanes(const CCLIPPLANES& planes)
{
    float active[kMaxPlanes][4];
    const unsigned n = planes.GetClipPlanes(active);
    for (unsigned i = 0; i < n; ++i) {
        // Negating all four values turns the plane to face the other way in the same place: {0, 0,
        // 1, -5} becomes {0, 0, -1, 5}.
        float reversed[4] = {-active[i][0], -active[i][1], -active[i][2], -active[i][3]};
        ClipPlaneNormalize(m_aClipPlanes[i], reversed);
    }
    m_nClipPlanes = n;
}

ZCameraSpace& ZCameraSpace::operator=(const ZCAMERA& camera)
{
    camera.GetRootTM(m_Mat, m_Pos);
    std::memcpy(m_Pos2, m_Pos, sizeof(m_Pos));
    m_fFov = camera.m_fFOV;
    m_fFpFov = camera.m_fFOVFirstPerson;
    m_fProjFactor = camera.m_fProjDist;
    m_fNear = camera.m_fNear;
    m_fFar = camera.m_fFar;
    m_fXScale = camera.m_afProjScale[0];
    m_fYScale = camera.m_afProjScale[1];
    SetClipPlanes(camera.m_ClipPlanes);
    const uint32_t flags = camera.m_lFlags;
    if (flags & ZCAMERA::kWholePicture) {
        const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        std::memcpy(m_aViewport, whole, sizeof(whole));
        m_fViewAspect = 1.0f;
    } else {
        camera.GetViewport(m_aViewport);
        m_fViewAspect = camera.GetViewAspect();
    }
    m_lBackColor = camera.m_lBackColor;
    // Both branches use m_fFar, which must be copied first. Disabled fog begins at the far
    // distance, so nothing nearer is fogged. Otherwise the camera holds fractions: with far 1000,
    // a start of 0.25 gives 250, and an end of 0 falls back to 1000.
    if (flags & ZCAMERA::kFogDisabled) {
        m_fFogStart = m_fFar;
        m_fFogEnd = 2.0f * m_fFar;
    } else {
        m_fFogStart = m_fFar * camera.m_fFogStart;
        m_fFogEnd = m_fFar * camera.m_fFogEnd;
        if (m_fFogEnd == 0.0f)
            m_fFogEnd = m_fFar;
    }
    m_bFlag1 = (flags & ZCAMERA::kFlag1) ? 1 : 0;
    m_bMain = (flags & ZCAMERA::kMainCamera) ? 1 : 0;
    m_bGatesEnabled = (flags & ZCAMERA::kDisableGates) ? 0 : 1;
    m_bNoFlag200000 = (flags & ZCAMERA::kFlag200000) ? 0 : 1;
    m_CameraRoot = camera.m_rCameraRoot;
    return *this;
}

// Tests the handedness of the axes. For the default matrix, x cross z is (0, -1, 0), and its dot
// with y is -1: no mirror. With x negated the result is 1.
bool ZCameraSpace::IsMirror() const
{
    float cross[3];
    vcross(cross, XRow(m_Mat), ZRow(m_Mat));
    return Dot(cross, YRow(m_Mat)) > 0.0f;
}

// Matrix and planes must flip together, or clipping would no longer match the mirrored view. A
// second call restores both.
void ZCameraSpace::FlipXForMatrixAndPlanes()
{
    for (unsigned i = 0; i < m_nClipPlanes && i < kMaxPlanes; ++i)
        m_aClipPlanes[i][0] = -m_aClipPlanes[i][0];
    for (int i = 6; i < 9; ++i)
        m_Mat[i] = -m_Mat[i];
}

void ZCameraSpace::TransformInversMatPos(float* matrix, float* position) const
{
    // Rows of the camera-space matrix are each world row dotted with the camera's axes.
    for (int row = 0; row < 9; row += 3) {
        // The row is copied because its three values are overwritten one by one while all are
        // still needed.
        const float r[3] = {matrix[row], matrix[row + 1], matrix[row + 2]};
        matrix[row] = Dot(r, XRow(m_Mat));
        matrix[row + 1] = Dot(r, YRow(m_Mat));
        matrix[row + 2] = Dot(r, ZRow(m_Mat));
    }
    // The camera position comes off before the rotation. With default axes and the camera at (0,
    // 0, 10), the point (1, 2, 15) becomes (1, 2, 5).
    const float d[3] = {position[0] - m_Pos[0], position[1] - m_Pos[1], position[2] - m_Pos[2]};
    position[0] = Dot(d, XRow(m_Mat));
    position[1] = Dot(d, YRow(m_Mat));
    position[2] = Dot(d, ZRow(m_Mat));
}

void ZCameraSpace::GetLocalMatPos(float* matrix, float* position) const
{
    const float d[3] = {position[0] - m_Pos[0], position[1] - m_Pos[1], position[2] - m_Pos[2]};
    vmtmul(position, d, m_Mat);
    mmtmul(matrix, m_Mat);
}

void ZCameraSpace::Proj2D(float* out, const float* point) const
{
    // Points at or behind the camera are projected as if at kMinDepth, which avoids a division by
    // zero and a flip of sign. With factor and y scale 1, (2, 1, 4) gives (0.5, -0.25).
    const float z = point[2] < kMinDepth ? kMinDepth : point[2];
    const float a = m_fProjFactor / z;
    out[0] = point[0] * a;
    out[1] = -(point[1] * a) * m_fYScale;
}

void ZCameraSpace::Proj3D(float* out, const float* point) const
{
    // A depth, projection factor or y scale of zero has no way back: the point stays at the
    // centre instead of dividing by zero.
    const float a = out[2] != 0.0f ? m_fProjFactor / out[2] : 0.0f;
    if (a == 0.0f || m_fYScale == 0.0f) {
        out[0] = 0.0f;
        out[1] = 0.0f;
        return;
    }
    // Continuing the Proj2D example at depth 4 and aspect 1, (0.5, -0.25) leads back to x 2 and y
    // 1. out[2] is left as the caller set it.
    out[0] = point[0] / a;
    out[1] = -(m_fViewAspect * point[1]) / (a * m_fYScale);
}

void ZCameraSpace::GetViewport(float* out) const { std::memcpy(out, m_aViewport, sizeof(m_aViewport)); }
