// The ragdoll's frame: pacing to about forty steps a second, elevators, grabbed particles split
// into sub-steps, water and contacts, coming to rest, and the contact test.
#include "engine/animphys/ragdoll.h"
#include "engine/animphys/ragdollcontainer.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/physicstrace.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zboxprimwater.h"
#include "host/frametiming.h"

#include <cmath>
#include <cstring>

namespace {

// Ties a pacing counter to a ragdoll by its address. The pointer is compared here and not
// followed.
struct SGuardSlot {
    const CRagdoll2* m_pRagdoll;
    uint32_t m_lCounter;
    uint32_t m_lLastUse;
};
SGuardSlot s_aGuards[8];
uint32_t s_lGuardUse = 0;

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

ZWaterBox* WaterBoxOf(uint64_t ref)
{
    ZGEOM* geom = ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
    return geom && geom->IsA<ZWaterBox>() ? static_cast<ZWaterBox*>(geom) : nullptr;
}

}  // namespace

// Finds the ragdoll's slot or takes over the least recently used one. With eight slots in use, a
// ninth ragdoll evicts the oldest and starts from zero, so a returned reference belongs to its
// ragdoll only until the slot is taken over.
uint32_t& RagdollGuardCounter(const CRagdoll2* ragdoll)
{
    ++s_lGuardUse;
    SGuardSlot* oldest = &s_aGuards[0];
    for (SGuardSlot& slot : s_aGuards) {
        if (slot.m_pRagdoll == ragdoll) {
            slot.m_lLastUse = s_lGuardUse;
            return slot.m_lCounter;
        }
        if (slot.m_lLastUse < oldest->m_lLastUse)
            oldest = &slot;
    }
    oldest->m_pRagdoll = ragdoll;
    oldest->m_lCounter = 0;
    oldest->m_lLastUse = s_lGuardUse;
    return oldest->m_lCounter;
}

void RagdollGuardReset()
{
    std::memset(s_aGuards, 0, sizeof(s_aGuards));
    s_lGuardUse = 0;
}

// Runs one frame: pick a step length, simulate through SubSteps, judge the result in AfterStep,
// then place the root. True means both outputs were written, which also holds on skipped frames;
// false leaves them untouched.
bool CRagdoll2::Move(float* rootMatrix, float* rootOffset, float frameTime)
{
    if (!m_bActive || !m_pParticles || !m_pLnkObj)
        return false;
    // Must come before CalcGroundOffset, which reads the activation time this call restores.
    if (m_bResumeRootBlend)
        ResumeRootBlend();
    ConstrainedParticleSystem& ps = *m_pParticles;
    float rootMat[9];
    RagdollRootMatPos(m_pLnkObj, rootMat, m_vLastRootPos);

    if (m_pLnkObj->IsInElevator()) {
        const float dy = m_pLnkObj->GetElevatorDeltaY();
        if (std::fabs(dy) > 0.05f) {
            for (int i = 0; i < 16; ++i) {
                // Moving x, ok_x and oldx by the same amount keeps their differences, so the
                // elevator's travel does not turn into speed of the particles.
                ps.particles[i].x[1] += dy;
                ps.particles[i].ok_x[1] += dy;
                ps.particles[i].oldx[1] += dy;
            }
        }
    }

    float s;
    bool paced;
    if (PS2FrameRate()) {
        s = Clamp(frameTime, 0.01f, 0.1f);
        paced = true;
    } else {
        uint32_t& guard = RagdollGuardCounter(this);
        // The counter holds the skipping still owed, in hundredths of a frame. At 60 frames a
        // second each simulated frame adds 50, so two frames simulate and the third is skipped,
        // which makes 40 steps a second.
        if (guard > 99) {
            guard -= 100;
            PhysicsTraceCount(ePhysicsTraceRagdollSkipped);
            CalcGroundOffset(rootMatrix, rootOffset);
            return true;
        }
        if (frameTime > 0.0f) {
            // The excess in hundredths, truncated; the small bias keeps frame times such as
            // 1/60 s (0.4999999 in floats) on their whole hundredths, else the pattern drifts.
            const float excess = 0.025f / frameTime - 1.0f;
            if (excess > 0.0f)
                guard += static_cast<uint32_t>(excess * 100.0f + 0.01f);
        }
        const float multiplier = g_pSysInterface ? g_pSysInterface->Get_TimeMultiplier() : 1.0f;
        if (m_nFixed == 0 && multiplier >= 1.0f) {
            s = Clamp(frameTime, 0.025f, 0.1f);
            paced = false;
        } else {
            // Grabbed or slowed ragdolls step on each frame with a shorter step, so the debt just
            // added is dropped.
            guard = 0;
            s = Clamp(frameTime, 0.01f * PS2FrameFraction(), 0.1f);
            paced = true;
        }
    }
    s *= ZRagdollContainer::GetFlymoValue();

    const uint64_t timer = PhysicsTraceBegin();
    // SubSteps clears m_Info, so AfterStep needs this copy to tell new contacts and water entry
    // from old ones.
    const SRagdollCollisionInfo before = m_Info;
    const float motion = SubSteps(s);
    PhysicsTraceEnd(ePhysicsTraceRagdollStep, timer);
    if (!AfterStep(before, motion, paced))
        return false;
    if (ps.particles[5].x[1] < -10000.0f) {
        m_bActive = false;
        return false;
    }
    CalcGroundOffset(rootMatrix, rootOffset);
    return true;
}

