// ZOldDrawInfo: the counters a frame's drawing reports (GetDrawInfo of the draw database and its
// views add to them), and the position of the first camera.
#pragma once

#include <cstdint>

struct ZOldDrawInfo {
    uint32_t m_lDraws = 0;            // sort entries drawn
    uint32_t m_lListChanges = 0;      // changes of draw id list between sort entries
    uint32_t m_alViewFigures[4] = {}; // the views' reported statistics, in their order
    uint32_t m_alFrameFigures[4] = {};// the draw database's four frame statistics
    float m_afPosition[3] = {};       // the first camera's (or the player's) root position
    uint32_t m_alRainSplashes[2] = {};// the views' two rain-splash statistics
    uint32_t m_lSprites = 0;          // sprites of the sprite arrays drawn
};
