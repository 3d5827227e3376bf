// Looking while walking: along the path (at the next corner, or the end direction near the
// end), now and then at another character close by, and the head kept on its target while the
// body turns.
#include "engine/actors/actor.h"
#include "engine/actors/actorturn.h"
#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"

#include <cmath>

namespace {

// The mask keeps the low ten bits, so the result lies in 0..1023. Without the system interface it
// is 0, and the random branches below, which ask for more than 1000 or 1010, are not taken.
int Random10()
{
    return g_pSysInterface ? (g_pSysInterface->Rand(__FILE__, __LINE__) & 0x3FF) : 0;
}

float FrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

}  // namespace

// Mode 2 looks at the character in m_pLookNode; any other mode looks along the path. Both branches
// leave in `look` a vector from the actor, which the common tail turns into the look-at point. An
// early return leaves the old point in place, and its weight then sinks as UpdatePosition takes
// the frame time off it.
void ZActor::DeterminePathLookAt(LocomotionInfo& info)
{
    if (HasRunningUBAnim()) {
        m_LookAtMode = 0;
        m_pLookNode = nullptr;
        return;
    }
    float mine[3];
    GetActorWorldPosition(mine);
    float look[3] = {0.0f, 0.0f, 0.0f};
    ZHumanBoid* boid = m_pBoid;
    if (m_LookAtMode != 2) {
        if (!HasPath() || !boid)
            return;
        const float* target = boid->m_CurrentTarget.m_vPos;
        const float d = BoidDist2D(mine, target);
        // 23 of the 1024 values pass, about 2 percent of calls, and only with the corner more than
        // 300 units off. The switch takes effect in this same call through the mode 2 block below.
        if (d > 300.0f && Random10() > 1000) {
            m_LookAtMode = 2;
            m_pLookNode = nullptr;
        } else {
            // Up to 200 units before a corner that is not the last, the view already follows the
            // leg behind it, from the current target to the next one.
            if (d > 200.0f || boid->m_CurrentTarget.m_bFinal) {
                for (int i = 0; i < 3; ++i)
                    look[i] = target[i] - mine[i];
            } else {
                for (int i = 0; i < 3; ++i)
                    look[i] = boid->m_NextTarget.m_vPos[i] - target[i];
            }
            // The end direction overrides the corner in the last 100 units. The factor 500 makes
            // it long enough to pass the minimum length test further down.
            if (boid->TotalRemaining() < 100.0f && (m_Mask1 & kMaskEndDir)) {
                for (int i = 0; i < 3; ++i)
                    look[i] = m_vEndDir[i] * 500.0f;
            }
            const float length = std::sqrt(look[0] * look[0] + look[1] * look[1] + look[2] * look[2]);
            if (length > 0.0f) {
                for (float& v : look)
                    v /= length;
                // The limits apply to the height part of the unit vector: a slope of 0.6 becomes
                // 0.2, one of -0.7 becomes -0.4. Scaling back by the old length leaves the vector
                // a little short, which the later normalising evens out.
                if (look[1] > 0.2f)
                    look[1] = 0.2f;
                if (look[1] < -0.4f)
                    look[1] = -0.4f;
                for (float& v : look)
                    v *= length;
            }
        }
    }
    if (m_LookAtMode == 2) {
        // The search and the CanLookAt test run only while no node is held; afterwards the same
        // node is followed until one of the conditions below drops it.
        if (!m_pLookNode) {
            ZEntityTracker* tracker = g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
            PF4::ZInterface::ZResult found[2];
            // Two results are asked for because the actor's own node may be one of them. If both
            // are others, the second one is kept.
            const int n = tracker ? tracker->GetClosest(&m_EntityNode, found, 2, 500.0f) : 0;
            for (int i = 0; i < n; ++i)
                if (found[i].m_pNode && found[i].m_pNode != &m_EntityNode)
                    m_pLookNode = found[i].m_pNode;
            if (m_pLookNode) {
                ZBoid* other = static_cast<ZBoid*>(m_pLookNode->m_pUserData);
                if (!other || !other->m_pOwner || !CanLookAt(other->m_pOwner))
                    m_pLookNode = nullptr;
            }
        }
        if (!m_pLookNode) {
            m_LookAtMode = 1;
            return;
        }
        const float* at = m_pLookNode->m_Location.m_vPos;
        for (int i = 0; i < 3; ++i)
            look[i] = at[i] - mine[i];
        const float length = std::sqrt(look[0] * look[0] + look[1] * look[1] + look[2] * look[2]);
        float forward[2];
        GetActorForward2D(forward);
        // With a forward of unit length this is the cosine of the angle to the other character, so
        // 0.3 is about 72 degrees to either side. A length of zero gives 0, which ends the look.
        const float ahead = length > 0.0f ? (look[0] * forward[0] + look[2] * forward[1]) / length : 0.0f;
        // Besides the angle and the 1000 unit range, 13 of 1024 calls end the look by chance, so
        // it does not last for the whole walk.
        if (ahead < 0.3f || Random10() > 1010 || length >= 1000.0f) {
            m_LookAtMode = 1;
            m_pLookNode = nullptr;
            return;
        }
    }
    const float length = std::sqrt(look[0] * look[0] + look[1] * look[1] + look[2] * look[2]);
    // Vectors of about 7 units or less give no steady direction. The test also keeps a zero
    // vector, left when the path gave none, out of the division below.
    if (length * length <= 50.0f)
        return;
    for (float& v : look)
        v = v / length * 1000.0f;
    // The point lies 1000 units out along the view, measured from the actor's position and raised
    // by 180 units.
    m_AnimModel.m_vLookAt[0] = mine[0] + look[0];
    m_AnimModel.m_vLookAt[1] = mine[1] + look[1] + 180.0f;
    m_AnimModel.m_vLookAt[2] = mine[2] + look[2];
    m_AnimModel.m_lLookFlags = (m_AnimModel.m_lLookFlags & ~3u) | 2u;
    // Up to a desired speed of 150 the look speed is 1; at 350 it is 200 * 0.01 + 1 = 3.
    float speed = info.m_fDesiredSpeed - 150.0f;
    if (speed < 0.0f)
        speed = 0.0f;
    m_AnimModel.m_fLookSpeed = speed * 0.01f + 1.0f;
    // At 4 per second the weight goes from 0 to 1 in a quarter of a second, less what
    // UpdatePosition takes off per frame.
    m_AnimModel.m_fLookWeight += 4.0f * FrameTime();
    if (m_AnimModel.m_fLookWeight > 1.0f)
        m_AnimModel.m_fLookWeight = 1.0f;
}

