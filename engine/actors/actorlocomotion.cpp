// The actor's locomotion step: on screen the state machine picks entries and transitions of the
// move set while the body follows the boid's tracker under speed control and turns towards its
// course; off screen the body walks straight at the preferred speed and animates only near the
// player, for its footsteps. Restart and reset of the working state live here too.
#include "engine/actors/actor.h"
#include "engine/actors/actorturn.h"
#include "engine/actors/humanboid.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/geom.h"

#include <cmath>

namespace {

// Stands in for a negative dt in LocoFromMotion; without a system interface the step has zero
// length.
float FrameTime()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

// Bit 0 of Mode must be set and bit 2 clear, so Mode 1 or 3 counts as playing and 5 does not. A
// null layer or one without a header does not play.
bool Plays(const Animation::ActiveAnimation* layer)
{
    return layer && layer->header && (layer->Mode & 5) == 1;
}

// Keeps exactly 1.0 as the end of a clip instead of wrapping it to the first frame: 1.25 gives
// 0.25 and -0.25 gives 0.75, but 1.0 stays 1.0.
float Fraction(float v)
{
    return v == 1.0f ? 1.0f : v - std::floor(v);
}

// A zero vector has no direction and would divide by zero, so the fallback is copied in as it
// stands; callers pass one that is already of unit length.
void Normalise2(float* v, const float* fallback)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (length > 0.0f) {
        v[0] /= length;
        v[1] /= length;
    } else {
        v[0] = fallback[0];
        v[1] = fallback[1];
    }
}

}  // namespace

// Stands the body at pos, facing the 2D direction forward, which need not be of unit length. The
// ground probe gets pos itself, so a caller that must keep its own position passes a copy.
void ZActor::PlaceBody(float* pos, const float* forward, bool probe, float dt)
{
    if (probe)
        ShootIntoGroundRegularly(pos, true, true, dt);
    const float length = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1]);
    // A zero direction gives no matrix, so just the position is set.
    if (length == 0.0f) {
        SetActorWorldPosition(pos);
        return;
    }
    // SetActorPosDir's matrix for a level direction: rows z (the negated direction), y up, x.
    const float zx = -forward[0] / length, zz = -forward[1] / length;
    // For forward (0, 1) the z row is (0, 0, -1) and the x row (-1, 0, 0). LocoFromMotion relies
    // on this layout when it negates the z row to get a direction back.
    const float matrix[9] = {zx, 0.0f, zz, 0.0f, 1.0f, 0.0f, zz, 0.0f, -zx};
    SetActorRootTM(matrix, pos);
}

// Starts the sound in step with the clip: phase 0.25 of a 40-frame clip starts it at frame 10.
void ZActor::StartCurrentAnimSound(float phase)
{
    if (m_pCurrentAnim)
        StartAnimSound(m_pCurrentAnim->m_lSoundId, SoundSlotOf(m_pCurrentAnim), nullptr,
                       Fraction(phase) * float(m_pCurrentAnim->m_sFrames), false, 0);
}

void ZActor::StopCurrentAnimSound()
{
    if (m_pCurrentAnim)
        StopAnimSound(SoundSlotOf(m_pCurrentAnim), 0, true);
}

// Keeps the index and the pointer in agreement: a missing set or transition gives -1 and null.
// Both flags are rewritten from the transition, so a caller that wants to force one must set it
// after this call.
void ZActor::TakeTransition(Locomotion::ZSet* set, int index)
{
    Locomotion::ZTransition* tr = set ? set->Transition(index) : nullptr;
    m_CurrentTransition = int8_t(tr ? index : -1);
    m_pCurrentTransition = tr;
    const bool mirrored = tr && tr->Anim() && tr->Anim()->m_bMirrored;
    m_LocoFlags = mirrored ? (m_LocoFlags | kLocoMirrored) : (m_LocoFlags & ~kLocoMirrored);
    m_LocoFlags = tr && tr->RootMotion() ? (m_LocoFlags | kLocoRootMotion) : (m_LocoFlags & ~kLocoRootMotion);
}

