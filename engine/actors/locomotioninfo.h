// LocomotionInfo: what one locomotion step knows about itself and the boid's steering. The
// on-screen step builds it and hands it to the state machine and to the path look-at.
#pragma once

namespace Locomotion {
class ZSet;
}

struct LocomotionInfo {
    float m_fTimeStep = 0.0f;           // seconds of this step
    int m_iRecursion = 0;               // state changes in this step
    bool m_bMoveAllowed = false;        // free movement wanted; cleared while a transition plays
    bool m_bMoveRequested = false;      // the caller's own wish
    bool m_bHurry = false;              // top speed and instant acceleration
    float m_fSpeed = 0.0f;              // the boid's actual speed
    float m_vCurrentDir[2] = {0.0f, 0.0f};   // body to boid (x, z)
    float m_fDesiredSpeed = 0.0f;       // move-set speed of this step x the speed multiplier
    float m_vWantedDir[2] = {0.0f, 0.0f};    // towards the boid's (sub-)target
    float m_fEndSpeed = 0.0f;
    float m_vEndDir[2] = {0.0f, 0.0f};
    float m_fRemaining = 0.0f;          // to the end of the run, never negative
    bool m_bApproachingFinal = false;   // heading straight for the final target
    int m_iSlope = 0;                   // 0 level, 1 up, -1 down stairs
    float m_vActorForward[2] = {0.0f, 0.0f};
    Locomotion::ZSet* m_pMoveSet = nullptr;
    int m_iPreviousState = 0;
    float m_fCarriedTime = 0.0f;        // seconds to skip into the next animation
    float m_fCycleRate = 1.0f;          // walk-cycle playback rate
    bool m_bPhaseAdvanced = false;      // a finished transition set the cycle phase
};
