// The event camera's shots: where the camera stands and looks for each kind of event, and the
// inset's slide into the picture.
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/cameras/tk3overlaycamera.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zitem.h"
#include "engine/render/render.h"
#include "engine/scene/basegeom.h"
#include "engine/foundation/collide.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "host/gpu/gpudevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kShotEpsilon = 1.0f / 8192.0f;

// A point in a geom's own space taken into the world.
void ShotToWorld(const ZGEOM* geom, const float* local, float* out)
{
    float mat[9], pos[3];
    geom->GetRootTM(mat, pos);
    float turned[3];
    vmmul(turned, local, mat);
    for (int i = 0; i < 3; ++i)
        out[i] = turned[i] + pos[i];
}

// The centre of a geom's bounds in the world.
void ShotCentre(const ZGEOM* geom, float* out)
{
    float cen[3] = {};
    if (geom->m_pBaseGeom)
        geom->m_pBaseGeom->GetCen(cen);
    ShotToWorld(geom, cen, out);
}

// A bone of an actor in the world; false when the geom has no such bone.
bool ShotBone(const ZGEOM* geom, bool head, float* out)
{
    const auto* actor = dynamic_cast<const ZIKLNKOBJ*>(geom);
    if (!actor)
        return false;
    const int bone = head ? actor->HeadBoneIndex() : actor->NeckBoneIndex();
    float local[3];
    if (bone < 0 || !actor->GetIKBonePos(bone, local))
        return false;
    ShotToWorld(geom, local, out);
    return true;
}

// The camera at `from` looking at `to`, no roll.
void ShotLookAt(float* mat, float* pos, const float* from, const float* to)
{
    float dir[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    if (vlen2(dir) < kShotEpsilon)
        dir[2] = 1.0f;
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(mat, dir, up);
    for (int i = 0; i < 3; ++i)
        pos[i] = from[i];
}

bool ShotIsIdentity(const float* m)
{
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        if (std::fabs(m[i] - kIdentity[i]) > kShotEpsilon)
            return false;
    return true;
}

// A distance that moves toward a goal by its gap × rate × the frame's game-time step, never
// past the goal.
float ShotEase(float distance, float goal, float rate)
{
    const float step = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    const float move = std::fabs(distance - goal) * rate * step;
    return distance > goal ? std::max(goal, distance - move) : std::min(goal, distance + move);
}

// The camera point kept clear of the scene between the subject and it: a line from the subject
// point to the camera point, with the subject's own collision bit 2 (every bit for a bomb) left
// out so that it does not block its own shot. A hit within 50 units moves the camera point
// through the surface hit (at most three times), any other moves it to 0.9 of the way to the hit.
void ShotColi(const ZGEOM* subject, bool allBits, const float* from, float* to)
{
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (!root || !subject || !subject->m_pBaseGeom)
        return;
    ZBaseGeom* record = subject->m_pBaseGeom;
    const uint32_t bits = allBits ? ZBaseGeom::kControlColiBits : 0x4u;
    const uint32_t kept = record->m_lControl & bits;
    record->m_lControl &= ~bits;
    for (int tries = 0;; ++tries) {
        COLI query;
        std::memcpy(query.m_vStart, from, sizeof query.m_vStart);
        for (int i = 0; i < 3; ++i)
            query.m_vSegment[i] = to[i] - from[i];
        const float length = std::sqrt(vlen2(query.m_vSegment));
        if (!(length > kShotEpsilon) || !root->ChkLineColi(&query, 0, ZBaseGeom::kControlColiBits, -1, true, true))
            break;
        const float h = length * std::clamp(query.m_fFraction, 0.0f, 1.0f);
        if (h < 50.0f && tries < 3) {
            // Across the hit triangle's plane: along its normal by -2.1 times the point's
            // signed distance from it.
            const float* t = query.m_Triangle;
            const float e1[3] = {t[3] - t[0], t[4] - t[1], t[5] - t[2]};
            const float e2[3] = {t[6] - t[0], t[7] - t[1], t[8] - t[2]};
            float n[3];
            vcross(n, e1, e2);
            if (vlen2(n) > kShotEpsilon * kShotEpsilon) {
                vnorm(n);
                const float d = (to[0] - t[0]) * n[0] + (to[1] - t[1]) * n[1] + (to[2] - t[2]) * n[2];
                for (int i = 0; i < 3; ++i)
                    to[i] -= 2.1f * d * n[i];
                continue;
            }
        }
        for (int i = 0; i < 3; ++i)
            to[i] = from[i] + query.m_vSegment[i] * (0.9f * h / length);
        break;
    }
    record->m_lControl |= kept;
}

void ShotTopView(EventCamera::SCameraEvent& event, const ZGEOM* subject, bool itemRule, float* mat, float* pos)
{
    float point[3];
    const auto* item = itemRule ? dynamic_cast<const ZItem*>(subject) : nullptr;
    if (item) {
        float m[9];
        subject->GetRootTM(m, point);
    } else {
        ShotCentre(subject, point);
    }
    // (0, 0, 1) turned by -pitch about x and -yaw about y.
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    const float angles[3] = {-event.m_fAnglePitch, -event.m_fAngleYaw, 0.0f};
    float dir[3];
    vrot(dir, forward, angles);
    float from[3];
    for (int i = 0; i < 3; ++i)
        from[i] = point[i] + dir[i] * event.m_fCurDist;
    ShotColi(subject, event.m_eType == ZTK3CameraEventCameraClass::kEventBomb, point, from);
    ShotLookAt(mat, pos, from, point);
}

// The camera-bone shot rides the bone the shot names: it sits at the bone and looks along the
// bone's x axis, upright, both through the subject into the world. A subject without that bone
// gives the identity and the origin, so the camera takes the subject's own transform.
void ShotCameraBone(const EventCamera::SCameraEvent& event, const ZGEOM* subject, float* mat, float* pos)
{
    float gm[9], gp[3];
    subject->GetRootTM(gm, gp);
    const auto* body = dynamic_cast<const ZIKLNKOBJ*>(subject);
    const int bone = body && event.m_iBoneId != ZTK3CameraEventCameraClass::kNoBone
                         ? body->GetBoneNrFromId(event.m_iBoneId)
                         : -1;
    float bm[9], bp[3];
    if (bone < 0 || !body->GetIKBoneMatPos(bone, bm, bp)) {
        mcpy(mat, gm);
        std::memcpy(pos, gp, sizeof gp);
        return;
    }
    // Rows z, y, x: the bone's x axis is its third row.
    float dir[3];
    vmmul(dir, bm + 6, gm);
    if (vlen2(dir) < kShotEpsilon * kShotEpsilon) {
        mcpy(mat, gm);
    } else {
        const float up[3] = {0.0f, 1.0f, 0.0f};
        createmat(mat, dir, up);
    }
    ShotToWorld(subject, bp, pos);
}

}  // namespace

