// The locomotion state machine: standing (idle animations, starts), transitions (start, stop
// and turn animations), one-shot animations and moving on the entries' walk cycles, with the
// stop ahead and the cycle correction that lets the feet arrive in step.
#include "engine/actors/actor.h"
#include "engine/actors/actorturn.h"
#include "engine/actors/humanboid.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/sysinterface.h"

#include <cmath>

namespace {

// Horizontal travel over the whole clip. It tells idle clips (below 1) from walking ones and gives
// the distance covered per walk cycle.
float RootDisplacement(const Animation::Header* header)
{
    if (!header)
        return 0.0f;
    const float* t = header->m_vTravel;
    return std::sqrt(t[0] * t[0] + t[2] * t[2]);
}

// Wraps 1.0 to 0, unlike Fraction in the locomotion step, because a walk cycle has no separate end
// pose.
float Wrap01(float v)
{
    return v - std::floor(v);
}

// For unit vectors this is the cosine of the angle between them, so the limits below are angles:
// 0.71 is about 45 degrees, 0.8 about 37.
float Dot2(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1];
}

// Without a boid the distance is 0, which the standing state reads as a boid that has not moved
// ahead.
float BodyToBoid(ZActor* actor)
{
    if (!actor->m_pBoid)
        return 0.0f;
    float body[3];
    actor->GetActorWorldPosition(body);
    return BoidDist2D(actor->m_pBoid->m_kPosition, body);
}

int SlopeKind(const LocomotionInfo& info)
{
    return info.m_iSlope == 0 ? 0 : (info.m_iSlope > 0 ? 1 : 2);
}

}  // namespace

// Tries the entries for the slope first, then those for level ground. An entry of speed 1 or less
// is no moving one and is replaced by entry 1, or by -1 if the set has fewer than three entries.
int ZActor::ChooseMovingEntry(const LocomotionInfo& info) const
{
    Locomotion::ZSet* set = info.m_pMoveSet;
    int entry = GetBestFitAnimation(set, info.m_fDesiredSpeed, SlopeKind(info));
    if (entry < 0)
        entry = GetBestFitAnimation(set, info.m_fDesiredSpeed, 0);
    if (entry >= 0 && m_afEntrySpeed[entry] <= 1.0f)
        entry = set->EntryCount() < 3 ? -1 : 1;
    return entry;
}

// Changes state and handles the new one at once, so a caller must return straight after it:
// members and info may describe another state by then.
void ZActor::GoToState(LocomotionInfo& info, int state, int next)
{
    // The count lives in info and so covers one step. The eleventh change gives up and leaves
    // LOCO_NONE, which restarts the machine on the next step, instead of looping between states
    // without end.
    if (++info.m_iRecursion > 10) {
        SetLocoState(LOCO_NONE, LOCO_NONE);
        m_pCurrentAnim = nullptr;
        m_pTransitionAnim = nullptr;
        m_pCurrentTransition = nullptr;
        m_CurrentTransition = -1;
        m_fCyclePhase = 0.0f;
        return;
    }
    info.m_iPreviousState = LocoState();
    SetLocoState(state, next);
    HandleState(info);
}

