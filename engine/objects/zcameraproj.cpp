// ZCAMERA: the projection and clip planes, the picture projections, the aspect modes and the
// picking line.
#include "engine/foundation/collide.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Gives the head of the render module list, or null while there is no system interface, so callers
// must test the result.
ZRender* AspectRender()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

// The render-wide test: the first render module has its wide-screen flag set.
bool RenderWide()
{
    ZRender* first = AspectRender();
    return first && first->m_bWideScreen;
}

// The named-wide test: the global named-value store's "WideScreen" reads true.
bool NamedWide()
{
    // A missing store or a missing name reads as not wide; GetVal runs only once the name is known
    // to exist.
    if (!g_pGlobalCom || !g_pGlobalCom->Exists("WideScreen", 0))
        return false;
    bool wide = false;
    g_pGlobalCom->GetVal("WideScreen", &wide);
    return wide;
}

// The out array must not be a or b: out[0] is written before a[0] and b[0] are read for the other
// two components.
void Cross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A plane through the eye from the cross product of two directions.
void EyePlane(float* plane, const float* a, const float* b)
{
    // Swapping a and b flips the normal, so callers order them to make the inside of the view
    // positive. The normal is not scaled to unit length here.
    Cross(plane, a, b);
    plane[3] = 0.0f;
}

}  // namespace

void ZCAMERA::SetCam6ClipPlanes(float fov, float nearDistance, float farDistance, int width, int height,
                                float pixelAspect)
{
    // The global is in degrees and overwrites the member on each rebuild, so a first-person value
    // set on this camera lasts only until then.
    const float firstPerson = g_fFirstPersonFOV * 0.01745329f;
    if (m_fFOVFirstPerson != firstPerson)
        m_fFOVFirstPerson = firstPerson;
    m_lFlags &= ~uint32_t(kChanged);
    m_afScreenSize[0] = float(width);
    m_afScreenSize[1] = float(height);
    // Picture height over width, corrected for pixel shape: 640 x 480 with square pixels gives
    // 0.75. A zero width falls back to 1 instead of dividing.
    const float a = width != 0 ? float(height) * pixelAspect / float(width) : 1.0f;
    // A point is inside a plane when normal · point + d is at least 0: with near 5, a point at z =
    // 10 gives 5. The four side planes start as zeros and are filled below.
    float planes[6][4] = {{0.0f, 0.0f, 1.0f, -nearDistance}, {0.0f, 0.0f, -1.0f, farDistance}};
    if (!(m_lFlags & kOrthographic)) {
        m_afProjScale[0] = 1.0f;
        m_afProjScale[1] = a != 0.0f ? 1.0f / a : 1.0f;
        m_fFOV = fov;
        const float t = std::tan(fov / 2.0f);
        // Puts the side edge of the view at 0.5 in the picture: with a 90 degree field t is 1 and
        // the distance 0.5, so x = z projects to 0.5.
        m_fProjDist = 0.5f / t;
        // The wide flag opens just the left and right planes by 4/3; the projection distance and
        // the vertical planes keep the plain t.
        const float side = RenderWide() ? t * (4.0f / 3.0f) : t;
        const float up[3] = {0.0f, 1.0f, 0.0f};
        const float right[3] = {1.0f, 0.0f, 0.0f};
        const float leftEdge[3] = {-side, 0.0f, 1.0f};
        const float rightEdge[3] = {side, 0.0f, 1.0f};
        EyePlane(planes[3], up, leftEdge);
        EyePlane(planes[2], rightEdge, up);
        // Dividing by the y scale matches the vertical planes to Proj2D: with a = 0.75 and a view
        // aspect of 1, u is 0.75 t, which projects to 0.5.
        const float u = t * m_fViewAspect / m_afProjScale[1];
        const float topEdge[3] = {0.0f, u, 1.0f};
        const float bottomEdge[3] = {0.0f, -u, 1.0f};
        EyePlane(planes[4], right, topEdge);
        EyePlane(planes[5], bottomEdge, right);
    } else {
        m_fFOV = fov;
        // An x scale of exactly 1 counts as not yet set and is derived from the field of view and
        // target length: 90 degrees and 400 give 1/1600, so hx is 800, and hy is 600 when a is
        // 0.75. Any other scale is kept, so later changes of field or target length don't alter
        // it.
        if (m_afProjScale[0] == 1.0f)
            m_afProjScale[0] = 1.0f / (4.0f * std::tan(fov / 2.0f) * m_fTargetLen);
        m_afProjScale[1] = a != 0.0f ? m_afProjScale[0] / a : m_afProjScale[0];
        m_fProjDist = 0.00012207031f;
        const float hx = 0.5f / m_afProjScale[0];
        const float hy = 0.5f / m_afProjScale[1];
        const float p3[4] = {1.0f, 0.0f, 0.0f, hx};
        const float p2[4] = {-1.0f, 0.0f, 0.0f, hx};
        const float p4[4] = {0.0f, -1.0f, 0.0f, hy};
        const float p5[4] = {0.0f, 1.0f, 0.0f, hy};
        std::memcpy(planes[2], p2, sizeof(p2));
        std::memcpy(planes[3], p3, sizeof(p3));
        std::memcpy(planes[4], p4, sizeof(p4));
        std::memcpy(planes[5], p5, sizeof(p5));
    }
    // Init empties the set first, so the new planes replace those of the previous rebuild.
    m_ClipPlanes.Init();
    for (unsigned i = 0; i < 6; ++i)
        m_ClipPlanes.Add(planes[i], i);
    m_afProjScale[2] = 1.0f;
}

