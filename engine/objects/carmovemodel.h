// OrgCarMoveModel: a car body on four spring dampers. The mover's path point is the front axle;
// the rear axle is dragged behind it, the dampers keep the wheels on the ground, the body tilts
// and rolls from the damper heights and from the load of braking, accelerating and turning, and
// the wheel bones steer and roll in the renderer's local bone pass. The physics runs in fixed
// 0.005 s steps, at most 10 a frame.
#pragma once

#include "engine/objects/basemovemodel.h"
#include "engine/objects/cdamper.h"
#include "engine/objects/vehiclebones.h"

#include <cstdint>
#include <vector>

class OrgCarMoveModel : public BaseMoveModel {
public:
    enum : int { NUMBEROFWHEELS = 4 };

    OrgCarMoveModel();

    void Init() override;
    void LoadSave(ISerializerStream& stream, bool saving) override;
    void InitRootTM(const float* matrix, const float* position) override;
    void FrameUpdate() override;
    void OnCameraEnter() override {}
    void OnCameraLeave() override {}
    void OnDamage() override {}
    void LocalBoneUpdate() override { TurnWheelsLocal(); }
    void GlobalBoneUpdate() override {}
    void InitDirPos(const float* dir, const float* pos) override;
    virtual void ReceiveImpact(float force, const float* position);

    void CreateCar();
    void Update(bool drawn);
    void UpdateTurnAngleSpd();
    void UpdateAccelAndTurn();
    void DynamicsFrameUpdate();
    void DynamicsTimeStep();
    void DampersDynamicsTimeStep();
    void CalcRollAndTilt();
    void TurnWheelsLocal();
    void UpdateYPos();
    void SetGroundForDampers();
    void SetGlobalHorizontalDamperPositions();
    void InitGlobalDamperPositions();
    // Rest-pose position of a wheel bone lowered by its radius (object space); false for a bone
    // outside the skeleton.
    bool GetWheelOriginalPos(float* out, int bone) const;
    float WheelRadius(int bone) const;
    void GetMat(float* matrix, float* dir, float roll, float tilt) const;

    ZCarMoveModelIF m_Bones;
    float m_vPos[3] = {0.0f, 0.0f, 0.0f};
    float m_mMat[9];
    std::vector<CDamper> m_Dampers;
    float m_vFrontAxelPosNew[3] = {0.0f, 0.0f, 0.0f};
    float m_vRearAxelPos[3] = {0.0f, 0.0f, 0.0f};
    float m_vFrontAxelPos[3] = {0.0f, 0.0f, 0.0f};
    float m_vFrontAxelDistance[3] = {0.0f, 0.0f, 0.0f};
    float m_vRearAxelDistance[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_iFrontWheelDistance = 0;
    int32_t m_iRearWheelDistance = 0;
    float m_fAngle = 0.0f;
    float m_vOldWheelPos[NUMBEROFWHEELS][3] = {};
    float m_fWheelRotAngle[NUMBEROFWHEELS] = {};
    bool m_bReversing = false;
    float m_fSteerAngle = 0.0f;
    float m_fTiltAngle[2] = {0.0f, 0.0f};
    float m_fRollAngle[2] = {0.0f, 0.0f};
    int32_t m_iFrontFindGroundCounter = 0;
    int32_t m_iBackFindGroundCounter = 1;
    float m_fPreUpdateTime = 0.0f;
    float m_vHorDir[3] = {0.0f, 0.0f, 1.0f};
    float m_vOldHorDir[3] = {0.0f, 0.0f, 1.0f};
    float m_fTurnAngle = 0.0f;
    float m_fTurnAngleSpd = 0.0f;
    bool m_bDampersAtMinLen = false;
    float m_fGravityAccelParam = 400.0f;
    float m_fGravityTurnSpdParam = 1.0471973f;
    float m_fTimeStep = 0.005f;
    float m_fLeftRightWheelDistX = 0.0f;
    float m_fFrontBackWheelDistZ = 0.0f;

private:
    // World position of a damper's wheel; false when the bone is not in the skeleton.
    bool WheelWorldPos(float* out, const CDamper& damper) const;
    float MeanBodyHeight() const;
    void SetOwnerRoot();
    void RebuildMat();
};

class ZBoatMoveModel : public BaseMoveModel {
public:
    ZBoatMoveModel();

    void Init() override;
    void LoadSave(ISerializerStream& stream, bool saving) override { BaseMoveModel::LoadSave(stream, saving); }
    void InitRootTM(const float* matrix, const float* position) override;
    void FrameUpdate() override;
    void OnCameraEnter() override;
    void OnCameraLeave() override {}
    void OnDamage() override {}
    void LocalBoneUpdate() override {}
    void GlobalBoneUpdate() override;
    void InitDirPos(const float* dir, const float* pos) override;
    void CreateBoat();
    void UpdateTurnAngleSpd();
    void UpdateAccelAndTurn() {}
    void DynamicsFrameUpdate();
    void DynamicsTimeStep() {}
    void UpdateYPos() {}

    ZBoatMoveModelIF m_Bones;
    float m_vPos[3] = {0.0f, 0.0f, 0.0f};
    float m_mMat[9];
    float m_fPreUpdateTime = 0.0f;
    float m_vHorDir[3] = {0.0f, 0.0f, 1.0f};
    float m_vOldHorDir[3] = {0.0f, 0.0f, 1.0f};
    float m_fTurnAngle = 0.0f;
    float m_fTurnAngleSpd = 0.0f;
    float m_fGravityAccelParam = 400.0f;
    float m_fGravityTurnSpdParam = 1.0471973f;
    float m_fTimeStep = 0.005f;
};

// Shared by car and boat: the signed heading change since the last measurement.
void MeasureTurn(float* oldHeading, const float* heading, float& angle, float& angleSpeed);
