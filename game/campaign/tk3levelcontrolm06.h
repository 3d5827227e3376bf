// ZTK3LevelControlM06: the carnival mission's level control. So far only what the parade needs:
// "m06_startfloats" and "m06_stopfloats" switch the floats' class switch, and the level's start
// hands the switch its remembered value.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZTK3LevelControlM06 : public ZTK3LevelControl {
public:
    // The base start, then the campaign's single-scene run (when no game is in progress) and the
    // current level M06 (not yet: the last-activity time and the dancing flag).
    void Init() override;
    // The base start, then ZMardiGrassFloat::m_bMoveEnabled := m_bFloatsMoving.
    void PostInit2() override;
    // The float messages; no message goes on to the base (the mission's own messages only).
    int Command(unsigned short msg, void* data) override;

    bool m_bFloatsMoving = false;
};
