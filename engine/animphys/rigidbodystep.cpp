// The rigid body's frame: one capped step of the tetrahedron, hull-vertex and centre collision
// against the strips near the body, rest detection and impact sounds.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/physicstrace.h"
#include "engine/animphys/rigidbody.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "host/frametiming.h"

#include <cmath>
#include <cstring>

namespace {

ZMessageResolver s_msgCollision("Collision");

// Gives 0 without a system interface. FrameUpdate then gets a step of 0 and does not call Move.
float FrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

int32_t GameTicks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

// The strip buffer of one step's collision box.
constexpr unsigned kScratchBytes = 65536;

// The plane of a hit triangle in the box's root space: its unit normal (up when the triangle
// is too small to give one) and its first corner.
void TriangleRootPlane(ZCollisionBox* box, const float* triangle, float* n, float* corner)
{
    const float* c0 = triangle;
    const float e2[3] = {triangle[6] - c0[0], triangle[7] - c0[1], triangle[8] - c0[2]};
    const float e1[3] = {triangle[3] - c0[0], triangle[4] - c0[1], triangle[5] - c0[2]};
    // The order e2 x e1 decides which side the normal points to; swapping it would flip the sign
    // of the depth in SettleOnContacts and of the inward speed in CheckCollision4a. The length is
    // twice the triangle's area: perpendicular legs of 10 and 10 give 100 and are normalised, legs
    // of 0.5 and 1 give 0.5 and fall back to up.
    vcross(n, e2, e1);
    if (vlen(n) < 0.99999f) {
        n[0] = 0.0f;
        n[1] = 1.0f;
        n[2] = 0.0f;
    } else {
        vnorm(n);
    }
    box->GetRootVect(n);
    box->GetRootPoint(corner, c0);
}

}  // namespace

// Moves the body, then judges rest from two separate measures: the change of its kinetic energy,
// counted in ticks, and a decaying sum of Move's result. Either one can end the event. The contact
// that Move recorded is reported last, to both objects.
void CRigidBody::FrameUpdate()
{
    if ((m_nFlags & (kFlagSetUp | kFlagMoving)) != (kFlagSetUp | kFlagMoving))
        return;
    UpdateElevatorState();
    if (m_lVertexCount == 0)
        return;
    const float frame = FrameTime();
    // A frame of 0.2 s moves the body by 0.05 s only: it falls behind the clock instead of taking
    // a long step.
    const float h = std::fmin(frame, 0.05f);
    const float d = h > 0.0f ? Move(h) : 0.0f;

    const float f = PS2FrameFraction();
    // Both branches keep a decaying sum of d. With a constant d the first settles at d / 0.075,
    // about 13.3 d, and the second at f times that, because its gain contains the same 1 - decay
    // that its steady state is divided by.
    if (PS2FrameRate()) {
        m_fMotion = d + 0.925f * m_fMotion;
    } else {
        const float decay = PS2FrameDecay(0.925f);
        m_fMotion = decay * m_fMotion + d * f * (1.0f - decay) / (1.0f - 0.925f);
    }

    const float energy = KineticEnergy(nullptr);
    // Rest needs an energy that is both low and nearly unchanged. The 17th counted tick stops the
    // body; a single frame outside these limits starts the count again.
    if (std::fabs(m_fLastKineticEnergy - energy) < 0.05f * f && energy < 2.0f) {
        if (PS2FrameTick() && ++m_nRestCounter > 16) {
            m_nFlags &= ~kFlagMoving;
            PhysicsTraceCount(ePhysicsTraceRigidRested);
        }
    } else {
        m_nRestCounter = 0;
    }
    m_fLastKineticEnergy = energy;

    if ((m_nFlags & (kFlagSetUp | kFlagMoving)) != (kFlagSetUp | kFlagMoving) || m_fMotion < m_fRestThreshold) {
        // A removed event is only marked as ending: its members stay valid for this frame.
        DisableRemove(false);
    }
    // The threshold grows with the uncapped frame time, by 1.002 per 0.05 s or about 4 percent in
    // a second, so a body that keeps jittering is ended sooner or later.
    m_fRestThreshold *= std::pow(1.002f, frame / 0.05f);

    if (m_pImpactGeom && m_pGeom) {
        COLI coli;
        // The COLI fields carry other things than a line query's result: m_vStart takes the vector
        // that KineticEnergy writes and m_fFraction the energy itself. ZShatter::HandleCollision
        // reads them that way, so both ends must change together.
        KineticEnergy(coli.m_vStart);
        for (int k = 0; k < 3; ++k) {
            // Move saved the position from before its step in m_vPrevPosition, so this is the way
            // travelled in the step.
            coli.m_vSegment[k] = m_vPosition[k] - m_vPrevPosition[k];
            coli.m_vHit[k] = m_vPosition[k];
        }
        coli.m_fFraction = KineticEnergy(nullptr);
        coli.m_iMaterial = static_cast<int32_t>(m_lImpactMaterial);
        ZGEOM* touched = m_pImpactGeom->m_pGeom;
        coli.m_rGeom = touched ? touched->GetRef() : 0;
        if (touched)
            touched->SendCommand(s_msgCollision.Id(), &coli, m_pGeom);
        // Tested again because the touched object's handlers have run since the first test.
        if (m_pGeom)
            m_pGeom->SendCommand(s_msgCollision.Id(), &coli, m_pGeom);
    }
}

