// ZTK3MovementPrimaryMove (movement id 3): the player on the ground when no special movement
// wants him: standing, walking, running, sneaking, crouching and dragging, with starts, stops and
// stance changes as short special animations, turning by the control scheme's turn speed, being
// slowed and pushed aside by characters close ahead, and standing still against walls.
#pragma once

#include "game/player/movement/tk3movementbase.h"

#include <cstdint>

class ZTK3MovementPrimaryMove : public ZTK3MovementBaseMove {
public:
    // Special-move states.
    enum : int {
        kNone = 0,
        kCrouchToStand = 1,
        kStandToCrouch = 2,
        kRunStop = 3,
        kRunStartForward = 4,
        kRunStartBackward = 5,
        kRunStartLeft = 6,
        kRunStartRight = 7,
        kSneakStartForward = 8,
        kSneakStartBackward = 9,
        kShuffleForward = 10,
        kTurnLeft90 = 11,
        kTurnRight90 = 12,
        kTurnLeft180 = 13,
        kDragStart = 14,
        kSpecials = 15,
    };
    // Blend lists by direction.
    enum : int { kForward, kBackward, kLeft, kRight, kTurnLeft, kTurnRight, kStairsUp, kStairsDown, kStand, kLists };
    // Where an animation's fraction is held when it reaches its end.
    static constexpr float kHeldEnd = 0.9998779f;
    // Characters the collision looks at, and how near.
    static constexpr int kMaxMovers = 15;
    static constexpr float kMoverRadius = 100.0f;
    // Riders of the player's elevator looked at.
    static constexpr int kMaxRidersExamined = 20;

    explicit ZTK3MovementPrimaryMove(ZPlayer* owner);

    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;
    bool ChangeDimensions(float* newPos, float* halfExtents, const float* pos, const float* halfExtentsIn) override;

    float CalcActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                         const float* newPos, int& variant);
    void Initialize();
    Animation::Header* GetSpecialMovementAnim() const;
    Animation::Header* GetAmbientAnim(float* prc);
    // Advances a one-shot animation's fraction by this frame (25 frames a second); true when it
    // reached its end (the fraction is then held just below 1).
    bool CalcSetAnimPrcFromDeltaTime(Animation::Header* header);
    // Slows the move for characters ahead and pushes it aside from them.
    void ActorCollision(const float* pos, float* newPos);
    // Moving, but less than a fifth of the wanted distance covered (or nothing wanted).
    bool IsMoveBlocked(const float* pos, const float* wanted, const float* newPos) const;
    void EnterSpecial(int state, float prc);
    // The stand animation: the shooting pose while it lasts (flag 0x8000 for a two-handed
    // weapon), else the stance's ambient.
    Animation::Header* GetActiveAnimStand(int& variant);
    // Aiming and firing a projectile weapon in the right hand, in third person, not crouched.
    bool CheckShootPoseConditions();
    // The lean into a run turn by the bank value, and the head's look along the turn.
    void ApplyLean(const float* mat, const float* move);
    float m_fLookAheadWeight = 0.0f;
    void SetupMovementBlends();
    // Turns the matrix towards the direction the step actually moved (a run start's turn).
    void AddCameraAngleRotation(const float* pos, const float* newPos, float* newMat);
    // Turns the matrix by the align rotation (radians a second) this frame while the fraction
    // has not reached the align end (the turns on the spot).
    void MoveAlign(float* newMat);
    float m_fAlignRotation = 0.0f;
    float m_fAlignEnd = 0.0f;

    int32_t m_eSpecialMove = kNone;
    uint8_t m_bMirror = 0;
    uint8_t m_bAmbient = 0;
    uint8_t m_bShootPose = 0;
    int32_t m_lShootPoseEnd = 0;
    uint8_t m_bSpecialMoveEnded = 1;
    float m_fBank = 0.0f;
    uint32_t m_lSnapStatus = 0;
    uint32_t m_lSnapTeskerStatus = 0;
    float m_vSnapMoveVector[3] = {};
    float m_fSnapSpeedPrc = 0.0f;
    int32_t m_lStopTime = 0;
    int32_t m_lStandStillTime = 0;
    int32_t m_lMotionTime = 0;
    uint32_t m_lPrevStatus = 0;
    uint32_t m_lPrevTeskerStatus = 0;
    ZChangeDimensionHelper m_Dimensions;
    // The player's speed value that a run stop zeroes, pulled to 0 by the body control.
    float m_fSpeedValue = 0.0f;

    // Definitions of the player's own animations.
    enum : int {
        kWalkForwardLeft, kWalkForwardRight, kWalkBackwardsLeft, kWalkBackwardsRight, kWalkStairsUp,
        kWalkStairsDown, kWalkTurnLeft, kWalkTurnRight, kRunForward45Left, kRunForward45Right,
        kRunBackward45Left, kRunBackward45Right, kRunTurnLeft, kRunTurnRight, kRunStairsUp, kRunStairsDown,
        kSneakForward, kSneakBackward, kSneakLeft, kSneakRight, kSneakTurnLeft, kSneakTurnRight,
        kSneakForward45Left, kSneakForward45Right, kSneakBackward45Right, kSneakBackward45Left, kCrouchForward,
        kCrouchForward2, kCrouchForward3, kCrouchLeft, kCrouchRight, kCrouchBackward, kCrouchForward45Left,
        kCrouchForward45Right, kCrouchBackward45Right, kCrouchBackward45Left, kDragForward45Left,
        kDragForward45Right, kDragBackward45Right, kDragBackward45Left, kDragForward45Left2, kDragForward45Left3,
        kStdPose, kAmbientNormal, kAmbientDrag, kAmbientCrouch, kAmbientSneak, kShootPoseGun, kOwnDefs
    };
    ZAnimVariationDefs m_aOwnDefs[kOwnDefs];
    ZAnimVariationDefs m_aSpecialDefs[kSpecials];
    ZAnimMoveBlend m_aBlends[kLists][ZMoveBlendTypeList::kTypes];
    ZMoveBlendTypeList m_aLists[kLists];
    ZMoveBlendTypeList* m_pActiveList = nullptr;
    ZAnimVariationMoveset m_CrouchMoveset;

    static const char* const s_apSpecialNames[kSpecials];
    static const char* const s_apOwnNames[kOwnDefs];
    // The name a definition of this movement was looked up by (null for none).
    const char* DefName(const ZAnimVariationDefs* defs) const;
    // The animation the last GetActiveAnim gave, by name (null for none).
    const char* m_pActiveAnimName = nullptr;
    static const RTP::ZPropertyInfo Info;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    ZAnimVariationMoveset* GetActiveWalkDefsList() override;
};

// Whether run starts play (0 lets them; 1 at start).
extern int32_t g_lTeskerDisableRunStart;
// Whether a run ends with its stop (1 at start).
extern int32_t g_lTeskerRunStop;
// How far the body leans into run turns, and how fast the head turns along them.
extern float g_HeroBank;
extern float g_HeroLookAtSpeed;
