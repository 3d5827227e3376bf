// ZTeskerActionClimbHatch (0x10000014): the player climbs up through a lift's hatch. He turns
// to the side with the most free room, is set under the hatch and plays the climb; a positional
// camera watches the hatch from its camera point (or from the far corner of the car). A lift
// the player stands in is paused meanwhile: a moving one only until the third frame, one at
// rest until the climb ends.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;

class ZTeskerActionClimbHatch : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000014;
    static constexpr const char* kClimb = "/Climb/Wall230_Up";
    static constexpr uint8_t kCounterDone = 255;

    explicit ZTeskerActionClimbHatch(ZGEOM* hatch);

    const char* Name() const override { return "ZTeskerActionClimbHatch"; }
    bool Execute() override;
    bool Update() override;
    bool CallBack() override { return false; }
    bool AnimEnd(Animation::ActiveAnimation* layer) override;
    void Terminate() override;

    // The player's upright orientation facing the freest of the hatch's four sides.
    void CalcTKOrientation(float* matrix);
    // The camera's offset and height from the hatch point.
    void CalcCameraOffset();

    ZGEOM* m_pHatch;
    Animation::Header* m_pClimbAnim = nullptr;
    float m_vCameraOffset[2] = {};
    float m_fCameraHeight = 100.0f;
    ZGEOM* m_pHatchCamera = nullptr;
    uint8_t m_cFrame = 0;
    bool m_bElevatorPaused = false;

private:
    void CameraPoints(float* position, float* focus) const;
    ZGEOM* Elevator() const;
    bool m_bExecuted = false;
    bool m_bCameraPushed = false;
    // The lift at rest stays paused to the end; a moving one is let go on the third frame.
    bool m_bElevatorAtRest = false;
    bool m_bUnpaused = false;
};
