// ZRagdollContainer: the ragdolls of a pushed scene, made and deleted with it by the render
// module. Four ordinary ragdolls are lent to characters that die and one drag ragdoll to the
// body being dragged; a bone modifier borrows one and gives it back when it deactivates. The
// class-wide tunables are constants of the game. Main thread only.
#pragma once

#include "engine/animphys/ragdoll.h"

#include <cstdint>

class ZRagdollContainer {
public:
    static constexpr int kRagdolls = 4;

    ZRagdollContainer();
    virtual ~ZRagdollContainer() = default;
    ZRagdollContainer(const ZRagdollContainer&) = delete;
    ZRagdollContainer& operator=(const ZRagdollContainer&) = delete;

    // The drag ragdoll (null while it moves; an owner that still holds it lets it go first), or
    // the first free ordinary ragdoll, marked in use (null when none is free).
    CRagdoll2* GetRagdoll(bool drag);
    // Gives a ragdoll back; pointers that are not the container's are ignored.
    void DeactivateRagdoll(CRagdoll2* ragdoll);
    int NumberOfAvailableRagdolls() const;
    bool IsDragdollAvailable() const;
    // Lets the resting drag ragdoll go from its owner; whether it was not moving.
    bool DeactivateDragdoll();

    static int MaxNumberOfRagdolls() { return g_lMaxRagdolls < kRagdolls ? g_lMaxRagdolls : kRagdolls; }
    static int GetTimeOutValue() { return g_lTimeOut; }
    static float GetFlymoValue() { return g_fFlymo; }
    static float GetForceMultValue() { return g_fForceMult; }
    static float GetNailGunValue() { return g_fNailGun; }

    CRagdoll2 m_aRagdolls[kRagdolls];
    CRagdoll2 m_DragRagdoll;
    uint8_t m_abInUse[kRagdolls] = {};

    static const int32_t g_lMaxRagdolls;
    static const int32_t g_lTimeOut;
    static const float g_fFlymo;
    static const float g_fForceMult;
    static const float g_fNailGun;

private:
    void ReleaseDrag();
};
