// The states that hold the player still while something else runs: ZTK3MovementDead (id 19, the
// body follows its ragdoll), ZTK3MovementCutsequence (id 21, during a cut sequence) and
// ZTK3MovementDialog (id 22, during a dialogue).
#pragma once

#include "engine/actors/movementstand.h"

#include <cstdint>

class ZTesker3;

class ZTK3MovementDead : public ZMovementBase {
public:
    explicit ZTK3MovementDead(ZPlayer* owner);

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;

    // The ragdoll's pelvis, in root space and raised by half the centre height; false without an
    // active ragdoll.
    virtual bool RagdollMatPos(float* mat, float* pos);

    float m_vPrevious1[3] = {};  // P: the last position
    float m_vPrevious2[3] = {};  // P: the one before
    int32_t m_iSmoothing = 0;    // P: 0-2 previous positions held

    static const RTP::ZPropertyInfo Info;

private:
    ZTesker3* Player() const;
};

class ZTK3MovementCutsequence : public ZMovementBase {
public:
    explicit ZTK3MovementCutsequence(ZPlayer* owner);

    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    void GotControl() override {}
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
};

class ZTK3MovementDialog : public ZMovementStand {
public:
    explicit ZTK3MovementDialog(ZPlayer* owner);

    bool WantControl(const float* mat, const float* pos, const float* speed) override;
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override;
};
