// ZTeskerActionThrowItem (0x10000004): the player throws the item in a hand. The wind-up is posed
// by how long the throw input is held; on release the throw animation plays and the item leaves
// the hand at the animation's release frame (earlier when something stands right in front),
// flying by its rigid body, or by its knife thrower for knives and hammers.
#pragma once

#include "game/player/actions/teskeraction.h"

#include <cstdint>

class ZItem;

// The throw's arithmetic, frame-rate independent: what the action computes each frame.
namespace TeskerThrow {
// The wind-up progress after `elapsed` seconds of an animation of `length` frames (its frame
// count less one), played at 25 frames a second; never quite 1.
float TightenProgress(float elapsed, float length);
// The early-release and release fractions of the release animation from the frames of its
// meta value 1 (l) and its first and second meta value 5 (m, o; o below l when there is no
// second).
void ReleaseFractions(float l, float m, float o, float length, float* early, float* release);
// The item's speed in a frame of `frameTime` seconds.
float Speed(float frameTime, float strength, bool large);
// The throw direction from the camera's forward direction: a large item thrown level is
// raised; the result has unit length.
void Direction(const float* cameraForward, bool large, float* direction);
// The squared reach within which the aim line's hit is the knife's target.
constexpr float kKnifeReach = 700.0f;
}  // namespace TeskerThrow

class ZTeskerActionThrowItem : public ZTeskerAction {
public:
    static constexpr uint32_t kId = 0x10000004;
    ZTeskerActionThrowItem();

    bool Execute() override;
    bool Update() override;
    void Terminate() override;
    const char* Name() const override { return "ZTeskerActionThrowItem"; }
    virtual void ReleaseItem(float speed);
    // Whether something stands right in front of the player's hand, and whether a throw in
    // an elevator would hit its walls.
    virtual bool CheckForColi();
    virtual bool CheckForColiInElevator();
    // Whether the throw input is still held (the frame the action started counts as held).
    virtual bool ThrowHeld();

    ZItem* m_pItem = nullptr;
    Animation::Header* m_pReleaseAnim = nullptr;
    Animation::Header* m_pReleaseAnimStraight = nullptr;
    Animation::Header* m_pReleaseAnimDown = nullptr;
    Animation::Header* m_pTightenAnim = nullptr;
    float m_fAnimLength = 0.0f;
    float m_fTightenProgress = 0.0f;
    float m_fEarlyRelease = 0.0f;
    float m_fRelease = 0.0f;
    float m_fStartTime = 0.0f;
    float m_fReleaseStartTime = 0.0f;
    bool m_bReleased = false;
    bool m_bItemLetGo = false;
    bool m_bLeftHand = false;
    bool m_bEarlyTestDone = false;
    float m_fThrowStrength = 0.0f;
    float m_mHandBone[9] = {};
    bool m_bBlockedInElevator = false;
    bool m_bFirstFrame = true;
};