void ZActor::SetCurrentAnimation(ZAnimVariationHandle handle)
{
    SetCurrentAnimation(handle, m_VariationMask, m_VariationSeed);
}

// The handle may resolve to no clip; the current animation is then null and the old blend time
// stays.
void ZActor::SetCurrentAnimation(ZAnimVariationHandle handle, uint32_t variant, float seed)
{
    m_pCurrentAnim = GetAnimHeaderFromVariation(handle, variant, seed);
    if (m_pCurrentAnim)
        m_fAnimBlendTime = m_pCurrentAnim->m_fLength;
}

// Used when the actor has no move set. A locked actor returns before pos or out is touched. The
// ground probe runs here, so PlaceBody is told not to probe a second time.
void ZActor::FallbackBehavior(const LocomotionInfo& info, float* pos, float* out, float dt)
{
    if (m_Mask1 & kMaskLocked)
        return;
    ShootIntoGroundRegularly(pos, true, true, dt);
    PlaceBody(pos, info.m_vCurrentDir, false, dt);
    if (out)
        out[0] = pos[0], out[1] = pos[1], out[2] = pos[2];
}

// Drops the clip, transition and entry but leaves the state alone, so a caller may choose the
// state before or after it. Afterwards the entry is -1, which makes the moving state pick a fresh
// one.
void ZActor::ResetCurrentAnimation()
{
    StopAllAnims(false);
    m_CurrentEntry = -1;
    m_CurrentTransition = -1;
    m_pCurrentTransition = nullptr;
    m_pTransitionAnim = nullptr;
    m_pCurrentAnim = nullptr;
    // A negative value means that no sound has been started yet, so the next walk cycle starts one
    // whatever its phase.
    m_fLastSoundPhase = -1.0f;
    // Negative means that no stop length has been chosen for this approach; zero would mean
    // chosen, with no correction.
    m_fStopTransitionLength = -1.0f;
    m_fCycleCorrectionSpeed = 0.0f;
    // With both aim flags set, the cycle correction may aim for phase 0 or 0.5, whichever is
    // nearer.
    m_LocoFlags |= kLocoRootMotion | kLocoAimPhase0 | kLocoAimPhaseHalf;
    m_LocoFlags &= ~(kLocoMirrored | kLocoStop | kLocoNoDirection);
    m_fCyclePhase = 0.0f;
}

// Forgets the animation pointers without stopping the layers. State LOCO_NONE makes the next
// LocoFromMotion call RestartLocomotionSystem, which does stop them.
void ZActor::ResetLocomotionSystem()
{
    m_fCyclePhase = 0.0f;
    m_CurrentEntry = 0;
    m_CurrentTransition = -1;
    m_pCurrentTransition = nullptr;
    m_pTransitionAnim = nullptr;
    m_pCurrentAnim = nullptr;
    SetLocoState(LOCO_NONE, LOCO_NONE);
    m_LocoFlags &= ~kLocoStopTurns;
}

void ZActor::RestartLocomotionSystem()
{
    StopAllAnims(false);
    m_CurrentEntry = 0;
    m_pCurrentAnim = nullptr;
    // No boid, zero speed or at most 0.5 left to go means standing. A boid at speed 100 with 300
    // left restarts in the moving state.
    const bool stand = !m_pBoid || m_pBoid->m_fSpeed == 0.0f || m_pBoid->TotalRemaining() <= 0.5f;
    SetLocoState(stand ? LOCO_STAND : LOCO_MOVE, LOCO_NONE);
    ResetCurrentAnimation();
    m_LastPreferredState = 0;
    // A large value keeps the first step after a restart from seeing the remaining distance as
    // grown, which would count as a new target.
    m_fLastRemaining = 999999.0f;
}

