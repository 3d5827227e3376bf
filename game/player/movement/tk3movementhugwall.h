// ZTK3MovementHugWall (movement id 11): the player shuffles sideways along a ledge with his back
// to the wall: round corners onto the next ledge, onto a drain pipe, off the ends, or down onto a
// climbable wall below.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementHugWall : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EStatus : int32_t {
        kHugNone = 0,
        kHugging = 1,
        kHugOffMin = 5,      // off the x-minimum end
        kHugOffMax = 6,      // off the x-maximum end
        kHugCornerRight = 7,
        kHugCornerLeft = 8,
        kHugToPipe = 9,
    };
    enum EAnim : int {
        kLedgeLeft,
        kLedgeRight,
        kIdle,
        kWalkForward,
        kLedgeOffRight,
        kLedgeOffLeft,
        kLedgeRightCornerBack,
        kLedgeLeftCornerBack,
        kLedgeToPipeRight,
        kLedgeToPipeLeft,
        kLedgeUp,
        kAnims
    };
    static constexpr float kDropOffThreshold = 0.45f;

    explicit ZTK3MovementHugWall(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool saving) override;
    // In a saved game: the run-time properties and this state's last speed (the named fields go
    // through the player's LoadSave, the class-wide guides through the climbing state's record).
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    void ClassInit2() override {}
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    void GetAnims() override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;

    // From the climbing state: up from a wall onto this ledge above it.
    void MountLedgeFromWallBelow(ZTK3TeskerMovementGuide* guide);
    // The body on the ground under its feet (a ray of collision class 32, 100 down from 50 above).
    void AdjustGroundToColiAtFeet(const float* mat, float* pos);

    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }
    // The name of the animation GetActiveAnim answers in the sub-state now ("-" for none), for the
    // frame trace; it asks without moving the animation on.
    const char* ActiveAnimName() const;
    // The animation of a drop-off or corner sub-state (5-8), null otherwise.
    Animation::Header* StatusAnim() const;

    // In this order: the sub-state saved by name, then the run-time properties.
    int32_t m_eStatus = kHugNone;
    float m_fIdlePrc = 0.0f;                           // P
    float m_fDropOffThreshold = kDropOffThreshold;     // P
    bool m_bShortDropOff = false;                      // P
    bool m_bSoundStarted = false;                      // P

    ZAnimVariationDefs m_aAnims[kAnims];

    static const RTP::ZPropertyInfo Info;

private:
    void Stay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    bool MoveDismountLeftRight(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    // The ends of the ledge: true when Move is over for this frame.
    bool MoveAtEnd(bool towardsMin, const float* mat, const float* pos, const float* root, const float* p,
                   float* newMat, float* newPos, float* speed, float* guideX);
    float Step(Animation::Header* header) const;
};
