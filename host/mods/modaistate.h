// The mods' AI tags, scripted patrols and dialogue line (kvn.ai, kvn.dialogue; apiai.cpp): part
// of the runtime record, zeroed with it and when the scene unloads.
#pragma once

#include <cstdint>

constexpr int kModAiTags = 64;
constexpr int kModPatrols = 32;
constexpr int kModPatrolPoints = 12;

struct SModAiTag {
    uint8_t m_bUsed;
    int64_t m_lRef;
    uint8_t m_bEnforcer;
    uint8_t m_bAlly;
    float m_fSuspicion;       // 0 to 1
};

struct SModPatrol {
    uint8_t m_bActive;        // set when the patrol has at least 2 points
    int64_t m_lRef;
    float m_afPoints[kModPatrolPoints][3];
    float m_afWait[kModPatrolPoints];
    int32_t m_iCount;
    int32_t m_iIndex;
    float m_fTimer;           // seconds left at the current point
    float m_fSpeed;           // units per second
};

struct SModDialogueLine {
    char m_szSpeaker[64];
    char m_szText[256];
    float m_fTime;            // seconds left; above 0 while a line shows
};

struct SModAiState {
    SModAiTag m_aTags[kModAiTags];
    SModPatrol m_aPatrols[kModPatrols];
    SModDialogueLine m_Dialogue;
};

// The ref's tag, else (with allocate) the lowest free slot, else null.
SModAiTag* FindOrAllocAiTag(int64_t ref, bool allocate);