// Steps the tetrahedron by h, corrects it against the strips in a query box and writes the
// resulting pose to the object. h must be above zero, since it is a divisor below; FrameUpdate
// sees to that. The result measures the motion before the collision passes and is 0 when the body
// cannot move or has just been stopped.
float CRigidBody::Move(float h)
{
    const uint64_t trace = PhysicsTraceBegin();
    if ((m_nFlags & (kFlagSetUp | kFlagMoving)) != (kFlagSetUp | kFlagMoving) || !m_pGeom) {
        PhysicsTraceEnd(ePhysicsTraceRigidMove, trace);
        return 0.0f;
    }
    if (m_rElevator) {
        const float delta = GetElevatorDeltaY();
        if (delta != 0.0f) {
            // Current, ok and old positions shift together, so x - oldx stays the same and the
            // ride adds no speed.
            for (int i = 0; i < m_Particles.m_iNumParticles; ++i) {
                Particle& p = m_Particles.particles[i];
                p.x[1] += delta;
                p.ok_x[1] += delta;
                p.oldx[1] += delta;
            }
            // On a rise the start of CheckCollision4b's sweep rides along. On a descent it stays
            // at the higher point, so the sweep covers the way down as well.
            if (delta > 0.0f)
                m_vLastCentre[1] += delta;
        }
    }
    // A countdown of 0 on entry means no time limit. One that reaches 0 here clears the moving
    // flag, which makes FrameUpdate call DisableRemove.
    if (m_nLifeCountdown != 0) {
        if (PS2FrameTick())
            --m_nLifeCountdown;
        if (m_nLifeCountdown == 0) {
            m_nFlags &= ~kFlagMoving;
            PhysicsTraceEnd(ePhysicsTraceRigidMove, trace);
            return 0.0f;
        }
    }
    m_pGeom->GetRootTM(m_mMatrix, m_vPosition);

    m_Particles.MoveRigidBody(h);
    float meanX[3];
    float meanOld[3];
    MeanPosition(meanX);
    for (int k = 0; k < 3; ++k)
        meanOld[k] = 0.25f * (m_Particles.particles[1].oldx[k] + m_Particles.particles[2].oldx[k] +
                              m_Particles.particles[3].oldx[k] + m_Particles.particles[4].oldx[k]);
    // A body that has dropped this far is stopped before any collision work is spent on it.
    if (m_Particles.particles[1].x[1] < -10000.0f) {
        m_nFlags &= ~kFlagMoving;
        PhysicsTraceEnd(ePhysicsTraceRigidMove, trace);
        return 0.0f;
    }

    // The query box around the hull at the new and the old particle positions.
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    // Hull vertices are not stored as positions: each is a weighted sum of particles 1 to 4.
    // Taking the old and the new sum puts the whole step inside the box.
    for (uint32_t v = 0; v < m_lVertexCount; ++v) {
        const SVertexRep& rep = m_pVertexReps[v];
        float now[3] = {0.0f, 0.0f, 0.0f};
        float before[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) {
                now[k] += rep.w[i] * m_Particles.particles[1 + i].x[k];
                before[k] += rep.w[i] * m_Particles.particles[1 + i].oldx[k];
            }
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], std::fmin(now[k], before[k]));
            hi[k] = std::fmax(hi[k], std::fmax(now[k], before[k]));
        }
    }
    float centre[3];
    float half[3];
    for (int k = 0; k < 3; ++k) {
        centre[k] = (lo[k] + hi[k]) * 0.5f;
        // 0.5 would fit exactly; 0.6 leaves a margin. An extent from 0 to 10 gives centre 5 and
        // half size 6, so the box spans -1 to 11.
        half[k] = 0.6f * (hi[k] - lo[k]);
    }
    // From here on, a non-null value means a contact found in this step.
    m_pImpactGeom = nullptr;

    ZCollisionBase* module = ZCollisionBase::s_pCollisionBase;
    alignas(16) char scratch[kScratchBytes];
    // Without a module or a box the passes below still run, but the body moves with no collision.
    // A locked box works in the stack buffer, so it has to be unlocked before this method returns.
    ZCollisionBox* box = module ? module->LockCollisionBox(scratch, sizeof(scratch)) : nullptr;
    if (box) {
        float identity[9];
        mreset(identity);
        box->SetBox(identity, centre, half);
        box->GetStrips((m_nFlags & kFlagCoin) ? 2u : 32u);
    }
    const int passes = PcPhysics() ? 4 : 3;
    for (int pass = 0; pass < passes; ++pass) {
        m_Particles.ProjectConstraints2(4);
        // During a pass v is the displacement over the step, not a speed per second.
        // CheckCollision4a corrects x and v separately.
        for (int i = 0; i < m_Particles.m_iNumParticles; ++i)
            for (int k = 0; k < 3; ++k)
                m_Particles.particles[i].v[k] = m_Particles.particles[i].x[k] - m_Particles.particles[i].oldx[k];
        if (box)
            CheckCollision4a(box);
        // Rebuilding oldx from v keeps a position correction from turning into speed. With x 10
        // and oldx 8, v is 2; if the contact lifts x to 11 and leaves v alone, oldx becomes 9.
        for (int i = 0; i < m_Particles.m_iNumParticles; ++i)
            for (int k = 0; k < 3; ++k)
                m_Particles.particles[i].oldx[k] = m_Particles.particles[i].x[k] - m_Particles.particles[i].v[k];
        m_Particles.ProjectConstraints2(4);
    }
    if (box) {
        // The passes leave a resting body sunk by about one step's fall (the last projection
        // after each correction lowers the vertices again), which made its resting height depend
        // on the frame rate: a rigid lift takes the rest out without adding speed.
        for (int settle = 0; settle < 2 && SettleOnContacts(box); ++settle) {
        }
        // The centre sweep has to see the position after the last lift. It moves x and not oldx,
        // so its correction also changes the v computed at the end.
        CheckCollision4b(box);
        module->UnlockCollisionBox(box);
    }

    float startMatrix[9];
    float startPosition[3];
    m_pGeom->GetRootTM(startMatrix, startPosition);
    SetMatPosFromTetrahedron();
    m_pGeom->SetRootTM(m_mMatrix, m_vPosition);
    // Saved from before SetRootTM, since m_vPosition already holds the new position here.
    std::memcpy(m_vPrevPosition, startPosition, 12);

    // Stores v as displacement per 0.02 s whatever the step was: 2 units in a step of 0.04 s
    // become 1.
    const float scale = 0.02f / h;
    for (int i = 0; i < m_Particles.m_iNumParticles; ++i)
        for (int k = 0; k < 3; ++k)
            m_Particles.particles[i].v[k] = (m_Particles.particles[i].x[k] - m_Particles.particles[i].oldx[k]) * scale;

    PhysicsTraceEnd(ePhysicsTraceRigidMove, trace);
    // At h = 0.02 the divisor is 0.02, so 0.1 units of travel give 5. At h = 0.04 it is 0.08, and
    // 0.2 units, the same speed, give 2.5.
    return vdist(meanX, meanOld) / (50.0f * h * h);
}

