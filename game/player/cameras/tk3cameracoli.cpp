/*
 * Measures how far a camera can move from a start towards an end before something is in the way.
 * CheckColi has CalcCollisionParameters lay out the rays, collects the nearby collision once for
 * all of them, tests each ray, and then picks the shortest hit and updates the timed length. The
 * results stay in the members until the next probe, so a caller that probes twice has to read the
 * first result before the second call.
 */
#include "game/player/cameras/tk3cameracoli.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geomproperty.h"

#include <algorithm>
#include <cmath>

namespace {

using RTP::kMember;
using RTP::kSaveStream;

// Only the timed length and its time stamp are saved; each CheckColi works out the shortest hit
// anew.
const RTP::ZPropertyBase s_Changed = {nullptr, nullptr, kSaveStream, kMember<&ZTK3CameraColi::m_tTimedLengthChanged>};
const RTP::ZPropertyBase s_Timed = {&s_Changed, nullptr, kSaveStream, kMember<&ZTK3CameraColi::m_fTimedLength>};

constexpr float kEpsilon = 1.0f / 8192.0f;
constexpr int32_t kTimedRise = 5120;  // 5 s in 1/1024 s

int32_t Now()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3CameraColi::Info = {&s_Timed, nullptr, "ZTK3CameraColi"};

void ZTK3CameraColi::CalcCollisionParameters(const float* start, const float* end)
{
    ZTK3CameraColiRay& main = m_aRays[0];
    float dir[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const float length = vlen(dir);
    // When start and end coincide there is no direction to normalise, so the z axis stands in and
    // the main ray still has the length of the radius.
    float unit[3] = {0.0f, 0.0f, 1.0f};
    if (length > kEpsilon)
        for (int i = 0; i < 3; ++i)
            unit[i] = dir[i] / length;
    for (int i = 0; i < 3; ++i) {
        main.m_vStart[i] = start[i];
        // A probe of length 100 with radius 15 gets a main ray of 115, so it sees a wall just
        // behind the end point. Callers take the radius off the hit distance again.
        main.m_vVector[i] = dir[i] + unit[i] * m_fRadius;
    }
    float m[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(m, unit, up);
    const float r = m_fRadius;
    const float corners[4][3] = {{r, r, 0.0f}, {-r, r, 0.0f}, {-r, -r, 0.0f}, {r, -r, 0.0f}};
    for (int k = 0; k < 4; ++k) {
        float offset[3];
        vmmul(offset, corners[k], m);
        ZTK3CameraColiRay& ray = m_aRays[k + 1];
        for (int i = 0; i < 3; ++i) {
            ray.m_vStart[i] = start[i];
            // The corner rays fan out from the shared start to points around the end. With radius
            // 15 those lie about 21.2 from it, and these rays are not lengthened.
            ray.m_vVector[i] = end[i] + offset[i] - start[i];
        }
    }
}

bool ZTK3CameraColi::CheckColi(const float* start, const float* end)
{
    CalcCollisionParameters(start, end);
    // One box around every ray's start and end.
    float lo[3] = {start[0], start[1], start[2]}, hi[3] = {start[0], start[1], start[2]};
    for (const ZTK3CameraColiRay& ray : m_aRays)
        for (int i = 0; i < 3; ++i) {
            const float tip = ray.m_vStart[i] + ray.m_vVector[i];
            lo[i] = std::min({lo[i], ray.m_vStart[i], tip});
            hi[i] = std::max({hi[i], ray.m_vStart[i], tip});
        }
    float centre[3], half[3], mat[9];
    for (int i = 0; i < 3; ++i) {
        centre[i] = (lo[i] + hi[i]) * 0.5f;
        // The extra 1 gives the box some thickness when the rays lie flat along an axis.
        half[i] = (hi[i] - lo[i]) * 0.5f + 1.0f;
    }
    mreset(mat);
    alignas(16) char buffer[kBufferBytes];
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    // Without collision or a free box the pointer is null, and each ray below counts as a miss.
    ZCollisionBox* box = collision ? collision->LockCollisionBox(buffer, sizeof buffer) : nullptr;
    if (box) {
        box->SetBox(mat, centre, half);
        box->GetStrips(255);
        box->SetStripCount(std::min(box->GetStripCount(), kMaxStrips));
    }
    for (ZTK3CameraColiRay& ray : m_aRays) {
        SExtendedImpactInfo hit;
        if (box && box->CalcLineCollision(hit, ray.m_vStart, ray.m_vVector, true)) {
            ray.m_fFraction = hit.m_fFraction;
            for (int i = 0; i < 3; ++i)
                ray.m_vHit[i] = ray.m_vStart[i] + ray.m_vVector[i] * hit.m_fFraction;
            ray.m_fDistance = vdist(ray.m_vHit, ray.m_vStart);
            ray.m_pHitData = hit.m_pRecord;
            ray.m_bHit = true;
        } else {
            // Clears what the previous probe left. m_vHit is not reset, so it means something only
            // while m_bHit is set.
            ray.m_fFraction = 1.0f;
            ray.m_fDistance = kNone;
            ray.m_pHitData = nullptr;
            ray.m_bHit = false;
        }
    }
    if (box)
        collision->UnlockCollisionBox(box);

    m_fShortest = kNone;
    m_bAnyHit = false;
    m_iShortestRay = -1;
    for (int k = 0; k < kRays; ++k) {
        const ZTK3CameraColiRay& ray = m_aRays[k];
        if (!ray.m_bHit)
            continue;
        // Ties keep the earlier ray.
        if (m_iShortestRay < 0 || ray.m_fDistance < m_fShortest - kEpsilon) {
            m_fShortest = ray.m_fDistance;
            m_iShortestRay = k;
            m_bAnyHit = true;
        }
    }
    UpdateColiLengthTimed();
    return m_bAnyHit;
}

// With a timed length of 200, a hit at 120 is taken at once. If the way then opens to 300, the 120
// stays until more than 5120 ticks have passed since a length was last stored, not since the way
// opened. When nothing is hit, the length rises to kNone.
void ZTK3CameraColi::UpdateColiLengthTimed()
{
    const int32_t now = Now();
    if (m_fShortest + kEpsilon <= m_fTimedLength) {
        m_fTimedLength = m_fShortest;
        m_tTimedLengthChanged = TIMETYPE(now);
    } else if (int64_t(now) - int64_t(m_tTimedLengthChanged.secs) > kTimedRise) {
        m_fTimedLength = m_fShortest;
        m_tTimedLengthChanged = TIMETYPE(now);
    }
}