void ZCAMERA::Proj2D(float* out, const float* point) const
{
    if (!(m_lFlags & kOrthographic)) {
        // The depth is clamped so that points at or behind the eye neither divide by zero nor flip
        // sides. With distance 0.5 and y scale 4/3, the point (2, 1, 4) gives s = 0.125 and the
        // picture point (0.25, -0.1667).
        const float s = m_fProjDist / std::max(point[2], 0.001f);
        out[0] = point[0] * s;
        out[1] = -(point[1] * s) * m_afProjScale[1];
    } else {
        out[0] = point[0] * m_afProjScale[0];
        out[1] = -point[1] * m_afProjScale[1];
    }
}

void ZCAMERA::Proj3D(float* out, const float* point) const
{
    if (!(m_lFlags & kOrthographic)) {
        // Inverse of Proj2D, with the depth read from out[2], which the caller must fill first.
        // Depth 4 turns (0.25, -0.1667) back into (2, 1); a depth of 0 gives x and y of 0.
        const float s = out[2] != 0.0f ? m_fProjDist / out[2] : 0.0f;
        if (s == 0.0f || m_afProjScale[1] == 0.0f) {
            out[0] = 0.0f;
            out[1] = 0.0f;
            return;
        }
        out[0] = point[0] / s;
        out[1] = -point[1] / (s * m_afProjScale[1]);
    } else {
        out[0] = m_afProjScale[0] != 0.0f ? point[0] / m_afProjScale[0] : 0.0f;
        out[1] = m_afProjScale[1] != 0.0f ? -point[1] / m_afProjScale[1] : 0.0f;
    }
}

