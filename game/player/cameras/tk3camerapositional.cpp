/*
 * Works out a camera's matrix and position from up to two geoms, two points and an animated bone.
 * UpdateCameraPosition picks the case from which geom refs still resolve, and passes a position
 * geom with a bone index on to FollowBone. That method refreshes a held view while following and
 * otherwise repeats it, which is why the held matrix and position are saved with the rest.
 * Deactivate drops the geoms, points and bone, so a later shot starts without them.
 */
#include "game/player/cameras/tk3camerapositional.h"

#include "engine/actors/iklnkobj.h"
#include "engine/animphys/activeanimation.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "game/player/cameras/tk3camera.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSaveStream;
using P = ZTK3CameraPositional;

const RTP::ZPropertyBase s_PcCollision = {nullptr, nullptr, kSaveStream, kMember<&P::m_bCollision>};
const RTP::ZPropertyBase s_PcFollow = {&s_PcCollision, nullptr, kSaveStream, kMember<&P::m_bFollowBone>};
const RTP::ZPropertyBase s_PcHeldPos = {&s_PcFollow, nullptr, kSaveStream, kMember<&P::m_vHeld>};
const RTP::ZPropertyBase s_PcHeldMat = {&s_PcHeldPos, nullptr, kSaveStream, kMember<&P::m_mHeld>};
const RTP::ZPropertyBase s_PcFocusPoint = {&s_PcHeldMat, nullptr, kSaveStream, kMember<&P::m_vFocusPoint>};
const RTP::ZPropertyBase s_PcPositionPoint = {&s_PcFocusPoint, nullptr, kSaveStream, kMember<&P::m_vPositionPoint>};
const RTP::ZPropertyBase s_PcBone = {&s_PcPositionPoint, nullptr, kSaveStream, kMember<&P::m_iBoneIndex>};
const RTP::ZPropertyBase s_PcFocusGeom = {&s_PcBone, nullptr, kSaveStream, kMember<&P::m_rFocusGeom>};
// Head of the list: each entry links to the one declared before it, ending at s_PcCollision. An
// entry left out of the chain is not reached from Info.
const RTP::ZPropertyBase s_PcPositionGeom = {&s_PcFocusGeom, nullptr, kSaveStream, kMember<&P::m_rPositionGeom>};

// A point of a geom's own space in the world.
void PositionalToWorld(const ZGEOM* geom, const float* local, float* out)
{
    float m[9], p[3];
    geom->GetRootTM(m, p);
    float turned[3];
    // The local point is turned by the geom's matrix first; the geom's position is added unturned.
    vmmul(turned, local, m);
    for (int i = 0; i < 3; ++i)
        out[i] = p[i] + turned[i];
}

void PositionalLookAt(float* mat, const float* from, const float* to)
{
    float dir[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    // Points closer than 1e-6 give no usable direction, so mat keeps whatever the caller had in
    // it.
    if (dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2] < 1e-12f)
        return;
    vnorm(dir);
    createmat(mat, dir, nullptr);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraPositional::Info = {&s_PcPositionGeom, &ZTK3CameraBase::Info, "ZTK3CameraPositional"};

void ZTK3CameraPositional::Deactivate()
{
    m_rPositionGeom = 0;
    m_rFocusGeom = 0;
    std::memset(m_vPositionPoint, 0, sizeof m_vPositionPoint);
    std::memset(m_vFocusPoint, 0, sizeof m_vFocusPoint);
    // With the bone index back at kNoBone, a position geom on its own takes the plain branch of
    // UpdateCameraPosition. The held view is not cleared here.
    m_iBoneIndex = kNoBone;
    m_iAnimationId = 0;
}

void ZTK3CameraPositional::SanitiseLoaded()
{
    ZTK3CameraBase::SanitiseLoaded();
    bool bad = false;
    for (float* block : {m_vPositionPoint, m_vFocusPoint, m_vHeld, m_mHeld}) {
        const int n = block == m_mHeld ? 9 : 3;
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(block[i]) || std::fabs(block[i]) > 1e7f) {
                block[i] = 0.0f;
                bad = true;
            }
    }
    if (bad) {
        // A rotation with single elements zeroed is no longer a rotation, so the whole matrix is
        // reset, even when the bad value was in one of the points.
        mreset(m_mHeld);
        SDL_Log("camera: saved positional camera holds values out of range, 0 kept");
    }
    // kNoBone is itself the highest index let through, so 1023 stays and 1024 or -1 becomes 1023.
    if (m_iBoneIndex < 0 || m_iBoneIndex > kNoBone)
        m_iBoneIndex = kNoBone;
}