// Casts a line from the body's centre to each hull vertex; a surface hit on the way means that the
// vertex has gone through it. Contacts are resolved one after another, so a later vertex is
// rebuilt from particles that earlier ones have moved. The centre is not recomputed in between.
void CRigidBody::CheckCollision4a(ZCollisionBox* box)
{
    float mean[3];
    MeanPosition(mean);
    float centre[3];
    box->GetLocalPoint(centre, mean);
    for (uint32_t v = 0; v < m_lVertexCount; ++v) {
        const SVertexRep& rep = m_pVertexReps[v];
        float q[3];
        VertexPoint(rep, q);
        float local[3];
        box->GetLocalPoint(local, q);
        const float delta[3] = {local[0] - centre[0], local[1] - centre[1], local[2] - centre[2]};
        SExtendedImpactInfo hit;
        if (!box->CalcLineCollisionLocal(hit, centre, delta, false))
            continue;
        if (hit.m_fFraction < 0.0f || hit.m_fFraction > 1.0f)
            continue;
        m_pImpactGeom = hit.m_pRecord;
        m_lImpactMaterial = hit.m_lMaterial;
        // For a coin, a surface of material 0 still counts as the contact and may sound, but it
        // does not push the coin.
        const bool resolve = !(m_nFlags & kFlagCoin) || hit.m_lMaterial != 0;
        if (resolve) {
            float n[3], corner[3];
            TriangleRootPlane(box, hit.m_Triangle, n, corner);
            float target[3];
            // Signed distance from the vertex to the plane along n. For a floor at y = 0 and a
            // vertex at y = -3 it is 3, and the target lies at y = 0.
            const float along = (corner[0] - q[0]) * n[0] + (corner[1] - q[1]) * n[1] + (corner[2] - q[2]) * n[2];
            for (int k = 0; k < 3; ++k)
                target[k] = q[k] + n[k] * along;
            // Spread the correction so that the rebuilt vertex lands on the target.
            const float inv = rep.sum2 > 0.0f ? 1.0f / rep.sum2 : 0.0f;
            // With four weights of 0.25 and sum2 = 0.25, inv is 4: each particle moves by the full
            // correction, and so does their weighted sum. A sum2 of 0 leaves the particles alone.
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 3; ++k)
                    m_Particles.particles[1 + i].x[k] += (target[k] - q[k]) * rep.w[i] * inv;
            float u[3] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 3; ++k)
                    u[k] += rep.w[i] * m_Particles.particles[1 + i].v[k];
            const float nu = n[0] * u[0] + n[1] * u[1] + n[2] * u[2];
            // Takes out just the part of the vertex's velocity that goes into the surface. A
            // vertex already leaving keeps its speed, and nothing bounces.
            if (nu < 0.0f) {
                for (int i = 0; i < 4; ++i)
                    for (int k = 0; k < 3; ++k)
                        m_Particles.particles[1 + i].v[k] += n[k] * (-nu * rep.w[i] * inv);
            }
            float slide[3] = {0.0f, 0.0f, 0.0f};
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 3; ++k)
                    slide[k] += rep.w[i] * m_Particles.particles[1 + i].v[k];
            const float speed = vnorm(slide);
            // vnorm left the direction in slide and returned the length, so this halves the
            // vertex's remaining velocity as friction: 4 becomes 2. It applies per contact and per
            // pass.
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 3; ++k)
                    m_Particles.particles[1 + i].v[k] += slide[k] * (-0.5f * speed * rep.w[i] * inv);
        }
        PlaySound();
    }
}