void ZActor::HandleState(LocomotionInfo& info)
{
    Locomotion::ZSet* set = info.m_pMoveSet;
    ZHumanBoid* boid = m_pBoid;
    switch (LocoState()) {
    case LOCO_STAND: {
        m_LocoFlags |= kLocoFree;
        FadeOutBanking(info);
        // A clip that travels would slide on the spot, so it cannot serve as an idle animation.
        if (m_pCurrentAnim && RootDisplacement(m_pCurrentAnim) >= 1.0f)
            m_pCurrentAnim = nullptr;
        const float away = BodyToBoid(this);
        // With a long way to go, the body waits until the boid is more than 5 ahead: 300 left and
        // the boid 2 away still stands, 6 away starts. With 25 or less left it starts at once.
        const bool start = info.m_fRemaining > 0.5f && info.m_fSpeed == 0.0f && (away > 5.0f || info.m_fRemaining <= 25.0f);
        if (start) {
            StopAllAnims(false);
            // The reset has to come before TakeTransition, as it clears the transition and its
            // flags.
            ResetCurrentAnimation();
            const int moving = ChooseMovingEntry(info);
            float rel[2];
            GetV2DirRelativeToActorDir(info.m_vActorForward, info.m_vWantedDir, rel);
            int t = GetBestFitTransition(set, 0, moving, true, true, 0.0f, rel, info.m_fRemaining);
            // A start animation needs room for a stop after it: length 60 with a shortest
            // transition of 40 is used when more than 120 is left.
            if (t >= 0 && m_afTransitionLength[t] + (m_fShortestTransition + 20.0f) < info.m_fRemaining) {
                // The start must lead within about 45 degrees of the wanted direction. Otherwise
                // one is chosen without regard to direction, and kLocoNoDirection makes it begin
                // at another phase.
                if (!(info.m_bMoveAllowed && Dot2(m_afTransitionTurn[t], rel) >= 0.71f)) {
                    t = GetBestFitTransition(set, 0, moving, false, false, 0.0f, nullptr, -1.0f);
                    m_LocoFlags |= kLocoNoDirection;
                }
                if (t >= 0) {
                    TakeTransition(set, t);
                    GoToState(info, LOCO_TRANSITION, LOCO_MOVE);
                    return;
                }
            }
        }
        const bool standing = info.m_fSpeed <= 0.0f &&
                              (info.m_fRemaining <= 0.5f || (away <= 5.0f && info.m_fRemaining > 25.0f));
        if (!start && standing) {
            // The idle animation starts over, the time beyond its end carried.
            if (m_pCurrentAnim && m_fCyclePhase >= m_fAnimEndPhase) {
                // Phase 1.03 of a two-second clip carries 0.06 seconds into its next round.
                info.m_fCarriedTime = (m_fCyclePhase - m_fAnimEndPhase) * m_fCycleDuration;
                m_fCyclePhase = 0.0f;
            }
            // An idle clip is chosen just when none is set, so a running one is not replaced in
            // each step. The random variant varies the idles.
            if (info.m_fRemaining <= 0.5f && !m_pCurrentAnim && !(m_Mask1 & kMaskNoIdle)) {
                const int idle = m_CurrentEntry >= 0 ? m_CurrentEntry : GetBestFitAnimation(set, 0.0f, 0);
                Locomotion::ZEntry* entry = set ? set->Entry(idle) : nullptr;
                if (entry && entry->m_Anim.m_iHandle >= 0) {
                    const float variant = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
                    Animation::Header* header = GetAnimHeaderFromVariation(entry->m_Anim, m_VariationMask, variant);
                    if (header && RootDisplacement(header) < 1.0f) {
                        m_pCurrentAnim = header;
                        m_fAnimBlendTime = header->m_fLength;
                        // A transition may have left its own end phase behind; an idle clip plays
                        // to its full end.
                        m_fAnimEndPhase = 1.0f;
                        m_fCycleDuration = float(header->m_sFrames) * 0.04f;
                    }
                }
            }
            return;
        }
        // Reached when no start animation fits or the body already moves: walking begins without a
        // transition, on the wanted course.
        info.m_vCurrentDir[0] = info.m_vWantedDir[0];
        info.m_vCurrentDir[1] = info.m_vWantedDir[1];
        StopAllAnims(false);
        GoToState(info, LOCO_MOVE, LOCO_NONE);
        return;
    }
    case LOCO_TRANSITION: {
        FadeOutBanking(info);
        // The pointer takes precedence over the index, which is just the fallback.
        Locomotion::ZTransition* tr = m_pCurrentTransition ? m_pCurrentTransition : (set ? set->Transition(m_CurrentTransition) : nullptr);
        const Locomotion::ZTransitionAnim* record = tr ? tr->Anim() : nullptr;
        const int t = m_CurrentTransition;
        // Without a usable record, or with an index outside the per-transition tables, the machine
        // goes on to the next state, or to standing if none is set.
        if (!record || t < 0 || t >= 20) {
            GoToState(info, LocoNextState() ? LocoNextState() : LOCO_STAND, LOCO_NONE);
            return;
        }
        // The first visit starts the clip; later visits skip this block and watch its phase.
        if (!m_pTransitionAnim) {
            Animation::Header* header = GetAnimHeaderFromVariation(record->m_Anim, m_VariationMask, m_VariationSeed);
            // One frame is not enough, since phases are divided by the frame count less one.
            if (!header || header->m_sFrames < 2) {
                GoToState(info, LocoNextState() ? LocoNextState() : LOCO_STAND, LOCO_NONE);
                return;
            }
            m_pCurrentAnim = header;
            m_fAnimBlendTime = record->m_fBlendTime >= 0.0f ? record->m_fBlendTime : header->m_fLength;
            const float last = float(header->m_sFrames - 1);
            float start = (m_LocoFlags & kLocoNoDirection) ? m_afTransitionPhase[t][2] : record->m_fStart;
            // Carried time moves the start forward: 0.08 seconds is 2 frames, or 0.08 of a
            // 26-frame clip. It is used up here, so that LocoFromMotion does not add it again.
            start += info.m_fCarriedTime * 25.0f / last;
            info.m_fCarriedTime = 0.0f;
            if (start > record->m_fEnd)
                start = record->m_fEnd;
            m_fAnimEndPhase = m_afTransitionPhase[t][3];
            // Kept for the moving state, which adds it to the phase of the walk cycle that
            // follows.
            m_fCycleStartPhase = m_afTransitionPhase[t][1];
            // Played under the locomotion's control (0x20), so that the program selection
            // does not take the moving transition for a full-body animation.
            const unsigned flags = ((m_LocoFlags & kLocoMirrored) ? 0x8080u : 0x80u) | kStartMoveControl;
            m_pTransitionAnim = ZLNKWHANDS::ActivateAnimSegment(header, flags, start * last, -1.0f, 1.0f);
            m_fCyclePhase = start;
            // The direction the transition will end in, fixed at its start; the check below
            // compares the wanted direction with it while the clip plays.
            RotateDir2D(info.m_vActorForward, m_afTransitionAngle[t], m_vTransitionDir);
            // The boid takes on the speed of the entry the transition leaves, with a negative
            // entry speed counting as 0.
            if (boid && boid->m_eState != ZBoid::BOID_INACTIVE && tr->m_From >= 0 && tr->m_From < 10)
                boid->SetSpeed(m_afEntrySpeed[tr->m_From] > 0.0f ? m_afEntrySpeed[tr->m_From] : 0.0f);
            if (!m_pTransitionAnim) {
                GoToState(info, LocoNextState() ? LocoNextState() : LOCO_STAND, LOCO_NONE);
                return;
            }
        }
        if (m_fCyclePhase < m_fAnimEndPhase) {
            // The clip is broken off when its root motion leads more than about 46 degrees away
            // from the wanted direction, or when the distance grows during a stop because the
            // target has moved on.
            const bool leaves = (m_LocoFlags & kLocoRootMotion) && Dot2(info.m_vWantedDir, m_vTransitionDir) < 0.69f;
            const bool grows = (m_LocoFlags & kLocoStop) && info.m_fRemaining > m_fLastRemaining;
            if (leaves || grows) {
                RestartLocomotionSystem();
                // The restart has dropped the transition that blocked movement, so the caller's
                // wish applies again before the new state is handled.
                info.m_bMoveAllowed = info.m_bMoveRequested;
                HandleState(info);
            }
            return;
        }
        if (boid && tr->m_To >= 0 && tr->m_To < 10)
            boid->SetSpeed(m_afEntrySpeed[tr->m_To] > 0.0f ? m_afEntrySpeed[tr->m_To] : 0.0f);
        const Animation::Header* header = m_pCurrentAnim;
        // The time played beyond the end phase: phase 1.0 with end 0.9 in a 26-frame clip gives
        // 0.1 * 25 * 0.04 = 0.1 seconds for the next clip.
        if (header && header->m_sFrames > 1)
            info.m_fCarriedTime = (m_fCyclePhase - m_fAnimEndPhase) * float(header->m_sFrames - 1) * 0.04f;
        // The carried time already brings the next clip up to date, so the phase must not advance
        // by dt again in this step.
        info.m_bPhaseAdvanced = true;
        StopAllAnims(false);
        m_pTransitionAnim = nullptr;
        // The next cycle starts from the transition's continuation phase, not from its own.
        m_fCyclePhase = 0.0f;
        GoToState(info, LocoNextState(), LOCO_NONE);
        return;
    }
    case LOCO_ANIM: {
        // Nothing happens until the clip has passed its end; the time beyond it goes to the next
        // state.
        if (m_fCyclePhase > m_fAnimEndPhase) {
            info.m_fCarriedTime = (m_fCyclePhase - m_fAnimEndPhase) * m_fCycleDuration;
            StopAllAnims(false);
            GoToState(info, LocoNextState() ? LocoNextState() : LOCO_STAND, LOCO_NONE);
        }
        return;
    }
    case LOCO_MOVE: {
        m_LocoFlags |= kLocoFree;
        DetermineBanking(info);
        m_pCurrentTransition = nullptr;
        m_CurrentTransition = -1;
        const int entry = ChooseMovingEntry(info);
        // Both values must be exactly zero; a boid that is merely slow keeps walking.
        if (info.m_fSpeed == 0.0f && info.m_fRemaining == 0.0f) {
            StopAllAnims(false);
            GoToState(info, LOCO_STAND, LOCO_NONE);
            return;
        }
        // On true the state has already changed and been handled, so nothing below may touch the
        // clip or phase.
        if (SharpTurnCheck(info))
            return;
        if (entry < 0 || !set)
            return;
        const int current = m_CurrentEntry;
        Animation::Header* currentHeader = current >= 0 ? EntryHeader(set, current) : nullptr;
        const bool kindChanged = current < 0 || set->m_Entries[current].m_Kind != SlopeKind(info);
        const float es = current >= 0 ? m_afEntrySpeed[current] : -1.0f;
        // The current entry is kept while the speed stays within a tenth of its own, so that small
        // changes do not make the clip flicker: entry speed 150 holds from 135 to 165.
        const bool speedOff = es <= 0.0f || std::fabs(info.m_fSpeed - es) > 0.1f * es;
        int chosen = current;
        if (kindChanged || speedOff || !currentHeader)
            chosen = entry;
        Animation::Header* header = EntryHeader(set, chosen);
        if (!header)
            return;
        if (header != m_pCurrentAnim) {
            // From one walk to another the phase shifts by the difference of their cycle starts,
            // which keeps the feet in step: phase 0.3 with starts 0.1 and 0.6 becomes 0.8. After
            // anything else, the continuation phase of the last transition is added instead.
            if (currentHeader && m_pCurrentAnim == currentHeader && chosen != current)
                m_fCyclePhase += m_afEntryCycleStart[chosen] - m_afEntryCycleStart[current];
            else
                m_fCyclePhase += m_fCycleStartPhase + m_afEntryCycleStart[chosen];
            m_fCyclePhase = Wrap01(m_fCyclePhase);
            // The continuation phase applies to one cycle start; left in place, it would shift the
            // next change as well.
            m_fCycleStartPhase = 0.0f;
            m_CurrentEntry = int8_t(chosen);
            m_pCurrentAnim = header;
            m_fAnimBlendTime = header->m_fLength;
        }
        if (m_fCyclePhase < m_fLastSoundPhase || m_fLastSoundPhase < 0.0f)
            StartCurrentAnimSound(m_fCyclePhase);
        m_fLastSoundPhase = m_fCyclePhase;
        return;
    }
    default:
        // The standing state is not handled here but on the next call.
        SetLocoState(LOCO_STAND, LocoNextState());
        return;
    }
}