void ZCAMERA::Proj2D3D(float* point, float* direction) const
{
    if (!(m_lFlags & kOrthographic)) {
        // The direction is worked out before point is overwritten, since point is both input and
        // output. It is left untouched if the projection distance or y scale is 0. Picture y keeps
        // its sign here, unlike in Proj2D and Proj3D.
        if (direction && m_fProjDist != 0.0f && m_afProjScale[1] != 0.0f) {
            direction[0] = point[0] / m_fProjDist;
            direction[1] = point[1] / (m_fProjDist * m_afProjScale[1]);
            direction[2] = 1.0f;
        }
        // Perspective rays all start at the eye, the origin of camera space.
        point[0] = point[1] = point[2] = 0.0f;
    } else {
        point[0] = m_afProjScale[0] != 0.0f ? point[0] / m_afProjScale[0] : 0.0f;
        point[1] = m_afProjScale[1] != 0.0f ? point[1] / m_afProjScale[1] : 0.0f;
        point[2] = 0.0f;
        // Orthographic rays are parallel to z, so the picture position goes into the start point
        // instead of the direction.
        if (direction) {
            direction[0] = 0.0f;
            direction[1] = 0.0f;
            direction[2] = 1.0f;
        }
    }
}

void ZCAMERA::SetAspect(ZCamAspectParms aspect)
{
    switch (aspect) {
    case CAMERA_ASPECT_WIDESCREEN: {
        // The desktop always has the wide-display flag: the band follows the display's shape.
        ZRender* first = AspectRender();
        float c = first && first->m_bWideScreen ? 0.01f : 0.125f;
        float display = 4.0f / 3.0f;
        if (first && first->GetSizeY() != 0)
            display = float(first->GetSizeX()) / float(first->GetSizeY());
        // Scales the band by 4:3 over the display's shape. A 4:3 display without the flag keeps
        // 0.125 and a viewport height of 0.75; a 16:9 one with the flag gets 0.0075 and 0.985.
        c *= (4.0f / 3.0f) / display;
        SetViewport(0.0f, c, 1.0f, 1.0f - 2.0f * c);
        m_lClearType = kClearLetterbox;
        break;
    }
    case CAMERA_ASPECT_PANAVISION: {
        // The bands leave a height of 0.568 on a 4:3 display or 0.756 on a 16:9 one, a picture of
        // about 2.35:1 either way.
        const float c = RenderWide() || NamedWide() ? 0.122f : 0.216f;
        SetViewport(0.0f, c, 1.0f, 1.0f - 2.0f * c);
        m_lClearType = kClearLetterbox;
        break;
    }
    case CAMERA_ASPECT_FORCE_4_3: {
        // Bands at the sides: 0.125 each leaves a width of 0.75, which turns 16:9 into 4:3. The
        // clear type stays as it was.
        const float c = RenderWide() || NamedWide() ? 0.125f : 0.0f;
        SetViewport(c, 0.0f, 1.0f - 2.0f * c, 1.0f);
        break;
    }
    // The normal aspect changes nothing, so a viewport set by an earlier aspect stays in force.
    default:
        break;
    }
}

bool ZCAMERA::GetScreenSelect(float* point, unsigned long* ref, bool, unsigned mask, float extra)
{
    float matrix[9];
    float position[3];
    GetRootTM(matrix, position);
    // Rows in reversed order: the camera's z axis is row 0.
    const float* z = matrix;
    const float depth = m_fNear + extra;
    float start[3];
    float segment[3];
    for (int i = 0; i < 3; ++i) {
        start[i] = position[i] + z[i] * depth;
        // The segment is a full far distance long from the shifted start: with near 5, far 20000
        // and extra 0 it ends at depth 20005.
        segment[i] = z[i] * m_fFar;
    }
    COLI query;
    std::memcpy(query.m_vStart, start, sizeof(start));
    std::memcpy(query.m_vSegment, segment, sizeof(segment));
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (root && root->ChkLineColi(&query, 0, mask, -1, true, true)) {
        // A hit whose ref no longer resolves to a geom counts as a miss and falls through to the
        // far end.
        if (ZGEOM* hit = ZGEOM::RefToPtr(query.m_rGeom)) {
            std::memcpy(point, query.m_vHit, sizeof(query.m_vHit));
            if (ref)
                *ref = hit->GetRef();
            return true;
        }
    }
    for (int i = 0; i < 3; ++i)
        point[i] = start[i] + segment[i];
    if (ref)
        *ref = 0;
    return false;
}