void ZTK3CameraEventCameraClass::UpdateCameraPosition(EventCamera::SCameraEvent& event)
{
    const ZGEOM* subject = ZGEOM::RefToPtr(event.m_rGeom);
    if (!subject)
        return;
    const ZGEOM* second = ZGEOM::RefToPtr(event.m_rGeom2);
    float* mat = m_mCamera;
    float* pos = m_vCamera;
    switch (event.m_eType) {
    case kEventDeadBody: {
        // Placed once, then held: the shot stays still even when the bodies move.
        if (vlen2(event.m_vCamera) > kShotEpsilon && !ShotIsIdentity(event.m_mCamera)) {
            std::memcpy(mat, event.m_mCamera, sizeof event.m_mCamera);
            std::memcpy(pos, event.m_vCamera, sizeof event.m_vCamera);
            break;
        }
        const ZGEOM* body = second ? second : subject;
        float head[3], bodyHead[3];
        if (!ShotBone(subject, true, head))
            ShotCentre(subject, head);
        if (!ShotBone(body, true, bodyHead))
            ShotCentre(body, bodyHead);
        bodyHead[1] = head[1];
        float across[3] = {bodyHead[0] - head[0], 0.0f, bodyHead[2] - head[2]};
        if (vlen2(across) < kShotEpsilon) {
            // Both heads in one place: the top view.
            ShotTopView(event, body, true, mat, pos);
            break;
        }
        vnorm(across);
        const float down[3] = {0.0f, -1.0f, 0.0f};
        float y[3];
        vcross(y, down, across);
        // Rows: z 0-2, y 3-5, x 6-8.
        for (int i = 0; i < 3; ++i) {
            mat[i] = down[i];
            mat[3 + i] = y[i];
            mat[6 + i] = across[i];
        }
        pos[0] = bodyHead[0];
        pos[1] = bodyHead[1] + event.m_fCurDist;
        pos[2] = bodyHead[2];
        ShotColi(body, false, bodyHead, pos);
        std::memcpy(event.m_mCamera, mat, sizeof event.m_mCamera);
        std::memcpy(event.m_vCamera, pos, sizeof event.m_vCamera);
        break;
    }
    case kEventSniper:
    case kEventFrontView: {
        const bool sniper = event.m_eType == kEventSniper;
        float aim[3];
        float local[3] = {0.0f, 0.0f, 0.0f};
        if (!ShotBone(subject, !sniper, aim)) {
            float cen[3] = {};
            if (subject->m_pBaseGeom)
                subject->m_pBaseGeom->GetCen(cen);
            local[0] = cen[0];
            local[1] = cen[1] + 50.0f;
            local[2] = cen[2];
            ShotToWorld(subject, local, aim);
        }
        float m[9], p[3];
        subject->GetRootTM(m, p);
        const float* xAxis = m + 6;
        const float* zAxis = m;
        if (sniper)
            for (int i = 0; i < 3; ++i)
                aim[i] -= xAxis[i] * 35.0f;
        const float sign = sniper ? 1.0f : -1.0f;
        float from[3];
        for (int i = 0; i < 3; ++i)
            from[i] = aim[i] + zAxis[i] * event.m_fCurDist * sign;
        ShotColi(subject, false, aim, from);
        ShotLookAt(mat, pos, from, aim);
        event.m_fCurDist = sniper ? ShotEase(event.m_fCurDist, 100.0f, 0.25f) : ShotEase(event.m_fCurDist, 50.0f, 0.75f);
        break;
    }
    case kEventTopView:
        ShotTopView(event, subject, true, mat, pos);
        break;
    case kEventSideView:
        ShotTopView(event, subject, false, mat, pos);
        break;
    case kEventCameraBone:
        ShotCameraBone(event, subject, mat, pos);
        break;
    case kEventAttached:
        subject->GetRootTM(mat, pos);
        break;
    case kEventAttachedLookAt: {
        float m[9], from[3], to[3];
        subject->GetRootTM(m, from);
        if (second)
            second->GetRootTM(m, to);
        else
            ShotCentre(subject, to);
        ShotLookAt(mat, pos, from, to);
        break;
    }
    case kEventBomb: {
        const float t = Now() - event.m_fActivateTime;
        if (t < 1.0f) {
            event.m_fAnglePitch = 1.2566f;
            event.m_fAngleYaw = 0.0f;
            event.m_fCurDist = 50.0f + 2.0f * t;
        } else if (t < 2.0f) {
            event.m_fAnglePitch = 1.0472f;
            event.m_fAngleYaw = 0.3927f;
            event.m_fCurDist = 75.0f + 2.0f * (t - 1.0f);
        } else {
            event.m_fCurDist = 100.0f;
            event.m_fAnglePitch = 0.7854f;
            event.m_fAngleYaw = 0.7854f;
        }
        ShotTopView(event, subject, true, mat, pos);
        break;
    }
    case kEventActorFall: {
        float cen[3];
        ShotCentre(subject, cen);
        ShotLookAt(mat, pos, event.m_vPosition, cen);
        break;
    }
    case kEventSecurityCamera: {
        float m[9], p[3], cen[3];
        subject->GetRootTM(m, p);
        ShotCentre(subject, cen);
        float dir[3] = {-m[0], -m[1], -m[2]};
        vnorm(dir);
        const float up[3] = {0.0f, 1.0f, 0.0f};
        createmat(mat, dir, up);
        for (int i = 0; i < 3; ++i)
            pos[i] = cen[i] + dir[i] * 25.0f;
        break;
    }
    default:
        break;
    }
}