// Lifts the whole body out of its deepest contact and returns whether it did. One call handles one
// surface, so Move calls it a second time for a body that touches two. It records no contact and
// plays no sound.
bool CRigidBody::SettleOnContacts(ZCollisionBox* box)
{
    float mean[3];
    MeanPosition(mean);
    float centre[3];
    box->GetLocalPoint(centre, mean);
    float deepest = 0.0f;
    float lift[3] = {0.0f, 0.0f, 0.0f};
    for (uint32_t v = 0; v < m_lVertexCount; ++v) {
        float q[3];
        VertexPoint(m_pVertexReps[v], q);
        float local[3];
        box->GetLocalPoint(local, q);
        const float delta[3] = {local[0] - centre[0], local[1] - centre[1], local[2] - centre[2]};
        SExtendedImpactInfo hit;
        if (!box->CalcLineCollisionLocal(hit, centre, delta, false))
            continue;
        if (hit.m_fFraction < 0.0f || hit.m_fFraction > 1.0f)
            continue;
        if ((m_nFlags & kFlagCoin) && hit.m_lMaterial == 0)
            continue;
        float n[3], corner[3];
        TriangleRootPlane(box, hit.m_Triangle, n, corner);
        const float depth = (corner[0] - q[0]) * n[0] + (corner[1] - q[1]) * n[1] + (corner[2] - q[2]) * n[2];
        // Starting from 0, this also drops vertices on the outer side of the plane, whose depth is
        // negative.
        if (depth > deepest) {
            deepest = depth;
            for (int k = 0; k < 3; ++k)
                lift[k] = n[k] * depth;
        }
    }
    if (deepest <= 0.0f)
        return false;
    // The body's mean speed into the surface goes too (its turning is kept).
    float normal[3] = {lift[0] / deepest, lift[1] / deepest, lift[2] / deepest};
    float inward = 0.0f;
    for (int i = 1; i <= 4; ++i)
        for (int k = 0; k < 3; ++k)
            inward += 0.25f * (m_Particles.particles[i].x[k] - m_Particles.particles[i].oldx[k]) * normal[k];
    // Clamped to zero or below, so a body moving away from the surface is not slowed.
    inward = inward < 0.0f ? inward : 0.0f;
    for (int i = 1; i <= 4; ++i)
        for (int k = 0; k < 3; ++k) {
            m_Particles.particles[i].x[k] += lift[k];
            // x and oldx rise together, which adds no speed; the extra term cancels the inward
            // part. With an upward normal and inward = -0.3, oldx ends 0.3 lower than the lift
            // alone would put it, and the mean vertical displacement goes from -0.3 to 0. The four
            // particles get the same change, so their relative motion stays.
            m_Particles.particles[i].oldx[k] += lift[k] + normal[k] * inward;
        }
    return true;
}

