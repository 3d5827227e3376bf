// Move sets: how a kind of character walks. A set holds up to ten entries (one looping walk,
// run or stand animation each), up to twenty transitions between entries (start, stop and turn
// animations) and its turn and acceleration rates. The game fills up to fifteen sets at start;
// an actor picks one with ZActor::SetMoveSet, which measures the set's animations for it.
#pragma once

#include "engine/scene/animvariation.h"

#include <cstdint>

namespace Locomotion {

// One looping animation of a move set.
struct ZEntry {
    float m_afValues[6] = {0.0f, 10000.0f, 1.0f, 0.0f, 0.0f, 100000.0f};   // kept for the game's data
    float m_fCycleCorrectionSpeed = 0.05f;
    ZAnimVariationHandle m_Anim;
    int8_t m_Kind = 0;          // 0 level ground, 1 and 2 the two slope kinds
    int8_t m_Companion = -1;    // the level entry this one replaces on a slope
    bool m_bSeekFullMoveCycles = false;

    // Stores the four values and the animation found by name; kind 0, no companion, seeking
    // off, correction 0.05.
    void Init(const ZAnimTemplatesNames& names, float a, float b, float c, float d, const char* name);
    void SetCycleCorrectionSpeed(float speed) { m_fCycleCorrectionSpeed = speed; }
    void SetFlags(int kind) { m_Kind = int8_t(kind); }
    void SetCompanionEntryTo(int entry) { m_Companion = int8_t(entry); }
    void SeekFullMoveCycles(bool on) { m_bSeekFullMoveCycles = on; }
};

// The animation of a transition: its part [start, end] (fractions) and how it plays.
struct ZTransitionAnim {
    ZAnimVariationHandle m_Anim;
    float m_fStart = 0.0f;
    float m_fEnd = 1.0f;
    bool m_bMirrored = false;
    float m_fBlendTime = -1.0f;   // -1: the header's own
};

// One animation between two entries of a move set.
struct ZTransition {
    enum : uint8_t { kRootMotion = 1 };

    ZTransition() = default;
    ZTransition(const ZTransition&) = delete;
    ZTransition& operator=(const ZTransition&) = delete;

    // From, to, one record for the named animation, the normalised direction (kept when zero),
    // end value, manual start and blend in 0.
    void Init(const ZAnimTemplatesNames& names, int from, int to, const char* name, float x, float y);
    void Init(const ZAnimTemplatesNames& names, int from, int to, const char* name, const float* dir);
    // Gives a transition without an animation its record: 0, otherwise -1.
    int addSubTransition(const ZAnimTemplatesNames& names, const char* name);
    void SetBlendIn(float value) { m_fBlendIn = value; }
    void SetBlendOut(float endFraction, float endValue);
    void SetManualAnimStart(float fraction) { m_fManualStart = fraction; }
    void SetMirrored(bool on);
    void SetBlendTime(float frames);
    void SetRootMotion(bool on) { m_Flags = on ? (m_Flags | kRootMotion) : (m_Flags & ~kRootMotion); }
    bool RootMotion() const { return (m_Flags & kRootMotion) != 0; }
    const ZTransitionAnim* Anim() const { return m_Count > 0 ? m_pAnims : nullptr; }

    int8_t m_From = -1;
    int8_t m_To = -1;
    float m_vDir[2] = {0.0f, 1.0f};   // x sideways, y forward, in the actor's frame
    float m_fBlendIn = 0.0f;          // also the walk phase at which the transition starts
    float m_fEndValue = 0.0f;
    float m_fManualStart = 0.0f;
    int8_t m_Count = 0;
    ZTransitionAnim* m_pAnims = nullptr;
    uint8_t m_Flags = 0;

private:
    void SetAnim(const ZAnimTemplatesNames& names, const char* name);
    ZTransitionAnim m_Record;
};

class ZSet {
public:
    enum : int { kMaxEntries = 10, kMaxTransitions = 20 };

    ZSet() = default;
    ZSet(const ZSet&) = delete;
    ZSet& operator=(const ZSet&) = delete;

    ZEntry* Entry(int i) { return i >= 0 && i < m_iEntryCount && i < kMaxEntries ? &m_Entries[i] : nullptr; }
    ZTransition* Transition(int i)
    {
        return i >= 0 && i < m_iTransitionCount && i < kMaxTransitions ? &m_Transitions[i] : nullptr;
    }
    int EntryCount() const { return m_iEntryCount < kMaxEntries ? (m_iEntryCount > 0 ? m_iEntryCount : 0) : kMaxEntries; }
    int TransitionCount() const
    {
        return m_iTransitionCount < kMaxTransitions ? (m_iTransitionCount > 0 ? m_iTransitionCount : 0)
                                                    : kMaxTransitions;
    }
    void SetOpenDoorAnim(const ZAnimTemplatesNames& names, const char* name) { SetDoorAnim(0, names, name); }
    void SetOpenDoubleDoorAnim(const ZAnimTemplatesNames& names, const char* name) { SetDoorAnim(1, names, name); }
    void SetRunOpenDoorAnim(const ZAnimTemplatesNames& names, const char* name) { SetDoorAnim(2, names, name); }
    void SetRunOpenDoubleDoorAnim(const ZAnimTemplatesNames& names, const char* name) { SetDoorAnim(3, names, name); }

    int m_iEntryCount = 1;
    int m_iTransitionCount = 0;
    float m_fTurnRate = 11.999999f;
    int m_iDefaultEntry = -1;
    float m_fAccelerationFactor = 1.0f;
    float m_fDecelerationFactor = 1.0f;
    ZEntry m_Entries[kMaxEntries];
    ZTransition m_Transitions[kMaxTransitions];
    ZAnimVariationHandle m_DoorAnims[4];

private:
    void SetDoorAnim(int slot, const ZAnimTemplatesNames& names, const char* name);
};

}  // namespace Locomotion

// The game's move sets: m_iSize sets from m_pSets (at most kMaxSets; the storage is the game's).
struct ZMoveSets {
    enum : int { kMaxSets = 15 };
    static Locomotion::ZSet* m_pSets;
    static int m_iSize;
    // The set of `row`, null outside the table.
    static Locomotion::ZSet* Get(int row)
    {
        return m_pSets && row >= 0 && row < m_iSize && row < kMaxSets ? &m_pSets[row] : nullptr;
    }
    // No sets: back to this at every engine start.
    static void StaticReset()
    {
        m_pSets = nullptr;
        m_iSize = 0;
    }
};

// Banking of walking bodies into turns; nothing in the system switches it on.
extern bool g_BankingEnabled;
