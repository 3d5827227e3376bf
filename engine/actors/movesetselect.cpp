// Selecting a move set: the actor measures the set's animations once (entry speeds and cycle
// starts, transition lengths, turns and foot phases) and then picks entries and transitions by
// score from those tables.
#include "engine/actors/actor.h"
#include "engine/actors/actorturn.h"
#include "engine/actors/humanboid.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/sysinterface.h"

#include <cmath>

namespace {

// Measures a move set's animations for one actor and answers choices from the results. SetMoveSet
// fixes the variation seed and mask, fills the tables of entry speeds, cycle starts and transition
// lengths, angles and phases, and restarts locomotion. The GetBestFit functions then score
// candidates from those tables, so the set passed to them must be the one measured last. Entry 0
// is the stand: transitions to it are stops and those from it are starts. A foot key with the
// right foot marks phase 0 of a walk cycle, the left foot phase 0.5.
constexpr uint32_t kKeyLeftFoot = 2000;
constexpr uint32_t kKeyRightFoot = 2001;   // also the start of an entry's cycle
constexpr uint32_t kKeyEntry = 2002;

// Ground-plane length of the root displacement over the duration (frames / 25).
float AnimationSpeed(const Animation::Header* header)
{
    if (!header || header->m_sFrames <= 0)
        return 0.0f;
    // A travel of 300 over 50 frames takes 2 seconds and gives a speed of 150.
    const float duration = float(header->m_sFrames) / 25.0f;
    const float* t = header->m_vTravel;
    return std::sqrt(t[0] * t[0] + t[2] * t[2]) / duration;
}

float LastFrame(const Animation::Header* header)
{
    return float(header->m_sFrames - 1);
}

struct SFootKeys {
    uint32_t m_lStart = 0;      // foot key at frame 0 (0: none)
    uint32_t m_lEnd = 0;        // the first foot key at a later frame (0: none)
    float m_fEndFrame = 0.0f;
    float m_fEntryFrame = -1.0f;
};

SFootKeys FootKeys(const Animation::Header* header)
{
    SFootKeys keys;
    Animation::Manager* m = Animation::manager;
    if (!m || header->m_lMetaKeyOffset < 0)
        return keys;
    const uint32_t count = m->GetMetaKeyDataLength(header->m_lMetaKeyOffset);
    const Animation::ZMetaKey* list = m->GetMetaKeyData(header->m_lMetaKeyOffset);
    // The first match in list order wins for each kind of key. Foot keys at frame 0 and at later
    // frames are kept apart, because they align the start and the end of a transition separately.
    for (uint32_t i = 0; list && i < count; ++i) {
        const uint32_t id = list[i].m_lId;
        if (id == kKeyLeftFoot || id == kKeyRightFoot) {
            if (list[i].m_lFrame == 0) {
                if (!keys.m_lStart)
                    keys.m_lStart = id;
            } else if (!keys.m_lEnd) {
                keys.m_lEnd = id;
                keys.m_fEndFrame = float(list[i].m_lFrame);
            }
        } else if (id == kKeyEntry && keys.m_fEntryFrame < 0.0f) {
            keys.m_fEntryFrame = float(list[i].m_lFrame);
        }
    }
    return keys;
}

float FirstCycleKey(const Animation::Header* header)
{
    Animation::Manager* m = Animation::manager;
    if (!m || header->m_lMetaKeyOffset < 0)
        return -1.0f;
    const uint32_t frame = m->GetFrameFromMetaValue(header->m_lMetaKeyOffset, kKeyRightFoot, nullptr);
    // The lookup reports a missing key as 0xFFFFFFFF, which must not be turned into a frame
    // number.
    return frame == 0xFFFFFFFFu ? -1.0f : float(frame);
}

// The ground bone's facing (x, z) at a frame: the negated z row of its rotation.
void Facing(ZActor* actor, const Animation::Header* header, float frame, bool mirrored, float* out)
{
    float matrix[9], position[3];
    actor->GetGroundBoneAnimMatPos(matrix, position, header, frame, mirrored);
    out[0] = -matrix[0];
    out[1] = -matrix[2];
}

float SignedTurn(const float* from, const float* to)
{
    float rel[2];
    GetV2DirRelativeToActorDir(from, to, rel);
    // A zero vector has no direction, so it counts as no turn.
    return rel[0] == 0.0f && rel[1] == 0.0f ? 0.0f : RelativeDirAngle(rel);
}

float Wrap01(float v)
{
    // Works below zero as well: -0.25 becomes 0.75.
    return v - std::floor(v);
}

}  // namespace

Animation::Header* ZActor::EntryHeader(Locomotion::ZSet* set, int entry) const
{
    Locomotion::ZEntry* e = set ? set->Entry(entry) : nullptr;
    if (!e || e->m_Anim.m_iHandle < 0)
        return nullptr;
    // Uses the actor's stored mask and seed, so measuring and later lookups ask for the same
    // variation.
    return GetAnimHeaderFromVariation(e->m_Anim, m_VariationMask, m_VariationSeed);
}

