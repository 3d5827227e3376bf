// CElevatorHouse ("ZGEOM_ElevatorHouse", "ElevatorHouse"): the routine of an elevator car.
// Stand-in: the car registers itself with the game data at Init2 and answers what loose objects
// riding it ask: its bound object ("GETELEVBOUND", none yet), its hatch ("GetHatchGeom") and its
// vertical movement during the last frame ("RequestDeltaY", measured from its own root height).
// It does not move by itself, serve requests, run doors, cells, sounds or observers yet.
#pragma once

#include "engine/scene/baseconrout.h"

class ZGEOM;

class CElevatorHouse : public ZBaseConRout {
public:
    int GetEventPriority() override { return 2; }
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // The car's child object of that name (compared without regard to case), or null.
    ZGEOM* LookForNamedGeom(const char* name) const;

    ZGEOM* m_pBound = nullptr;  // the car's bound object
    float m_fDeltaY = 0.0f;     // vertical movement of the car during the last frame

private:
    float m_fLastHeight = 0.0f;
    bool m_bHeightKnown = false;
};