// One on-screen step: gather the motion data, let the state machine choose a clip, move tracker
// and body, then let the state machine react to the movement and set the pose. A negative dt asks
// for the frame time.
void ZActor::LocoFromMotion(const float*, const float*, const float* pos, float* out, bool wanted, float dt)
{
    if (dt < 0.0f)
        dt = FrameTime();
    ZHumanBoid* boid = m_pBoid;
    m_LocoFlags |= kLocoRan;
    if (LocoState() == LOCO_NONE)
        RestartLocomotionSystem();
    // During a transition the phase is read back from its layer: frame 15 of a 31-frame clip is 15
    // / 30 = 0.5. A layer that has stopped playing counts as phase 1, so the transition can
    // finish.
    if (m_pTransitionAnim) {
        const Animation::Header* h = m_pTransitionAnim->header;
        m_fCyclePhase = Plays(m_pTransitionAnim) && h && h->m_sFrames > 1
                            ? m_pTransitionAnim->Frame / float(h->m_sFrames - 1)
                            : 1.0f;
    }

    LocomotionInfo info;
    info.m_fTimeStep = dt;
    info.m_iPreviousState = LocoState();
    info.m_bMoveAllowed = info.m_bMoveRequested = wanted;
    info.m_bHurry = boid && (boid->m_Mask & ZBoid::kMaskHurry) != 0;
    GetActorForward2D(info.m_vActorForward);

    float body[3];
    GetActorWorldPosition(body);
    // An explicit pos takes precedence over the boid's tracker. Just x and z are compared below,
    // as the height comes from the ground probe.
    const float* tracker = pos ? pos : (boid ? boid->m_Tracker : body);
    if (tracker[0] != body[0] || tracker[2] != body[2]) {
        float p[3] = {tracker[0], tracker[1], tracker[2]};
        ShootIntoGroundRegularly(p, true, true, dt);
        SetActorWorldPosition(p);
        body[0] = p[0], body[1] = p[1], body[2] = p[2];
    }
    // A playing transition blocks new stops and sharp turns. The caller's wish stays in
    // m_bMoveRequested, from which it is restored if the transition is broken off.
    if (Plays(m_pTransitionAnim))
        info.m_bMoveAllowed = false;

    if (boid) {
        boid->GetLocomotionInfo(info.m_fSpeed, info.m_vCurrentDir, info.m_vWantedDir, info.m_fRemaining,
                                info.m_fEndSpeed, info.m_vEndDir);
    }
    if (info.m_fRemaining < 0.0f)
        info.m_fRemaining = 0.0f;
    // The order of these fallbacks matters: the wanted direction is filled in before the current
    // one can borrow it.
    if (info.m_fSpeed == 0.0f)
        info.m_vCurrentDir[0] = info.m_vActorForward[0], info.m_vCurrentDir[1] = info.m_vActorForward[1];
    if (info.m_vWantedDir[0] == 0.0f && info.m_vWantedDir[1] == 0.0f)
        info.m_vWantedDir[0] = info.m_vActorForward[0], info.m_vWantedDir[1] = info.m_vActorForward[1];
    if (info.m_vCurrentDir[0] == 0.0f && info.m_vCurrentDir[1] == 0.0f)
        info.m_vCurrentDir[0] = info.m_vWantedDir[0], info.m_vCurrentDir[1] = info.m_vWantedDir[1];

    Locomotion::ZSet* set = ZMoveSets::Get(m_MoveSetNr);
    info.m_pMoveSet = set;
    info.m_bApproachingFinal = boid && boid->m_CurrentTarget.m_bFinal && !boid->FollowsSubTarget();
    if (IsOnStairs()) {
        // Going up, the surface normal leans against the forward direction. Forward (1, 0) with a
        // normal of x -0.5 gives -0.5 and slope 1; zero or more counts as down.
        const float along = info.m_vActorForward[0] * m_ContactNormal[0] + info.m_vActorForward[1] * m_ContactNormal[2];
        info.m_iSlope = along < 0.0f ? 1 : -1;
    }
    const int kind = info.m_iSlope == 0 ? 0 : (info.m_iSlope > 0 ? 1 : 2);
    // Hurrying takes precedence over the slope, but the speed multiplier below applies in every
    // case.
    if (info.m_bHurry)
        info.m_fDesiredSpeed = m_fMaxEntrySpeed;
    else if (kind != 0)
        info.m_fDesiredSpeed = GetPreferredSpeed(info, kind);
    else
        info.m_fDesiredSpeed = m_fPreferredSpeed;
    info.m_fDesiredSpeed *= m_fMoveSpeedMultiplier;

    if ((m_LocoFlags & kLocoFree) && OnScreen() && m_AnimModel.m_bInitialised)
        DeterminePathLookAt(info);

    if (!set) {
        float p[3] = {body[0], body[1], body[2]};
        FallbackBehavior(info, p, out, dt);
    } else {
        // This may pass through several states in one call, so the clip, transition and phase can
        // all differ afterwards.
        HandleState(info);
        if (m_pCurrentAnim && m_pCurrentAnim->m_sFrames > 1) {
            const float frames = float(m_pCurrentAnim->m_sFrames - 1);
            // Time left over from the previous clip is played into the new one at 25 frames per
            // second, whole cycles dropped: 0.1 seconds is 2.5 frames, or 0.1 of a 26-frame clip.
            // A playing transition takes it on its layer, since its phase is read from there.
            if (info.m_fCarriedTime > 0.0f) {
                const float cycles = info.m_fCarriedTime * 25.0f / frames;
                const float part = cycles - std::floor(cycles);
                if (Plays(m_pTransitionAnim))
                    m_pTransitionAnim->Frame += part * frames;
                else
                    m_fCyclePhase += part;
            }
            info.m_fCarriedTime = 0.0f;
            if (!m_pTransitionAnim)
                m_fCyclePhase = Fraction(m_fCyclePhase);
        }
        const float* look = m_AnimModel.m_vLookAt;
        const bool lookActive = m_AnimModel.m_fLookWeight != 0.0f && (look[0] != 0.0f || look[1] != 0.0f || look[2] != 0.0f);
        const bool locked = (m_Mask1 & kMaskLocked) != 0;
        float forward[2];
        GetActorForward2D(forward);
        const float s = info.m_fDesiredSpeed;
        // Unless locked, the body turns by `angle` from its forward direction (the look counter-
        // turning) and stands at the boid's tracker.
        const auto turnAndPlace = [&](float angle) {
            if (locked)
                return;
            float turned[2];
            RotateDir2D(forward, angle, turned);
            if (lookActive)
                LookAtCounterRotate(angle, false);
            // A copy goes to the probe, so that the boid's tracker keeps its own height while out
            // gets the position as placed.
            float p[3] = {boid->m_Tracker[0], boid->m_Tracker[1], boid->m_Tracker[2]};
            PlaceBody(p, turned, true, dt);
            if (out)
                out[0] = p[0], out[1] = p[1], out[2] = p[2];
        };

        if (Plays(m_pTransitionAnim) && boid) {
            m_pTransitionAnim->Blend = m_fAnimBlendTime;
            float matrix[9], root[3], delta[3];
            GetActorRootTM(matrix, root);
            // The clip's movement is relative to the body; the root matrix turns it into world
            // space.
            vmmul(delta, m_vGroundDelta, matrix);
            float angle;
            if (m_LocoFlags & kLocoRootMotion) {
                const float was[3] = {boid->m_Tracker[0], boid->m_Tracker[1], boid->m_Tracker[2]};
                boid->MoveTracker(-1.0f, delta[0], delta[2], dt);
                // The animation's own motion stops at the edge of the walkable space.
                PF4::ZInterface* navigation = GetPathFinder4();
                // The move is undone just when it crosses from inside to outside. A tracker that
                // was already outside may go on moving and so can come back in.
                if (navigation && !navigation->PositionInside(boid->m_Tracker) && navigation->PositionInside(was)) {
                    boid->m_Tracker[0] = was[0], boid->m_Tracker[2] = was[2];
                    boid->MoveTracker(-1.0f, 0.0f, 0.0f, dt);
                }
                float turned[9], f[2];
                mmmul(turned, m_mGroundDelta, matrix);
                f[0] = -turned[0], f[1] = -turned[2];
                Normalise2(f, forward);
                // The huge rate lifts the turn limit, so this is the full angle turned by the clip
                // in this step.
                angle = turnTowardsRelative(forward, f, 1e9f, 1.0f);
                // On top of the clip's turn the body is steered towards the wanted direction, by
                // at most a fifth of the turn rate: rate 5 and dt 0.04 allow 0.04.
                const float limit = set->m_fTurnRate * 0.2f * dt;
                float toWanted = turnTowardsRelative(f, info.m_vWantedDir, 1e9f, 1.0f);
                toWanted = toWanted > limit ? limit : (toWanted < -limit ? -limit : toWanted);
                angle += toWanted;
            } else {
                const float length = std::sqrt(delta[0] * delta[0] + delta[2] * delta[2]);
                // Without root motion the clip gives just the distance and the tracker keeps to
                // its own course; a zero dt must not divide.
                boid->MoveTracker(dt > 0.0f ? length / dt : 0.0f, 0.0f, 0.0f, dt);
                angle = turnTowardsRelative(forward, info.m_vCurrentDir, s / 127.0f * set->m_fTurnRate, dt);
            }
            turnAndPlace(angle);
        } else if (boid) {
            const float v = boid->m_fSpeed, r = info.m_fRemaining;
            // The constant deceleration that brings speed v to zero in distance r: v 100 and r 50
            // give -100.
            const float u = v > 0.0f && r > 0.0f ? -v * v / (2.0f * r) : 0.0f;
            float a = set->m_fAccelerationFactor * (info.m_bHurry ? 9999.0f : 400.0f);
            if (a < 10.0f)
                a = 10.0f;
            float b = (info.m_bHurry ? 9999.0f : 200.0f) * set->m_fDecelerationFactor;
            if (b < 10.0f)
                b = 10.0f;
            float step, speed;
            if (r == 0.0f || LocoState() == LOCO_STAND) {
                step = 0.0f;
                // Braking starts when the needed deceleration exceeds the comfortable one. With s
                // 127 and a factor of 1 that limit is 200, so speed 100 brakes once less than 25
                // is left.
                speed = 0.0f;
            } else if (info.m_fEndSpeed == 0.0f && u < -(s / 127.0f * b)) {
                speed = v + dt * u;
                if (speed < 0.0f)
                    speed = 0.0f;
                // The mean of the old and new speed is the exact distance under constant
                // deceleration, which lets the body stop at the end point.
                step = dt * (v + speed) * 0.5f;
            } else {
                speed = v + dt * (s / 127.0f * a);
                // A body faster than the desired speed drops to it at once.
                if (speed > s)
                    speed = s;
                if (speed < 0.0f)
                    speed = 0.0f;
                step = dt * speed;
            }
            // The step must not carry the tracker past the end of its path.
            if (step > r)
                step = r;
            boid->MoveTrackerAndSetSpeed(step, speed, dt);
            // The speed really reached, not the one asked for, drives the cycle rate below.
            info.m_fSpeed = boid->m_ActualSpeed;
            float rate = s / 127.0f;
            // In a hurry the turn rate also grows with the actual speed: at 127 it is half of what
            // it is at 254.
            if (info.m_bHurry)
                rate *= boid->m_ActualSpeed / 254.0f;
            rate *= set->m_fTurnRate;
            const float angle = turnTowardsRelative(forward, info.m_vCurrentDir, rate, dt);
            turnAndPlace(angle);
        }

        // Runs after the move, so it sees the new speed, but m_fRemaining is still the distance
        // from before the step.
        HandleStateAfterMovement(info);
        if (m_pCurrentAnim && !m_pTransitionAnim && m_pCurrentAnim->m_sFrames > 0) {
            m_fCycleDuration = float(m_pCurrentAnim->m_sFrames) * 0.04f;
            // A frame lasts 0.04 seconds, so 25 frames make a one-second cycle. The sum is not
            // wrapped here: the next HandleState must see a phase beyond the end to know that an
            // idle or one-shot clip is over.
            if (!info.m_bPhaseAdvanced)
                m_fCyclePhase += dt * info.m_fCycleRate / m_fCycleDuration;
            const unsigned flags = (m_LocoFlags & kLocoMirrored) ? 0x8080u : 0x80u;
            if (Animation::ActiveAnimation* layer =
                    SetBoneFrameBlend(m_pCurrentAnim, Fraction(m_fCyclePhase), m_fAnimBlendTime, false, flags))
                layer->DFrame = info.m_fCycleRate * 25.0f;
        }
    }
    if (boid)
        boid->m_fMaxSpeed = info.m_fDesiredSpeed;
    // The next step compares against this to notice that the path has become longer.
    m_fLastRemaining = info.m_fRemaining;
    m_LastPreferredState = m_PreferredState;
}