void ZTK3CameraEventCameraClass::UpdateViewportSize()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    const float width = render && render->GetSizeX() ? float(render->GetSizeX()) : 640.0f;
    const float height = render && render->GetSizeY() ? float(render->GetSizeY()) : 480.0f;
    const float t = Now() - m_fStartTime;
    if (m_fSlideProgress < 1.0f) {
        m_fSlideProgress = g_fPIPViewSlideInTime > 0.0f ? std::min(std::max(t, 0.0f) / g_fPIPViewSlideInTime, 1.0f) : 1.0f;
        // The slide is in the drawn picture's pixels: a third of its width or height, never
        // less than a 10-pixel strip, against its right edge, which on a wide picture lies past
        // the render's own (without a picture, the render's own edges and units).
        float left = 0.0f, right = width, pixelX = 1.0f, pixelY = 1.0f;
        (void)GpuPictureInRender(width, height, &left, &right, &pixelX, &pixelY);
        m_afViewRect[0] = 0.0f;
        m_afViewRect[1] = 0.0f;
        m_afViewRect[2] = width;
        m_afViewRect[3] = height;
        if (m_eViewPosition == kViewBottom) {
            const float pixels = height / pixelY;
            m_afViewRect[1] = height - std::max(pixels / 3.0f * m_fSlideProgress, 10.0f) * pixelY;
        } else {
            const float pixels = (right - left) / pixelX;
            m_afViewRect[0] = right - std::max(pixels / 3.0f * m_fSlideProgress, 10.0f) * pixelX;
            m_afViewRect[2] = right;
        }
        // The border's corner shows while the inset slides in, at its size.
        if (ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance()) {
            overlay->HideTopLeftBorder(false);
            overlay->SetupTopLeftBorder(m_afViewRect[2] - m_afViewRect[0], m_afViewRect[3] - m_afViewRect[1]);
            overlay->SetViewSize(m_afViewRect[0], m_afViewRect[1], m_afViewRect[2], m_afViewRect[3]);
        }
    } else if (ZTK3OverlayCameraClass* overlay = ZTK3OverlayCameraClass::Instance()) {
        // Once the inset is in, the corner shrinks along the slide, then goes. Its size is the
        // overlay's to set up; this build's overlay draws the corner at the size its group has.
        const float after = t - g_fPIPViewSlideInTime;
        if (after > g_fPIPCameraSlideInTime || !(g_fPIPCameraSlideInTime > 0.0f)) {
            overlay->HideTopLeftBorder(true);
        } else {
            const float shrink = 1.0f - std::max(after, 0.0f) / g_fPIPCameraSlideInTime;
            const float w = m_afViewRect[2] - m_afViewRect[0], h = m_afViewRect[3] - m_afViewRect[1];
            overlay->SetupTopLeftBorder(m_eViewPosition == kViewBottom ? w : w * shrink,
                                        m_eViewPosition == kViewBottom ? h * shrink : h);
        }
    }
}