int ZActor::GetNumOfTransitions(int set)
{
    Locomotion::ZSet* s = ZMoveSets::Get(set);
    return s ? s->m_iTransitionCount : 0;
}

void ZActor::SetNumOfTransitions(int set, int count)
{
    // Clamped to the storage of the set: -3 becomes 0 and 25 becomes 20.
    if (Locomotion::ZSet* s = ZMoveSets::Get(set))
        s->m_iTransitionCount = count < 0 ? 0 : (count > Locomotion::ZSet::kMaxTransitions ? int(Locomotion::ZSet::kMaxTransitions) : count);
}

// Selecting the current set again keeps the tables and returns the best stop transition from the
// preferred entry, or -1. A newly selected set is measured in full and returns -1, the same value
// as for a row outside the table.
int ZActor::SetMoveSet(int row, int preferred, bool keepVariation)
{
    Locomotion::ZSet* set = ZMoveSets::Get(row);
    if (!set)
        return -1;
    const int entries = set->EntryCount();
    if (preferred < 0 || preferred >= entries)
        preferred = set->m_iDefaultEntry;
    const float forward[2] = {0.0f, 1.0f};
    // Captures by reference, so it uses the preferred entry as it stands at the call and must run
    // after the fallbacks. The speed is at least 5, or 170 when the entry has no animation.
    auto speeds = [&]() {
        Animation::Header* header = EntryHeader(set, preferred);
        const float speed = header ? std::fmax(AnimationSpeed(header), 5.0f) : 170.0f;
        m_fPreferredSpeed = m_fMoveSetSpeed = speed;
    };

    if (row == m_MoveSetNr) {
        // A negative speed marks an entry without an animation, and zero one that does not travel.
        // Both fall back to the default entry.
        if (preferred >= 0 && preferred < 10 && m_afEntrySpeed[preferred] < 0.0f)
            preferred = set->m_iDefaultEntry;
        if (preferred >= 0 && preferred < 10 && m_afEntrySpeed[preferred] == 0.0f) {
            EntryHeader(set, preferred);
            preferred = set->m_iDefaultEntry;
        }
        m_PreferredState = int8_t(preferred);
        speeds();
        // Asks for a stop to entry 0 without root motion. The distance of 0 slightly favours short
        // transitions.
        const int stop = GetBestFitTransition(set, preferred, 0, true, false, 0.0f, forward, 0.0f);
        m_fShortestTransition = stop >= 0 ? m_afTransitionLength[stop] : 0.0f;
        return stop;
    }

    // Must precede the first EntryHeader call below, which reads both values.
    if (!keepVariation) {
        m_VariationSeed = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
        m_VariationMask = m_iAnimVariationFlags;
    }
    // A preferred entry without an animation walks on the default entry, as on re-selection.
    if (!EntryHeader(set, preferred))
        preferred = set->m_iDefaultEntry;
    m_PreferredState = int8_t(preferred);
    speeds();
    m_fMaxEntrySpeed = 0.0f;
    if (m_pBoid)
        m_pBoid->m_fMaxSpeed = m_fMoveSetSpeed * m_fMoveSpeedMultiplier;
    // Later calls with this row take the short path above.
    m_MoveSetNr = int8_t(row);
    m_CurrentEntry = -1;
    m_CurrentTransition = -1;
    m_pCurrentTransition = nullptr;
    m_fShortestTransition = 0.0f;

    // Covers the slots beyond the set's entries too, so no speed of the former set remains there.
    for (int k = 0; k < Locomotion::ZSet::kMaxEntries; ++k) {
        m_afEntrySpeed[k] = -1.0f;
        m_afEntryCycleStart[k] = 0.0f;
        if (k >= entries)
            continue;
        Animation::Header* header = EntryHeader(set, k);
        if (!header)
            continue;
        m_afEntrySpeed[k] = AnimationSpeed(header);
        if (m_afEntrySpeed[k] > m_fMaxEntrySpeed)
            m_fMaxEntrySpeed = m_afEntrySpeed[k];
        const float key = FirstCycleKey(header);
        // A key at frame 10 of a 41-frame animation gives 10 / 40 = 0.25. A single frame would
        // divide by zero.
        if (key >= 0.0f && header->m_sFrames > 1)
            m_afEntryCycleStart[k] = key / LastFrame(header);
    }

    const int transitions = set->TransitionCount();
    m_fLongestStopTransition = 0.0f;
    bool shortestFound = false;
    if (transitions == 0)
        m_fLongestStopTransition = 30.0f;
    for (int e = 0; e < transitions; ++e) {
        Locomotion::ZTransition& tr = set->m_Transitions[e];
        const Locomotion::ZTransitionAnim* record = tr.Anim();
        Animation::Header* header =
            record && record->m_Anim.m_iHandle >= 0
                ? GetAnimHeaderFromVariation(record->m_Anim, m_VariationMask, m_VariationSeed)
                : nullptr;
        if (!header || header->m_sFrames < 1) {
            m_afTransitionLength[e] = 0.0f;
            continue;
        }
        const float last = LastFrame(header);
        // The record's fractions become frames: 0.5 of a 31-frame animation is frame 15.
        const float start = record->m_fStart * last, end = record->m_fEnd * last;
        float m0[9], p0[3], m1[9], p1[3];
        GetGroundBoneAnimMatPos(m0, p0, header, start, false);
        GetGroundBoneAnimMatPos(m1, p1, header, end, false);
        const float d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        // Straight distance between the two ground bone positions, height included, not the length
        // of the path.
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        m_afTransitionLength[e] = length;
        // The turn is measured in two parts, the first two frames and the rest, because a large
        // turn measured at once can come out with the opposite sign. The short first part shows
        // the side.
        const float middle = start + 2.0f < end ? start + 2.0f : end;
        float f0[2], f1[2], f2[2];
        Facing(this, header, start, false, f0);
        Facing(this, header, middle, false, f1);
        Facing(this, header, end, false, f2);
        const float first = SignedTurn(f0, f1), second = SignedTurn(f1, f2);
        // A turn that starts late takes its sign from the part that turns.
        const float sign = first != 0.0f ? (first < 0.0f ? -1.0f : 1.0f) : (second < 0.0f ? -1.0f : 1.0f);
        // Parts of 0.2 and -3.0 give 3.2, a long turn to the side it began on, where a plain sum
        // would give -2.8.
        const float angle = sign * (std::fabs(first) + std::fabs(second));
        m_afTransitionAngle[e] = angle;
        // As a direction with x sideways and y forward, so no turn is (0, 1).
        m_afTransitionTurn[e][0] = std::sin(angle);
        m_afTransitionTurn[e][1] = std::cos(angle);

        if (tr.m_To == 0) {
            if (length > m_fLongestStopTransition)
                m_fLongestStopTransition = length;
            // The flag is needed because the stored shortest length starts at 0, which no length
            // could undercut.
            if (tr.m_From == preferred && (!shortestFound || length < m_fShortestTransition)) {
                m_fShortestTransition = length;
                shortestFound = true;
            }
        }
        // In order: the walk phase at which the transition starts, the phase at which the target
        // entry is joined, the start fraction and the end fraction of the animation. The set's own
        // values come first, and foot keys replace them below where they exist.
        float* phase = m_afTransitionPhase[e];
        phase[0] = tr.m_fBlendIn;
        phase[1] = tr.m_fEndValue;
        phase[2] = tr.m_fManualStart;
        phase[3] = record->m_fEnd;

        SFootKeys keys = FootKeys(header);
        const bool s = keys.m_lStart ? record->m_bMirrored : false;
        const bool t = record->m_bMirrored;
        // A stop has to begin on the foot the walk has just put down: left is phase 0.5, right is
        // 0, and mirroring swaps them. Without a start key the set's value stays.
        if (tr.m_To == 0 && tr.m_From > 0) {
            if ((keys.m_lStart == kKeyLeftFoot && !s) || (keys.m_lStart == kKeyRightFoot && s))
                phase[0] = 0.5f;
            else if ((keys.m_lStart == kKeyRightFoot && !s) || (keys.m_lStart == kKeyLeftFoot && s))
                phase[0] = 0.0f;
            continue;
        }
        if (tr.m_To <= 0 || tr.m_From < 0)
            continue;
        const bool fromStand = tr.m_From == 0;
        if (!fromStand)
            phase[0] = 0.0f;
        bool endMirrored = t;
        // A start without a later foot key is taken to end on the right foot at its last frame.
        // This key is made up here and not read from the animation, so mirroring does not apply to
        // it.
        if (fromStand && !keys.m_lEnd) {
            keys.m_lEnd = kKeyRightFoot;
            keys.m_fEndFrame = last;
            endMirrored = false;
        }
        if (fromStand && keys.m_fEntryFrame >= 0.0f && last > 0.0f)
            phase[2] = keys.m_fEntryFrame / last;
        Animation::Header* target = EntryHeader(set, tr.m_To);
        // Nothing to align with, so the set's end values stay.
        if (!keys.m_lEnd || !target || target->m_sFrames <= 0)
            continue;
        const float k = keys.m_fEndFrame;
        float b = fromStand ? target->m_fLength : target->m_fLength * 0.5f;
        // The blend cannot begin before frame 0 of the transition.
        if (b > k)
            b = k;
        // The transition ends b frames before its foot key and the target is joined b frames
        // before the matching foot. With the key at 30 of 40, b 10 and a 40-frame target, f is
        // 0.25: a right foot joins at 0.75 and the transition ends at 0.5. Ten frames later both
        // reach the footfall together.
        const float f = b / float(target->m_sFrames);
        bool set0 = (keys.m_lEnd == kKeyRightFoot && !s) || (keys.m_lEnd == kKeyLeftFoot && endMirrored);
        bool setHalf = (keys.m_lEnd == kKeyLeftFoot && !s) || (keys.m_lEnd == kKeyRightFoot && endMirrored);
        // Without a blend the phase is 0, since 1 would lie outside the cycle.
        if (set0)
            phase[1] = f == 0.0f ? 0.0f : 1.0f - f;
        else if (setHalf)
            phase[1] = Wrap01(0.5f - f);
        if ((set0 || setHalf) && last > 0.0f)
            phase[3] = (k - b) / last;
    }
    // Gives sets with short stops, or none, a least stopping distance.
    if (m_fLongestStopTransition < 30.0f)
        m_fLongestStopTransition = 30.0f;
    // Comes last, when the tables of the new set are complete.
    RestartLocomotionSystem();
    return -1;
}

