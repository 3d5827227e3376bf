// ZTK3BriefingControl: the run-time state of the current mission's objectives (completed,
// hidden, replacement texts and paths) and the mission's spoken briefing. The objectives
// themselves are the level's localized texts: objective n exists when the text
// "/<level>/MissionObjectives/<n>/Type" exists, and its first letter is its type ("T" a target).
// It lives in the game data and is saved with the game.
#pragma once

#include <cstdint>

class ISerializerStream;
class ZLevelLinking;

class ZTK3BriefingControl {
public:
    static constexpr int kObjectives = 6;
    static constexpr int kTextSize = 128;
    static constexpr int kSpeechParts = 11;
    static constexpr const char* kSoundName = "MissionBriefing";
    // The speech's sound category and the largest text length a saved game may give.
    static constexpr uint32_t kSpeechCategory = 8;
    static constexpr uint32_t kMaxSavedLength = 65535;

    // The level names come from the campaign record.
    explicit ZTK3BriefingControl(const ZLevelLinking* linking = nullptr) : m_pLinking(linking) {}
    virtual ~ZTK3BriefingControl();
    ZTK3BriefingControl(const ZTK3BriefingControl&) = delete;
    ZTK3BriefingControl& operator=(const ZTK3BriefingControl&) = delete;

    // The flags, then each objective's changed text and path with its length. A loaded length
    // the stream cannot hold fails the stream as damaged.
    virtual void LoadSave(ISerializerStream& stream, bool saving);

    bool ObjectiveExists(int n, int level, bool includeHidden) const;
    bool ObjectiveExists(int n, bool includeHidden) const;
    bool IsObjectiveCompleted(int n) const;
    bool HintExists(int n) const;
    void CompleteObjective(int n, bool tickOff);
    void UnCompleteObjective(int n);
    void HideObjective(int n);
    void UnHideObjective(int n);
    void ChangeObjectiveText(int n, const char* key);
    void ClearChangedObjectiveText(int n);
    const char* GetChangedObjectiveText(int n) const;
    void ChangeObjectivePath(int n, const char* path);
    void ClearChangedObjectivePath(int n);
    const char* GetChangedObjectivePath(int n) const;
    // The level's objectives hidden when the briefing window opens.
    void HideObjectivesIfAny();
    int GetNumberOfTargetObjectives(int level) const;

    // The spoken briefing: its parts play one after the other, the first two frames after the
    // start.
    void PlaySpeech(bool reset);
    void Update();
    void StopSpeech();
    // The subtitle of a part (from 1), or null.
    const char* GetBriefingSpeechText(int part) const;

    char* m_apChangedTexts[kObjectives] = {};
    char* m_apChangedPaths[kObjectives] = {};
    uint32_t m_alSpeechParts[kSpeechParts] = {};
    int8_t m_cSpeechState = 0;
    int8_t m_cSpeechIndex = 0;
    bool m_bSpoken = false;
    uint8_t m_lObjectiveHiddenFlags = 0;
    uint8_t m_lObjectiveCompletedFlags = 0;

private:
    const char* LevelName(int level) const;
    int CurrentLevel() const;
    // The text of objective n's buffer, made on first use.
    static char* Buffer(char** buffers, int n);
    void StartPart();
    const ZLevelLinking* m_pLinking;
};
