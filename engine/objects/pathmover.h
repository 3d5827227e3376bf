// Movers of vehicles: BaseMover (warning obstacles in the navigation runtime and the engine
// sounds) and PathMover, which owns the speed along the path finder's path: it accelerates
// toward a target speed, brakes for bends ahead and for the destination, stops and continues on
// request and announces arrival with "PATHFINISHED".
#pragma once

#include "engine/actors/pathfinder.h"

#include <cstdint>

class ISerializerStream;
class PathFinderIF;
class ZSHAPE;
class ZVehicle;

// The engine sounds of a mover, from its vehicle's sound set: 0 skid, 1 running loop, 2 stop,
// 3 start. Sounds are held by ref, so a sound the module has freed is simply gone.
class ZBaseMoverAudio {
public:
    enum : int { eSkid = 0, eRunning = 1, eStop = 2, eStart = 3 };

    void PlaySound_Start();
    void PlaySound_Running();
    void PlaySound_Stop();
    void PlaySound_Skid();

    ZVehicle* m_pOwner = nullptr;
    bool m_bRunning = false;
    uint32_t m_rRunningLoop = 0;
    uint32_t m_rSkid = 0;

private:
    void StartLoop();
    uint32_t Play(int value);
};

class BaseMover {
public:
    BaseMover() = default;
    virtual ~BaseMover();
    BaseMover(const BaseMover&) = delete;
    BaseMover& operator=(const BaseMover&) = delete;

    virtual void Init() { InitWarningSystem(); }
    virtual void LoadSave(ISerializerStream& stream, bool saving);
    virtual void InitPos(const float* pos) = 0;
    virtual void SetSpline(ZSHAPE*) {}
    virtual void FrameUpdate() { UpdateWarningSystem(); }
    virtual void MoveTo(const float* pos, bool stopAtDest) = 0;
    virtual void SetMoveParams(float spd, float turnSpd, float acc, float decc) = 0;
    virtual void Stop(float distance) = 0;
    virtual float SteerAngle() { return 0.0f; }
    virtual const float* Pos() = 0;
    virtual const float* Dir() = 0;
    virtual float Spd() = 0;
    virtual float Acc() = 0;
    virtual float DirFactor() = 0;
    virtual bool IsHumanMover() { return false; }
    virtual PathFinderIF* PathFinder() { return nullptr; }
    virtual void PathFinder(PathFinderIF*) {}

    void InitWarningSystem();
    void UpdateWarningSystem();
    int ActiveObstacleCount();
    // Takes both obstacles out of the navigation runtime.
    void RemoveObstacles();

    ZVehicle* m_pOwner = nullptr;
    float m_fWarningTime = 6.0f;
    PF4::ZDynamicObstacle m_aObstacles[2];
    int m_iObstacles = 0;
    float m_vWarningBoxSize[3] = {0.0f, 0.0f, 0.0f};
    ZBaseMoverAudio m_Audio;

protected:
    // Obstacles wanted this frame: 1 standing still, more at speed.
    int WantedObstacles();
};

class PathMover : public BaseMover {
public:
    enum : uint32_t { eIdle = 0, eMoving = 1, eStopping = 2 };
    enum : uint32_t { eLookAhead = 0, eBendAhead = 1, eWaitForBend = 2, eInBend = 3, eBendDone = 4 };

    PathMover();

    void LoadSave(ISerializerStream& stream, bool saving) override;
    void InitPos(const float* pos) override;
    void SetSpline(ZSHAPE* shape) override;
    void FrameUpdate() override;
    void MoveTo(const float* pos, bool stopAtDest) override;
    void SetMoveParams(float spd, float turnSpd, float acc, float decc) override;
    void Stop(float distance) override { TempStop(distance); }
    const float* Pos() override;
    const float* Dir() override;
    float Spd() override { return m_fSpd; }
    float Acc() override { return m_fAcc; }
    float DirFactor() override;
    PathFinderIF* PathFinder() override { return m_pPathFinder; }
    void PathFinder(PathFinderIF* finder) override { m_pPathFinder = finder; }

    void TempStop(float distance);
    void Continue_();
    void SetTargetSpeed(float target, float acc);
    void SetTargetSpeedMultiplier(float a, float b);
    float CalcAcceleration(float distance, float target) const;
    float CalcDistance(float acc, float target) const;
    bool TurnAhead();
    void UpdateDistToDest();
    void CheckForStop();
    void UpdateTurnState();

    PathFinderIF* m_pPathFinder = nullptr;
    float m_fSpd = 0.0f;
    float m_fAcc = 0.0f;
    float m_fTargetSpd = 0.0f;
    float m_fDistToDest = 0.0f;
    bool m_bReachedDest = true;
    uint32_t m_eMoveState = eIdle;
    uint32_t m_eTurnState = eLookAhead;
    bool m_bStopAtDest = true;
    bool m_bTempStop = false;
    float m_fTempStopStartTime = -1.0f;
    float m_fDefaultSpd = 100.0f;
    float m_fDefaultTurnSpd = 50.0f;
    float m_fDefaultAcc = 50.0f;
    float m_fDefaultDecc = 50.0f;
    uint16_t m_nPathFinishedMsg = 0;

private:
    void PositionStep(float dt);
    void SpeedStep(float dt);
    // Braking to stand still within the destination's margin.
    void BrakeForDestination();
};
