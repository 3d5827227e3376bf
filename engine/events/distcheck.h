// ZDistCheck: the action-list owners sorted lazily into eight distance sections around one
// character (the evaluator). Section s holds the owners whose object lay within 500 × 2^s units
// of the evaluator (and beyond 500 × 2^(s−1)) at the section's last re-sort; each Update
// re-sorts the one section whose timer is highest, the timers growing faster for near sections.
// Elements are event refs, so an action that is gone is simply dropped when it is met.
#pragma once

#include <cstdint>

class ZDistCheck {
public:
    static constexpr int kSections = 8;
    static constexpr int kCapacity = 1024;

    ZDistCheck();
    virtual ~ZDistCheck() = default;

    // The evaluator becomes the player (none without game data or player).
    void Init();
    // Appended to the last section (whose timer becomes 1.0); its index, or -1 when full.
    int Add(uint64_t ref);
    int Find(uint64_t ref) const;
    void Remove(int index);
    int Promote(int index);
    int Demote(int index);
    int GetSectionNr(int index) const;
    // The first index of section s.
    int SectionStart(int section) const { return section == 0 ? 0 : m_aSectionEnd[section - 1] + 1; }
    int Count() const { return m_aSectionEnd[kSections - 1] + 1; }
    void Update();
    void UpdateSection(int section, const float* position);
    void UpdateSingleObject(uint64_t ref);
    // `to` becomes a copy of this list (refs, section ends, timers and evaluator).
    void Migrate(ZDistCheck& to) const;

    // 500 × 2^s.
    static float SectionLimit(int section);
    // The timer rate of section s: 1 / (500 × 2^s + 1).
    static float SectionRate(int section);

    uint64_t m_rEvaluator = 0;
    uint64_t m_aRefs[kCapacity] = {};
    int32_t m_aSectionEnd[kSections];
    float m_aSectionTimer[kSections];
    bool m_bFullReported = false;  // the limit is logged once a list

protected:
    // The world position of an element's object; false when its action is gone.
    virtual bool ElementPosition(uint64_t ref, float* out) const;
    // The evaluator's world position; false when it is gone.
    virtual bool EvaluatorPosition(float* out) const;
    // An element left the evaluator's reach (a demotion): the action's DisableActions.
    virtual void LeftReach(uint64_t ref);

private:
    // Moves element i from its section to the next without telling anyone; its new index.
    int MoveDown(int index);
    float Distance(uint64_t ref, const float* position, bool& gone) const;
};