int ZActor::GetBestFitAnimation(Locomotion::ZSet* set, float speed, int kind) const
{
    if (!set)
        return -1;
    int best = -1;
    float bestScore = 0.0f;
    for (int k = 0; k < set->EntryCount(); ++k) {
        const Locomotion::ZEntry& e = set->m_Entries[k];
        const float es = m_afEntrySpeed[k];
        if (es < 0.0f || e.m_Anim.m_iHandle < 0 || e.m_Kind != kind)
            continue;
        float score = -std::fabs(es - speed);
        // Keeps standing and moving apart: for speed 30, a stand at 0 scores -10030 and a walk at
        // 150 scores -120, so the slow request still walks. Equal scores keep the earlier entry.
        if ((speed != 0.0f && es <= 1.0f) || (speed == 0.0f && es > 1.0f))
            score -= 10000.0f;
        if (best < 0 || score > bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

int ZActor::GetBestFitTransition(Locomotion::ZSet* set, int from, int to, bool anyCount, bool rootMotion,
                                 float phase, const float* dir, float distance) const
{
    if (!set || from < 0 || to < 0 || set->TransitionCount() == 0)
        return -1;
    // A null or zero direction counts as straight ahead.
    float d[2] = {0.0f, 1.0f};
    if (dir) {
        const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1]);
        if (length > 0.0f) {
            d[0] = dir[0] / length;
            d[1] = dir[1] / length;
        }
    }
    const float angle = RelativeDirAngle(d);
    int best = -1;
    float bestScore = -9999999.0f;
    for (int t = 0; t < set->TransitionCount(); ++t) {
        const Locomotion::ZTransition& tr = set->m_Transitions[t];
        // Without anyCount a transition must have exactly one animation; those with none are
        // skipped either way.
        if (tr.m_From != from || tr.m_To != to || tr.m_Count < 1 || (!anyCount && tr.m_Count != 1))
            continue;
        if (!rootMotion && tr.RootMotion())
            continue;
        float difference = phase - m_afTransitionPhase[t][0];
        // Takes the shorter way round the cycle: 0.95 against 0.05 differs by -0.1, not 0.9.
        difference -= std::floor(difference + 0.5f);
        // The weights rank the criteria: a phase error of 0.1 costs 100, a turn error of 1 radian
        // costs 3, and a length error of 100 costs 0.1. A negative distance leaves the length out.
        float score = -1000.0f * std::fabs(difference) - 3.0f * std::fabs(angle - m_afTransitionAngle[t]);
        if (distance >= 0.0f)
            score -= 0.001f * std::fabs(m_afTransitionLength[t] - distance);
        if (score > bestScore) {
            best = t;
            bestScore = score;
        }
    }
    return best;
}

float ZActor::GetPreferredSpeed(const LocomotionInfo& info, int kind) const
{
    if (kind == 0)
        return m_fPreferredSpeed;
    Locomotion::ZSet* set = info.m_pMoveSet;
    for (int k = 0; set && k < set->EntryCount(); ++k) {
        const Locomotion::ZEntry& e = set->m_Entries[k];
        if (e.m_Kind != kind || e.m_Anim.m_iHandle < 0)
            continue;
        // On a slope the entry must be the preferred one itself or name it as the level entry it
        // replaces.
        if (k != m_PreferredState && e.m_Companion != m_PreferredState)
            continue;
        // An entry that was not measured or does not travel gives no usable speed, so the move
        // set's speed stands in.
        return m_afEntrySpeed[k] > 0.0f ? m_afEntrySpeed[k] : m_fMoveSetSpeed;
    }
    return m_fMoveSetSpeed;
}