void ZActor::LocoFromMotionOffScreen(float dt)
{
    ZHumanBoid* boid = m_pBoid;
    // LOCO_NONE makes the first on-screen step restart the state machine instead of resuming an
    // old clip.
    SetLocoState(LOCO_NONE, LOCO_NONE);
    m_LocoFlags |= kLocoRan;
    const float speed = m_fPreferredSpeed * m_fMoveSpeedMultiplier;
    if (boid) {
        boid->MoveTracker(speed, 0.0f, 0.0f, dt);
        float p[3] = {boid->m_Tracker[0], boid->m_Tracker[1], boid->m_Tracker[2]};
        // The body looks from the tracker towards the boid's own position; when the two coincide
        // there is no direction, and just the position is set.
        float dir[2] = {boid->m_kPosition[0] - p[0], boid->m_kPosition[2] - p[2]};
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
        if (length > 0.0f) {
            dir[0] /= length, dir[1] /= length;
            PlaceBody(p, dir, false, dt);
        } else {
            SetActorWorldPosition(p);
        }
        boid->m_fMaxSpeed = speed;
        boid->m_fSpeed = speed;
    }
    ZGEOM* hero = m_rHero ? ZGEOM::RefToPtr(m_rHero) : nullptr;
    if (hero) {
        float at[3], mine[3];
        hero->GetWorldPosition(at);
        if (boid)
            mine[0] = boid->m_Tracker[0], mine[1] = boid->m_Tracker[1], mine[2] = boid->m_Tracker[2];
        else
            GetActorWorldPosition(mine);
        const float d[3] = {at[0] - mine[0], at[1] - mine[1], at[2] - mine[2]};
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < 2000.0f * 2000.0f) {
            const float actual = boid ? boid->m_ActualSpeed : 0.0f;
            Locomotion::ZSet* set = ZMoveSets::Get(m_MoveSetNr);
            if (actual > 0.1f && set) {
                const int entry = GetBestFitAnimation(set, actual, 0);
                if (entry >= 0) {
                    // The same entry resolves to the same variation: looked up only on a change.
                    if (entry != m_CurrentEntry || !m_pCurrentAnim)
                        SetCurrentAnimation(set->m_Entries[entry].m_Anim);
                    m_CurrentEntry = int8_t(entry);
                    // A phase lower than last time means that the cycle wrapped, as from 0.98 to
                    // 0.02, so the footsteps start again.
                    if (m_fCyclePhase < m_fLastSoundPhase || m_fLastSoundPhase < 0.0f)
                        StartCurrentAnimSound(m_fCyclePhase);
                    m_fLastSoundPhase = m_fCyclePhase;
                }
            } else {
                StopCurrentAnimSound();
                m_pCurrentAnim = nullptr;
            }
            // No pose is set here; the phase advances at the clip's natural rate, just to time the
            // sound.
            if (m_pCurrentAnim && !m_pTransitionAnim && m_pCurrentAnim->m_sFrames > 0)
                m_fCyclePhase = Fraction(m_fCyclePhase + dt / (float(m_pCurrentAnim->m_sFrames) * 0.04f));
        }
    }
    m_fLastRemaining = 999999.0f;
    m_LastPreferredState = m_PreferredState;
}