// Pulls fixed particles to their targets by at most 20 units per sub-step and returns the motion
// of the last sub-step.
float CRagdoll2::SubSteps(float s)
{
    ConstrainedParticleSystem& ps = *m_pParticles;
    float motion = 0.0f;
    int steps = 1;
    for (int sub = 0; sub < steps; ++sub) {
        int k = 0;
        for (int i = 0; i < 16; ++i) {
            Particle& p = ps.particles[i];
            if (!m_aFix[i].m_bFixed) {
                p.mass = 1.0f;
                continue;
            }
            p.mass = kPinnedMass;
            float d[3];
            for (int c = 0; c < 3; ++c)
                d[c] = m_aFix[i].m_vTarget[c] - p.x[c];
            const float len = vlen(d);
            if (len > 20.0f) {
                vaddscalar(p.x, d, 20.0f / len);
                // The farthest target sets the count: a distance of 50 gives 3 sub-steps, each
                // with a third of the time.
                const int need = static_cast<int>(std::ceil(len / 20.0f));
                k = need > k ? need : k;
            } else {
                vaddscalar(p.x, d, 1.0f);
            }
        }
        if (sub == 0 && k > 0) {
            steps = k;
            s /= static_cast<float>(k);
        }
        const uint8_t toggle = static_cast<uint8_t>(m_Info.m_anCaller[0]);
        std::memset(&m_Info, 0, sizeof(m_Info));
        m_Info.m_anCaller[0] = toggle;
        motion = ps.MoveRagdoll(&m_Info, s, m_nFixed > 0);
    }
    m_fLastStep = s;
    return motion;
}

bool CRagdoll2::AfterStep(const SRagdollCollisionInfo& before, float motion, bool paced)
{
    ConstrainedParticleSystem& ps = *m_pParticles;
    // Water: the toggle is set on the step the body enters water.
    const bool was = before.m_bInWater != 0;
    const bool now = m_Info.m_bInWater != 0;
    uint16_t toggle = before.m_anCaller[0] & 0xff;
    if (was || !now)
        toggle = 0;
    if (now && !was)
        toggle ^= 1;
    m_Info.m_anCaller[0] = toggle;
    const uint64_t oldBox = before.m_rWaterBox;
    // Clearing the box here makes the comparison further down see a change, so the body is removed
    // from the box it left.
    if (!now)
        m_Info.m_rWaterBox = 0;

    // Contacts.
    m_Info.m_bCaller = 0;
    m_Info.m_anCaller[1] = 0;
    for (int slot = 0; slot < 6; ++slot) {
        SRagdollCollisionInfo::SContact& c = m_Info.m_aContacts[slot];
        const bool hitBefore = before.m_aContacts[slot].m_bHit != 0;
        std::memset(c.m_afCaller, 0, sizeof(c.m_afCaller));
        c.m_afCaller[3] = c.m_bHit && !hitBefore ? 1.0f : 0.0f;  // a new contact
        if (!c.m_bHit)
            continue;
        m_Info.m_bCaller = 1;
        ++m_Info.m_anCaller[1];
        // Twelve bytes fill the first three floats and leave the new-contact mark in the fourth.
        std::memcpy(c.m_afCaller, ps.particles[kContactParticles[slot]].v, 12);
    }

    if (m_Info.m_rWaterBox != oldBox && m_pLnkObj) {
        const unsigned long self = m_pLnkObj->GetRef();
        if (ZWaterBox* box = WaterBoxOf(oldBox))
            box->Remove(self);
        if (ZWaterBox* box = WaterBoxOf(m_Info.m_rWaterBox))
            box->Add(self);
    }

    // The counters stand still while the ragdoll is in free fall. When every frame is stepped,
    // they advance only on PS2FrameTick, so a higher frame rate does not shorten them.
    if ((m_Info.m_bCaller || now) && (!paced || PS2FrameTick())) {
        if (toggle) {
            m_iTimeOutCounter = ZRagdollContainer::GetTimeOutValue();
            m_iRestCounter = 0;
        }
        if (m_iTimeOutCounter > 0)
            --m_iTimeOutCounter;
        // A decaying sum: steady motion m settles at 10 m, so the test below amounts to m under 5
        // times the threshold.
        m_fMotion = motion + 0.9f * m_fMotion;
        m_iRestCounter = m_fMotion < 50.0f * m_fRestThreshold ? m_iRestCounter + 1 : 0;
        // The threshold creeps up by 0.2 percent a count to 300, so a body that keeps jittering
        // can still come to rest.
        m_fRestThreshold = std::fmin(m_fRestThreshold * 1.002f, 300.0f);
    }

    // Rest takes more than 250 quiet counts in a row. A time-out counter that starts negative is
    // not decremented and so does not expire.
    if (m_bTimeOut && (m_iRestCounter > 250 || m_iTimeOutCounter == 0)) {
        m_bActive = false;
        PhysicsTraceCount(ePhysicsTraceRagdollRested);
        return false;
    }
    return true;
}

bool CRagdoll2::IsMoving() const
{
    if (!m_bActive || !m_pLnkObj)
        return false;
    if (!m_Info.m_bCaller && !m_Info.m_bInWater)
        return true;
    if (!m_Info.m_aContacts[0].m_bHit)
        return true;
    if (m_bDrag && m_nFixed > 0)
        return true;
    float mat[9];
    float pos[3];
    RagdollRootMatPos(m_pLnkObj, mat, pos);
    // The allowed drift scales with the last sub-step: 0.25 units at 0.025 s.
    if (vdist(pos, m_vLastRootPos) > 10.0f * m_fLastStep)
        return true;
    const int hits = m_Info.m_anCaller[1];
    // Counts as still with at least five contacts when slot 1 is among them, otherwise with four.
    return hits <= (m_Info.m_aContacts[1].m_bHit ? 4 : 3);
}