// Replaces a walk by a turn animation when the course bends sharply. True means that the machine
// has already gone on to the transition.
bool ZActor::SharpTurnCheck(LocomotionInfo& info)
{
    Locomotion::ZSet* set = info.m_pMoveSet;
    if (!info.m_bMoveAllowed || !set || !m_pBoid)
        return false;
    const int preferred = m_PreferredState;
    // The body must be on the entry it prefers now or preferred in the last step, so no turn
    // begins halfway through a change of gait.
    if (m_CurrentEntry < 0 || (m_CurrentEntry != preferred && m_CurrentEntry != m_LastPreferredState))
        return false;
    if (Dot2(info.m_vCurrentDir, info.m_vWantedDir) >= 0.8f)
        return false;
    const float es = m_afEntrySpeed[m_CurrentEntry];
    // The turn clip is entered at the pace of the walk: entry speed 100 allows 50 to 150.
    if (!(info.m_fSpeed >= 0.5f * es && info.m_fSpeed <= 1.5f * es))
        return false;
    if (m_pBoid->TargetState() != 3)
        return false;
    float rel[2];
    GetV2DirRelativeToActorDir(info.m_vActorForward, info.m_vWantedDir, rel);
    const int t = GetBestFitTransition(set, m_CurrentEntry, preferred, true, true, m_fCyclePhase, rel, -1.0f);
    // The best fit may still point elsewhere, so it must lie within about 45 degrees of the wanted
    // direction.
    if (t < 0 || Dot2(set->m_Transitions[t].m_vDir, rel) < 0.7f)
        return false;
    // The sound has to stop first, since its slot is found from the current animation, which the
    // reset clears.
    StopCurrentAnimSound();
    ResetCurrentAnimation();
    TakeTransition(set, t);
    m_LocoFlags &= ~(kLocoStop | kLocoNoDirection | kLocoFree);
    // Set after TakeTransition, which would otherwise leave the flag as the transition has it.
    m_LocoFlags |= kLocoRootMotion;
    GoToState(info, LOCO_TRANSITION, LOCO_MOVE);
    return true;
}

