// ZTK3MovementClimbWall (movement id 10): the player on a climbable wall (a fence or trellis). He
// mounts it from the ground or from its top, climbs in eight directions, passes on to the next
// wall, and leaves it at the bottom, over the top, onto a ledge above, or by leaning back and
// falling off.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementClimbWall : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EClimbStatus : int32_t {
        kClimbNone = 0,
        kClimbOverTop = 5,
        kClimbing = 9,
        kClimbLean = 10,
        kClimbLeanFall = 11,
        kClimbFromTop = 12,
        kClimbFromLedge = 13,
    };
    // Direction on the guide; left is the guide's +x.
    enum EMovementStatus : int32_t {
        kMoveNone = 0,
        kMoveUp = 1,
        kMoveDown = 2,
        kMoveLeft = 3,
        kMoveLeftUp = 4,
        kMoveLeftDown = 5,
        kMoveRight = 6,
        kMoveRightUp = 7,
        kMoveRightDown = 8,
    };
    enum EAnim : int {
        kFenceUp,
        kFenceDown,
        kFenceLeft,
        kFenceLeftDown,
        kFenceLeftUp,
        kFenceRight,
        kFenceRightDown,
        kFenceRightUp,
        kMount,
        kUBMount,
        kUnMount,
        kLedgeUp,
        kFenceLean,
        kFenceToFall,
        kRoofToFence,
        kFenceToRoof,
        kAnims
    };
    // Upper-body animations by movement status 1-8 (while carrying a suitcase).
    static constexpr int kUBAnims = 8;
    // "/Climb/FenceToRoof" looks for the ground from this frame on.
    static constexpr float kSnapFrame = 63.0f;

    explicit ZTK3MovementClimbWall(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void LoadSave(ISerializerStream& stream, bool saving) override;
    // In a saved game: the run-time properties and the class-wide guides (the named fields go
    // through the player's LoadSave).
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
    unsigned GetCurrentUBAnim(unsigned* variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;
    float CalcMovementAnimPrc(Animation::Header* header, const float* displacement, const float* mat, const float* pos,
                              const float* newMat, const float* newPos) override;

    // From the hugging state: down from a ledge onto this wall below it.
    void MountWallFromLedgeAbove(ZTK3TeskerMovementGuide* guide, float* matOut, float* posOut, const float* mat,
                                 const float* pos);

    // The name of the animation GetActiveAnim answers in the sub-state now ("-" for none), for the
    // frame trace; it asks without moving the animation on.
    const char* ActiveAnimName() const;

    bool CanMountAbove(ZTK3TeskerMovementGuide* guide);
    void InitActiveGuide(ZTK3TeskerMovementGuide* guide);
    void CalcAboveMountMatPos(ZTK3TeskerMovementGuide* guide);
    void CalcMountDismountMatPos(ZTK3TeskerMovementGuide* guide);
    bool CanDismountTop(const float* mat, const float* rootPos);
    bool CanPlayFromLeanToFallAnim(const float* rootPos);
    // Uses the upper-body set (which movement statuses map to).
    Animation::Header* Anim(int which) const { return which >= 0 && which < kAnims ? m_aAnims[which].m_pHeader : nullptr; }

    // Run-time properties (P) and the two enums saved by name, in this order.
    float m_vGuidePos[3] = {};                       // P
    int32_t m_eClimbStatus = kClimbNone;
    float m_mMount[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // P
    float m_vMount[3] = {};                          // P
    int32_t m_eMovementStatus = kMoveNone;

    ZAnimVariationDefs m_aAnims[kAnims];
    ZAnimVariationDefs m_aUBAnims[kUBAnims];

    static const RTP::ZPropertyInfo Info;

private:
    void Stay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    bool MoveClimbingOnGuide(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    bool MoveLeanFall(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    void SnapToDismountTop(const float* mat, float* newPos, const float* pos, float* speed);
    float Step(Animation::Header* header) const;
    int MovementFromFlags() const;
};
