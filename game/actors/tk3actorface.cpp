// The game actor's face: the morph weights of its mood (1-15, set by script), a dead face
// (16-19) chosen once when the ragdoll is active and never replaced, and the blink every 0.7 to
// 4.7 seconds. Each morph is written only where the face has it (id and slot not 127).
#include "engine/actors/poseanim.h"
#include "engine/animphys/animmodel.h"
#include "engine/foundation/sysinterface.h"
#include "game/actors/tk3actor.h"

#include <algorithm>

namespace {

using A = ZTK3Actor;

// A morph of a mood: its class-wide id and its weight (a negative weight: the mood time).
struct SMorph {
    // A pointer, since the table is built once while the id is read at each write; a later change
    // of the id still takes effect.
    const int* id;
    float weight;
};
constexpr float kMoodTime = -1.0f;
constexpr int kMaxMorphs = 5;

struct SFace {
    SMorph morphs[kMaxMorphs];
};

// Copies the id on every call, so callers see its current value. The mood table marks this morph
// with a null id and a nonzero weight.
const int* MouthPullDown()
{
    static int s_Id;
    s_Id = A::m_MoodMouthPullDownId;
    return &s_Id;
}

// Moods 1-15.
const SFace* MoodFace(int mood)
{
    // Places left out are zero, so a null id with weight 0 ends a face's list.
    static const SFace s_Moods[15] = {
        {{{&A::m_MoodSadId, 0.3f}, {&A::m_MoodTerrorId, 0.2f}}},
        {{{&A::m_MoodMouthOpenId, 0.15f}, {&A::m_MoodSneerId, 0.4f}, {&A::m_MoodYellId, 0.35f}}},
        {{{&A::m_MoodSmileCId, kMoodTime}}},
        {{{&A::m_MoodSmile0Id, kMoodTime}}},
        {{{&A::m_MoodHappyId, 0.25f}, {&A::m_MoodSmile0Id, 0.35f}, {&A::m_MoodJawOpenId, 0.15f}}},
        {{{&A::m_MoodMouthOpenId, 0.25f}, {&A::m_MoodWideId, 0.3f}, {&A::m_MoodSurpriseId, 0.35f}}},
        {{{&A::m_MoodMouthOpenId, 0.35f}, {&A::m_MoodPainCId, 0.25f}, {&A::m_MoodSneerId, 0.5f}}},
        {{{&A::m_MoodSneerId, 0.5f}, {&A::m_MoodYellId, 0.25f}}},
        {{{&A::m_MoodMouthOpenId, 0.25f}, {&A::m_MoodPain0Id, 0.15f}, {&A::m_MoodSadId, 0.35f}}},
        {{{nullptr, 0.35f}, {&A::m_MoodFrownId, 0.35f}, {&A::m_MoodCryCId, 0.35f}}},  // MouthPullDown first
        {{{&A::m_MoodAngryId, 0.5f}, {&A::m_MoodCry0Id, 0.25f}}},
        {{{&A::m_MoodSneerId, kMoodTime}}},
        {{{&A::m_MoodSurpriseId, kMoodTime}}},
        {{{&A::m_MoodYellId, kMoodTime}}},
        {{{&A::m_MoodWobbleId, 0.5f}, {&A::m_MoodFrownId, 0.25f}, {&A::m_MoodCryCId, 0.5f}}},
    };
    // Mood 0 and the dead faces give null, and then no mood morph is written.
    return mood >= 1 && mood <= 15 ? &s_Moods[mood - 1] : nullptr;
}

// Dead faces 16-19.
const SFace* DeadFace(int face)
{
    static const SFace s_Dead[4] = {
        {{{&A::m_MoodMouthOpenId, 0.2f}, {&A::m_MoodBlinkid, 0.3f}, {&A::m_MoodSneerId, 0.2f}}},
        {{{&A::m_MoodBlinkid, 0.4f}, {&A::m_MoodJawOpenId, 0.25f}}},
        {{{&A::m_MoodMouthOpenId, 0.15f}, {&A::m_MoodLookUpId, 0.3f}, {&A::m_MoodWideId, 0.2f}}},
        {{{&A::m_MoodLookUpId, 0.3f}, {&A::m_MoodWideId, 0.2f}, {&A::m_MoodJawOpenId, 0.25f},
          {&A::m_MoodSurpriseId, 0.25f}, {&A::m_MoodYellId, 0.15f}}},
    };
    return face >= 16 && face <= 19 ? &s_Dead[face - 16] : nullptr;
}

constexpr int kAbsent = 127;

// The weight slot of a morph id, or -1 where the face has none.
int SlotOf(int id, const Animation::ZPoseCollection& poses)
{
    // Maps a morph id to its place in the weights and checks both numbers: id 5 with entry 12
    // gives slot 12 if the face has more than 12 poses.
    if (id == kAbsent || id < 0 || !poses.m_pIdToPos || unsigned(id) >= poses.m_nIdToPos)
        return -1;
    const int slot = poses.m_pIdToPos[id];
    if (slot == kAbsent || slot < 0 || slot >= poses.m_nPoses)
        return -1;
    return slot;
}

void WriteFace(const SFace& face, float moodTime, bool moodTimeNeedsSlot, float* weights,
               const Animation::ZPoseCollection& poses)
{
    for (int i = 0; i < kMaxMorphs; ++i) {
        const SMorph& morph = face.morphs[i];
        // Both parts are needed: a null id alone is the mouth morph of mood 10 and must not end
        // the loop.
        if (!morph.id && morph.weight == 0.0f)
            break;
        const int id = morph.id ? *morph.id : MouthPullDown()[0];
        const int slot = SlotOf(id, poses);
        if (slot < 0)
            continue;
        const bool timed = morph.weight < 0.0f;
        // When the caller asks for it, a timed morph is also skipped in slot 0; fixed weights are
        // still written there.
        if (timed && moodTimeNeedsSlot && slot <= 0)
            continue;
        // Replaces the weight already in the slot rather than adding to it.
        weights[slot] = timed ? moodTime : morph.weight;
    }
}

float FrameSeconds()
{
    return g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
}

float Random()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

int RandomInt()
{
    return g_pSysInterface ? g_pSysInterface->Rand(__FILE__, __LINE__) : 0;
}

}  // namespace

