// The cloth step: one simulation instance of a checked cloth data record advanced at a fixed
// step (0.02 s with pc_physics, else 0.025 s) from a time backlog, at most four steps a frame,
// with gravity, damping, wind, constraint iterations, anchored particles, collision planes and
// welded pairs, and a snap back to the rest shape when the cloth jumps. The cloth geom drives it
// when it is drawn. Main thread only.
#pragma once

#include "engine/animphys/clothrecord.h"

#include <cstdint>

// A collision plane in the cloth's local space: its y axis is the normal, its half size on x and
// z the rectangle.
struct SClothPlane {
    float m_mMatrix[9];
    float m_vPosition[3];
    float m_vHalf[3];
};

// A capsule that pushes particles out (a character around the cloth), in the cloth's local
// space: the segment from m_vFrom to m_vTo with radius m_fRadius.
struct SClothObstacle {
    float m_vFrom[3];
    float m_vTo[3];
    float m_fRadius;
};

class ZClothSimulation {
public:
    enum EWindType : int32_t { eWindNo = 0, eWindStatic = 1, eWindPerlin = 2, eWindMovement = 3 };
    static constexpr int kMaxPlanes = 16;
    static constexpr int kMaxObstacles = 5;
    // Frame() answers this when it consumed a step but the cloth has no instance to step.
    static constexpr int kNoInstance = -1;

    // Takes a record (checked first); false leaves the simulation without data.
    bool SetRecord(uint8_t* data, size_t size, uint32_t instances);
    // Marks anchored particles (those `inside` reports for their rest position), jitters the
    // rest positions by 0.1 and sets the constraint shares; once per record.
    void Initialize(bool (*inside)(const float* restPosition, void* user), void* user);
    // Settles an instance: rest positions, then 20 steps of 1/60 s under the gravity direction
    // given in the cloth's space (straight down when null).
    void Prepare(uint32_t instance, const float* gravity = nullptr);
    // One frame of dt seconds with the cloth's root matrix and position and its bounds centre
    // (local); the number of steps run.
    int Frame(float dt, const float* matrix, const float* position, const float* centre);
    // One fixed step of h seconds.
    void Step(float h, const float* gravity, const float* offset);
    // The particle buffer stepped from now on (current then previous positions); null for none.
    void SetInstanceBuffer(float* buffer) { m_pCurrent = buffer; }
    // Pushes every particle (anchored ones too) out of an obstacle's capsule.
    void PushOut(const SClothObstacle& obstacle);

    bool HasData() const { return m_bData; }
    float* Current() const { return m_pCurrent; }
    float* Previous() const { return m_pCurrent + 3 * m_View.m_lParticles; }
    const SClothRecordView& View() const { return m_View; }

    uint32_t m_lIterations = 1;
    int32_t m_eWindType = eWindNo;
    float m_vWind[3] = {0.0f, 0.0f, 0.0f};
    float m_fStiffness = 1.0f;
    float m_fGravityScale = 1.0f;
    float m_fDamping = 0.0f;
    bool m_bTie = false;
    SClothPlane m_aPlanes[kMaxPlanes] = {};
    int m_iPlanes = 0;
    float m_fAccumulator = 0.0f;
    float m_vLastWorld[3] = {0.0f, 0.0f, 0.0f};
    bool m_bLastWorldSet = false;
    // Obstacles of this frame; within every iteration or once after them.
    SClothObstacle m_aObstacles[kMaxObstacles] = {};
    int m_iObstacles = 0;
    bool m_bObstaclesInIterations = false;
    // The Perlin wind's angle from the cloth's root position of this frame.
    float m_vRootPosition[3] = {0.0f, 0.0f, 0.0f};
    // The bending pass of plants, run in every iteration after the distance constraints.
    void (*m_pfnTensions)(float* positions, void* user) = nullptr;
    void* m_pTensionsUser = nullptr;
    // While a cut sequence asks for it, gravity comes through this matrix instead of the frame's.
    const float* m_pGravityFrame = nullptr;
    // The gravity direction in the cloth's space of the last step begun.
    float m_vGravity[3] = {0.0f, -1.0f, 0.0f};

private:
    void Iterate();
    void ApplyPlanes();
    void ApplyWelds();

    SClothRecordView m_View = {};
    float m_mFrame[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};  // the cloth's root matrix of this frame
    bool m_bData = false;
    float* m_pCurrent = nullptr;
};