void ZActor::FadeOutLookAt(float amount)
{
    m_AnimModel.m_fLookWeight -= amount;
    if (m_AnimModel.m_fLookWeight < 0.0f)
        m_AnimModel.m_fLookWeight = 0.0f;
}

// The additive form adds the angle unchecked. The other form moves the yaw towards the look-at
// point by at most |angle|, and only if the angle has the sign of the gap. With yaw 0.2 and goal
// 0.5, an angle of 0.1 gives 0.3, 0.4 stops at 0.5 and -0.1 changes nothing.
void ZActor::LookAtCounterRotate(float angle, bool additive)
{
    if (angle == 0.0f)
        return;
    if (additive) {
        m_AnimModel.m_fLookYaw += angle;
        return;
    }
    float matrix[9], position[3], forward[2];
    GetActorRootTM(matrix, position);
    GetActorForward2D(forward);
    const float to[2] = {m_AnimModel.m_vLookAt[0] - position[0], m_AnimModel.m_vLookAt[2] - position[2]};
    float rel[2];
    GetV2DirRelativeToActorDir(forward, to, rel);
    if (rel[0] == 0.0f && rel[1] == 0.0f)
        return;
    const float goal = RelativeDirAngle(rel);
    const float gap = goal - m_AnimModel.m_fLookYaw;
    // The separate test for 0 is needed for negative angles: there a gap of 0 passes the sign
    // comparison.
    if ((angle > 0.0f) != (gap > 0.0f) || gap == 0.0f)
        return;
    const float step = std::fabs(angle);
    if (std::fabs(gap) <= step)
        m_AnimModel.m_fLookYaw = goal;
    else
        m_AnimModel.m_fLookYaw += gap > 0.0f ? step : -step;
}