void ZActor::HandleStateAfterMovement(LocomotionInfo& info)
{
    Locomotion::ZSet* set = info.m_pMoveSet;
    if (LocoState() != LOCO_MOVE || !set)
        return;
    const int current = m_CurrentEntry;
    const float es = current >= 0 ? m_afEntrySpeed[current] : -1.0f;
    // Null when the current clip is not the walk of the current entry; its travel then counts as
    // 0, which skips the distance sums below.
    const Animation::Header* walk = current >= 0 && m_pCurrentAnim == EntryHeader(set, current) ? m_pCurrentAnim : nullptr;

    // 1. A stop transition that ends where the run ends.
    if (info.m_bMoveAllowed && info.m_fEndSpeed == 0.0f && info.m_fRemaining <= m_fLongestStopTransition &&
        current >= 0 && es > 0.0f && std::fabs(info.m_fSpeed - es) <= 0.3f * es) {
        const int stand = GetBestFitAnimation(set, 0.0f, 0);
        float rel[2];
        GetV2DirRelativeToActorDir(info.m_vActorForward, info.m_vEndDir, rel);
        const int t = GetBestFitTransition(set, current, stand, true, true, m_fCyclePhase, rel, info.m_fRemaining);
        // The stop begins when the remaining distance is between half and all of its length: a
        // stop of 80 starts between 40 and 80.
        if (t >= 0 && info.m_fRemaining <= m_afTransitionLength[t] && info.m_fRemaining >= 0.5f * m_afTransitionLength[t]) {
            StopCurrentAnimSound();
            float carried = 0.0f;
            const float perCycle = RootDisplacement(walk);
            if (walk && perCycle > 0.0f) {
                // The distance already missed becomes time into the stop clip. Length 80 with 70
                // left and 100 per cycle is 0.1 of a cycle, or 0.1 seconds for a 26-frame walk.
                float part = (m_afTransitionLength[t] - info.m_fRemaining) / perCycle;
                part = part == 1.0f ? 1.0f : Wrap01(part);
                carried = part * float(walk->m_sFrames - 1) * 0.04f;
            }
            info.m_fCarriedTime = carried;
            ResetCurrentAnimation();
            TakeTransition(set, t);
            m_LocoFlags |= kLocoStop;
            if (m_afTransitionAngle[t] != 0.0f) {
                m_LocoFlags |= kLocoStopTurns;
                m_LocoFlags &= ~kLocoNoDirection;
            }
            GoToState(info, LOCO_TRANSITION, LOCO_STAND);
            return;
        }
    }
    // 2. Standing.
    if (info.m_fSpeed <= 0.0f && info.m_fRemaining == 0.0f) {
        StopCurrentAnimSound();
        StopAllAnims(false);
        ResetCurrentAnimation();
        GoToState(info, LOCO_STAND, LOCO_NONE);
        return;
    }
    // 3. The cycle plays at the body's speed.
    if (es > 0.0f)
        info.m_fCycleRate = info.m_fSpeed / es;
    // 4. The stop length of this approach, chosen once.
    if (info.m_fRemaining > m_fLastRemaining || !info.m_bMoveAllowed || info.m_fEndSpeed != 0.0f ||
        !info.m_bApproachingFinal) {
        // A longer path, a forbidden move, an end at speed or a target that is not final makes the
        // choice void, and the next approach chooses again.
        m_fStopTransitionLength = -1.0f;
    } else if (m_fStopTransitionLength < 0.0f && current >= 0) {
        const int stand = GetBestFitAnimation(set, 0.0f, 0);
        float rel[2];
        GetV2DirRelativeToActorDir(info.m_vActorForward, info.m_vEndDir, rel);
        const int t = GetBestFitTransition(set, current, stand, true, true, m_fCyclePhase, rel, info.m_fRemaining);
        if (t >= 0) {
            m_fStopTransitionLength = m_afTransitionLength[t];
            m_LocoFlags |= kLocoAimPhase0 | kLocoAimPhaseHalf;
        } else if (set->m_Entries[current].m_bSeekFullMoveCycles) {
            // Practically no length, but above zero, so that the correction below still runs and
            // aims for whole cycles at the end point itself.
            m_fStopTransitionLength = 1e-7f;
            m_LocoFlags |= kLocoAimPhase0;
            m_LocoFlags &= ~kLocoAimPhaseHalf;
        } else {
            // Zero switches the correction off and, not being negative, also keeps the choice from
            // being made again in each step.
            m_fStopTransitionLength = 0.0f;
        }
        m_fCycleCorrectionSpeed = set->m_Entries[current].m_fCycleCorrectionSpeed;
    }
    // 5. Shift the phase so that a foot lands at the stop point.
    const float length = m_fStopTransitionLength;
    const float perCycle = RootDisplacement(walk);
    if (length > 0.0f && m_fCycleCorrectionSpeed > 0.0f && !m_pTransitionAnim && length <= info.m_fRemaining &&
        perCycle > 0.0f && m_fCycleDuration > 0.0f) {
        // With 260 left, a stop of 60 and 100 per cycle, two cycles remain; phase 0.3 is then
        // predicted to arrive as 0.3.
        const float cyclesLeft = (info.m_fRemaining - length) / perCycle;
        const float predicted = Wrap01(m_fCyclePhase + cyclesLeft);
        float shift = 0.0f;
        bool have = false;
        if (m_LocoFlags & kLocoAimPhase0) {
            float d = -predicted;
            // Takes the shorter way round the cycle: -0.8 becomes 0.2. In the example above, phase
            // 0 needs -0.3 and phase 0.5 needs 0.2, so the latter is chosen.
            d -= std::floor(d + 0.5f);
            shift = d;
            have = true;
        }
        if (m_LocoFlags & kLocoAimPhaseHalf) {
            float d = 0.5f - predicted;
            d -= std::floor(d + 0.5f);
            if (!have || std::fabs(d) < std::fabs(shift))
                shift = d;
            have = true;
        }
        if (have) {
            if (!(m_LocoFlags & kLocoOffScreen)) {
                // Spreads the shift over the time left: 0.2 over two one-second cycles is 0.1 per
                // second, or 0.004 in a step of 0.04. The entry's correction speed caps it, and
                // with no cycles left that cap alone applies. With kLocoOffScreen set, the whole
                // shift is made at once.
                const float need = cyclesLeft > 0.0f ? std::fabs(shift / (m_fCycleDuration * cyclesLeft)) * 1.00001f : 1e30f;
                const float most = m_fCycleCorrectionSpeed * info.m_fCycleRate / m_fCycleDuration;
                const float limit = info.m_fTimeStep * (need < most ? need : most);
                shift = shift > limit ? limit : (shift < -limit ? -limit : shift);
            }
            if (std::fabs(shift) > 1e-4f)
                m_fCyclePhase = Wrap01(m_fCyclePhase + shift);
        }
    }
}
