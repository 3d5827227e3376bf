// The debug UI's live mission rating as the mods read it: the rating name with its suit-lost
// flag, and the reasons that lower it. The rating system is not kept yet: no name, no reasons.
#pragma once

constexpr int kDebugUiRatingReasons = 14;

struct SDebugUiRatingReason {
    char m_szName[48];
    int m_iCount;
};

// The live rating's name (upper case) and whether the suit was lost; false when there is none.
bool DebugUiMissionRating(char* name, int size, bool* suitLost);
// Up to `max` reasons with a non-zero count; how many were written.
int DebugUiRatingReasons(SDebugUiRatingReason* reasons, int max);
