// ZTK3LevelControlM11: the dancing-club mission's level control. So far only how it finds the
// level's crowd: the scene value "rCrowd", read at the level's second start stage.
#pragma once

#include "game/campaign/tk3levelcontrol.h"

class ZHFlowM11;

class ZTK3LevelControlM11 : public ZTK3LevelControl {
public:
    // The base stage, then m_rCrowd := the scene value "rCrowd" (0 when absent).
    void Init2() override;
    // The crowd m_rCrowd names when it is the dancing crowd, else null.
    ZHFlowM11* GetCrowd() const;

    unsigned long m_rCrowd = 0;
};