// The cast relies on the caller having checked that geom is a ZIKLNKOBJ.
void ZTK3CameraPositional::FollowBone(ZGEOM* geom, float* mat, float* pos)
{
    auto* body = static_cast<ZIKLNKOBJ*>(geom);
    ZTK3Camera* controller = MainCamera();
    Animation::ActiveAnimation* animation = m_iAnimationId ? body->GetActiveAnimation(m_iAnimationId) : nullptr;
    // Without a controller or a running animation the flag keeps its last value, so the shot goes
    // on following or holding as before.
    if (controller && animation)
        m_bFollowBone = controller->StepPositionalCameraCut(animation->Frame);
    if (m_bFollowBone) {
        const int bone = body->GetBoneNrFromId(m_iBoneIndex);
        float bm[9], bp[3];
        if (bone >= 0 && body->GetIKBoneMatPos(bone, bm, bp)) {
            // The camera looks along the bone's negative y axis (rows z, y, x).
            float dir[3] = {-bm[3], -bm[4], -bm[5]};
            // A missing bone or a direction of no length leaves the held view from an earlier call
            // in place.
            if (dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2] > 1e-12f) {
                vnorm(dir);
                float local[9];
                createmat(local, dir, nullptr);
                float gm[9], gp[3];
                geom->GetRootTM(gm, gp);
                // The bone is given in the geom's space, so its view matrix is multiplied by the
                // geom's, and its position goes through PositionalToWorld.
                mmmul(m_mHeld, local, gm);
                PositionalToWorld(geom, bp, m_vHeld);
            }
        }
    }
    // Both outcomes end here: a followed bone has just refreshed the held view, a held cut returns
    // it unchanged.
    mcpy(mat, m_mHeld);
    std::memcpy(pos, m_vHeld, sizeof m_vHeld);
}

void ZTK3CameraPositional::UpdateCameraPosition(float* mat, float* pos)
{
    ZGEOM* position = ZGEOM::RefToPtr(m_rPositionGeom);
    ZGEOM* focus = ZGEOM::RefToPtr(m_rFocusGeom);
    if (position && !focus) {
        if (m_iBoneIndex != kNoBone && position->IsA<ZIKLNKOBJ>()) {
            FollowBone(position, mat, pos);
            return;
        }
        float p[3], root[3];
        // The geom's matrix goes straight out as the view. Its position is dropped, since
        // PositionalToWorld adds it again under the offset point.
        position->GetRootTM(mat, root);
        PositionalToWorld(position, m_vPositionPoint, p);
        std::memcpy(pos, p, sizeof p);
        return;
    }
    if (position && focus) {
        float p[3], f[3];
        PositionalToWorld(position, m_vPositionPoint, p);
        PositionalToWorld(focus, m_vFocusPoint, f);
        // The view is set before the wall test. Pulling the camera in moves it along the same
        // line, so the direction stays right even if it ends on the focus.
        PositionalLookAt(mat, p, f);
        if (m_bCollision && m_Coli.CheckColi(f, p)) {
            // Pulled in toward the focus to the nearest wall, less the probe's radius.
            const float d[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // With a wall at 100, a radius of 20 and a camera 400 from the focus, keep is 80 and
            // the camera moves to 0.2 of the way out. A radius larger than the distance gives 0,
            // not a place behind the focus.
            const float keep = std::max(0.0f, m_Coli.m_fShortest - m_Coli.m_fRadius);
            if (len > 1e-6f && keep < len)
                for (int i = 0; i < 3; ++i)
                    p[i] = f[i] + d[i] * (keep / len);
        }
        std::memcpy(pos, p, sizeof p);
        return;
    }
    // Without a position geom the position point is taken as a world point. The focus point is one
    // too, unless a focus geom turns it into world space.
    float f[3];
    if (focus)
        PositionalToWorld(focus, m_vFocusPoint, f);
    else
        std::memcpy(f, m_vFocusPoint, sizeof f);
    std::memcpy(pos, m_vPositionPoint, sizeof m_vPositionPoint);
    PositionalLookAt(mat, m_vPositionPoint, f);
}