void ZTK3Actor::SetMood(uint8_t mood, float time)
{
    // Tests the present mood, not the new one: once a dead face is set, scripts can no longer
    // change it.
    if (m_eMood > 15)
        return;
    m_eMood = mood;
    // The starting weight of timed moods. GetPoseEffects raises it by half the frame time up to
    // 0.3, so from 0 it takes 0.6 s.
    m_fMoodTime = time;
}

// The argument is time left, so the blink runs from 0.3 down to 0: the weight rises until 0.2,
// holds 1 until 0.1, then falls. Both 0.25 and 0.05 give 0.5.
float ZTK3Actor::BlinkShape(float t)
{
    if (t > 0.3f)
        return 0.0f;
    if (t > 0.2f)
        return 1.0f - (t - 0.2f) * 10.0f;
    if (t > 0.1f)
        return 1.0f;
    return t * 10.0f;
}

void ZTK3Actor::GetPoseEffects(float* weights, const Animation::ZPoseCollection& poses)
{
    if (!weights)
        return;
    if (RagdollActive()) {
        // A mood below 16 means that no dead face has been chosen yet. The two random bits give 16
        // to 19, and later calls keep that choice.
        if (m_eMood < 16)
            m_eMood = uint8_t(16 + (RandomInt() & 3));
        if (const SFace* face = DeadFace(m_eMood))
            WriteFace(*face, m_fMoodTime, false, weights, poses);
        return;
    }
    ZLNKWHANDS::GetPoseEffects(weights, poses);
    // The mood time and the blink timer advance below, so they stand still on calls that end here.
    if (!m_AnimModel.m_bPlayed || m_AnimModel.m_bPoseDecoded)
        return;
    const float dt = FrameSeconds();
    m_fMoodTime = std::min(m_fMoodTime + dt * 0.5f, 0.3f);
    const int blinkSlot = SlotOf(m_MoodBlinkid, poses);
    // Slot 0 is refused as well as a missing morph.
    if (m_ActorState != ACTORSTATE_DEAD && !m_bBlinkingDisabled && blinkSlot >= 1) {
        m_fBlinkTimer -= dt;
        float weight;
        if (m_fBlinkTimer < 0.0f) {
            // Starts the next countdown, 0.7 to 4.7 s; the blink falls in its last 0.3 s.
            m_fBlinkTimer = 4.0f * Random() + 0.7f;
            weight = 0.0f;
        } else {
            weight = BlinkShape(m_fBlinkTimer);
        }
        // The blink peaks at weight 0.4, so the half-way point of 0.5 writes 0.2.
        weights[blinkSlot] = weight * 0.4f;
    }
    // A running pose animation suppresses the mood face; the blink above has already been written.
    if (m_pPoseAnim)
        return;
    if (const SFace* face = MoodFace(m_eMood))
        WriteFace(*face, m_fMoodTime, true, weights, poses);
}
