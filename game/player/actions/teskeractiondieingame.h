// ZTeskerActionDieIngame (0x1000003e): the player's death in play. The level's group of death
// cameras is placed around the player so that its "Pos_Hero" marker stands on him, he plays
// "/Die/Die" whole, and the view cuts once from the first camera to the second 3.24 s of game
// time after the start; the action ends at the animation's last frame. On ground that is not
// level a short form plays only frames 0 to 35, slowed to the whole animation's length, and
// ends in the ragdoll. Escape ("EndDeathSequence") fails the mission at once; the end fails it
// again and gives the game its normal speed back. The camera controller's positional camera is
// put at the first camera box looking at its target box, and at the cut moved to the second
// pair (the boxes' points once the group is placed).
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZGEOM;
class ZGROUP;
class ZLNKWHANDS;

class ZTeskerActionDieIngame : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x1000003e;
    static constexpr const char* kAnimation = "/Die/Die";
    static constexpr const char* kFailedText = "AllLevels/Interface/MissionFailed/TeskerDied";
    // The cut: (now − start) × 25 in ticks reaches 81 frames of 1024 ticks (3.24 s).
    static constexpr int64_t kCutTicks25 = 82944;
    static constexpr float kShortFrames = 35.0f;

    ZTeskerActionDieIngame(ZLNKWHANDS* hands, Animation::Header* animation, bool shortForm);

    bool Execute() override;
    bool Update() override;
    void Terminate() override;

    // The group placed so that its "Pos_Hero" marker coincides with the player's root.
    void PlaceCutsequence();
    void SetupCamera() {}
    // The level's mission failure with the player's death text (none outside a mission).
    static void FailMission();
    // Whether the end input fired this frame (the input's action; tests replace it).
    virtual bool EndRequested();

    ZLNKWHANDS* m_pHands;
    Animation::Header* m_pAnimation;
    ZGROUP* m_pGroup = nullptr;
    ZGEOM* m_pCamera1 = nullptr;
    ZGEOM* m_pCamera2 = nullptr;
    ZGEOM* m_pTarget1 = nullptr;
    ZGEOM* m_pTarget2 = nullptr;
    Animation::ActiveAnimation* m_pActiveAnim = nullptr;
    int32_t m_iCameraCounter = 0;
    bool m_bShortForm;
    float m_fEndFrame = 0.0f;
    float m_fStartTime = 0.0f;
    // Game time of the cut in ticks (-1 until it came).
    int32_t m_iCutTime = -1;
};
