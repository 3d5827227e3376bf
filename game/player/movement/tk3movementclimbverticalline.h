// ZTK3MovementClimbVerticalLine: the shared base of the ladder and drain-pipe states. It finds the
// guide, mounts from below or above, climbs up and down, leans back and falls off, and leaves at
// the top or bottom; the kinds give their numbers and animations through the virtual hooks.
#pragma once

#include "game/player/movement/tk3movementbase.h"
#include "game/player/movement/tk3movementguidetools.h"

#include <cstdint>

class ZTK3TeskerMovementGuide;

class ZTK3MovementClimbVerticalLine : public ZTK3MovementBaseMove, public ZTK3MovementGuideTools {
public:
    enum EStatus : int32_t {
        kLineNone = 0,
        kLineMountBelow = 1,
        kLineMountAbove = 2,
        kLineDismountTop = 4,
        kLineStill = 5,
        kLineUp = 6,
        kLineDown = 7,
        kLineLean = 8,
        kLineLeanFall = 9,
    };

    ZTK3MovementClimbVerticalLine(ZPlayer* owner, unsigned typeId);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // "m_eType" and "m_eStatus" by name (the properties and the shared guides are saved elsewhere
    // once); an unknown sub-state loads as none with one log line.
    void LoadSave(ISerializerStream& stream, bool saving) override;
    bool TerminateControl(bool dying) override;
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    void RemoveControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
    float GetActiveAnim(Animation::Header** out, const float* mat, const float* pos, const float* newMat,
                        const float* newPos, int& variant) override;
    void CalcNewSpeed(const float* mat, const float* pos, float* move, float* rotation) override;

    virtual bool MoveLeanFall(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    virtual bool MoveMount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    virtual bool MoveDismount(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    virtual void OnMountAbove() {}
    virtual void OnMountBelow();
    virtual float GetTriggerDist() { return 60.0f; }
    virtual float GetTriggerAngle() { return 45.0f; }
    virtual float GetTopGuideTeskerHeightDelta() { return 150.0f; }
    virtual float GetMountAddHeight() { return 0.0f; }
    virtual bool CanMountFromTop(ZTK3TeskerMovementGuide* guide);
    virtual Animation::Header* GetAnimDismount() { return nullptr; }
    virtual Animation::Header* GetAnimMount() { return nullptr; }
    virtual Animation::Header* GetAnimLean() { return nullptr; }
    virtual Animation::Header* GetAnimFall() { return nullptr; }
    virtual void CalcDismountPosVect();
    virtual bool CanDismountDown() { return true; }
    virtual bool CanDismountUp() { return true; }

    // The guide the state climbs now, when it is of its own kind.
    ZTK3TeskerMovementGuide* OwnGuide() const;
    // A sub-state the save cannot go on from: none, and its own guide let go.
    void LoadInactive();
    // Stays where he is, not moving.
    static void Stay(const float* mat, const float* pos, float* newMat, float* newPos, float* speed);
    // The walk definition the climbing speed and stride come from (null: speed 1).
    ZAnimVariationDefs* m_pWalkDefs = nullptr;

    int32_t m_eType = 0;
    int32_t m_eStatus = kLineNone;
    float m_vMount[3] = {};         // P
    float m_vOffset[3] = {};        // P
    float m_fClimbPrc = 0.0f;       // P
    float m_fDismountContact = 0.0f;  // P
    Animation::Header* m_pAnim = nullptr;
    float m_mMountFacing[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // The time of a mount, 0 to 1 (P): cleared at the mount and at the end.
    float m_fMountTime = 0.0f;

    static const RTP::ZPropertyInfo Info;

protected:
    // The lean request (status bit 0x800) and pushing forward (0x01 without 0x04).
    bool LeanRequested() const;
    bool PushingForward() const;
    bool Pushing() const;
    float FrameStep(Animation::Header* header) const;
};