// Catches a body whose centre has crossed a surface. The lines in CheckCollision4a start at the
// new centre and can miss that, so this one runs from the last centre known to be free to the
// present one.
void CRigidBody::CheckCollision4b(ZCollisionBox* box)
{
    float mean[3];
    MeanPosition(mean);
    float from[3];
    float to[3];
    box->GetLocalPoint(from, m_vLastCentre);
    box->GetLocalPoint(to, mean);
    const float delta[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    SExtendedImpactInfo hit;
    if (!box->CalcLineCollisionLocal(hit, from, delta, false)) {
        // The start of the sweep advances here, after a query without a hit. After a hit it stays
        // on the near side of the surface.
        std::memcpy(m_vLastCentre, mean, 12);
        return;
    }
    if (hit.m_fFraction < 0.0f || hit.m_fFraction > 1.0f)
        return;
    m_pImpactGeom = hit.m_pRecord;
    m_lImpactMaterial = hit.m_lMaterial;
    if (!(m_nFlags & kFlagCoin) || hit.m_lMaterial != 0) {
        // Puts the centre back where the sweep began: from y = -2 to a last centre at y = 5, the
        // four particles move up by 7.
        for (int i = 1; i <= 4; ++i)
            for (int k = 0; k < 3; ++k)
                m_Particles.particles[i].x[k] += m_vLastCentre[k] - mean[k];
    }
    PlaySound();
}

// Needs m_pImpactGeom and m_lImpactMaterial set by the caller. It is called for every contact
// found, several times in a step, and the time test keeps that down to single sounds.
void CRigidBody::PlaySound()
{
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (!sound || !m_pImpactGeom || !m_pGeom)
        return;
    const int32_t now = GameTicks();
    // The time of the last contact is renewed below even when nothing plays, so a body that keeps
    // touching stays silent. A new sound needs a gap of at least 154 on the frame clock and uses
    // up one of the sounds left.
    if (m_nImpactSoundsLeft > 0 && now >= m_tLastContact.secs + 154) {
        uint32_t index = 0;
        BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance;
        // If any part of the lookup is missing, the sound is still added, with index 0.
        if (m_lSoundMaterial && m_MaterialProperty_SoundMaterial >= 0 && db) {
            int32_t surface = 0;
            if (db->GetPropertyValue(m_lImpactMaterial, m_MaterialProperty_SoundMaterial, &surface))
                index = sound->GetMapping(m_lSoundMaterial, static_cast<uint32_t>(surface));
        }
        ZGEOM* room = m_pImpactGeom->GetOwnerRoom();
        if (room && room->IsA<ZGROUP>()) {
            float point[3] = {0.0f, 0.0f, 0.0f};
            m_pGeom->GetRootPoint(point);
            // AddSound3d is called on the room, so the point is converted from root space to the
            // room's space first.
            room->m_pBaseGeom->GetLocalPoint(point);
            float identity[9];
            mreset(identity);
            // The test for 3 allows the event just while the count stands at 3; the sound played
            // then lowers it.
            const bool event = m_nImpactSoundsLeft == 3 && (m_nFlags & kFlagImpactEvent) && !m_bNoImpactEvent;
            static_cast<ZGROUP*>(room)->AddSound3d(identity, point, static_cast<int>(index), event ? 17 : 0,
                                                   static_cast<int>(m_pGeom->GetRef()), 0);
        }
        --m_nImpactSoundsLeft;
    }
    m_tLastContact.secs = now;
}
