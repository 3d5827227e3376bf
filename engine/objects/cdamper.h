// CDamper: the suspension of one car wheel: the wheel (below) and the body (above) as two
// one-dimensional particles joined by a spring-damper, kept above the ground that a vertical
// line probe into the scene finds under the wheel.
#pragma once

#include "engine/foundation/collide.h"
#include "engine/objects/cparticle1d.h"

#include <cstdint>

class CDamper {
public:
    CDamper(uint8_t bone = 0, uint8_t end = 0, uint8_t side = 0, float rest = 0.0f);
    virtual ~CDamper() = default;
    CDamper(const CDamper& other);
    CDamper& operator=(const CDamper& other);
    virtual void LoadSave(ISerializerStream& stream);

    void SetParamsHeavyCar(float rest);
    void InitAtGround(const float* p);
    float FindGround(float h);
    void SetHorizontalPos(const float* p);
    void SetGroundAndHorSpeed(float speed, bool probe);
    float GetUpperYPos() const { return m_Body.m_fPos; }
    void DoBump(float f);
    void DynamicsTimeStep(float dt);
    void SatisfyConstraints();

    float m_vPos[3] = {0.0f, 0.0f, 0.0f};
    float m_fGravityFactor = 1.0f;
    bool m_bDamperAtMinLen = false;
    float m_fGravity = -1000.0f;
    float m_fMinLen = 0.0f;
    float m_fMaxLen = 0.0f;
    float m_fMinLenForSound = 0.0f;
    CSpring1D m_Spring;
    CParticle1D m_Wheel;
    CParticle1D m_Body;
    COLI m_Coli;
    uint8_t m_iBoneWheelID = 0;
    uint8_t m_eCarEnd = 0;    // 0 front, 1 back
    uint8_t m_eCarSide = 0;   // 0 left, 1 right

private:
    // The ground height under (x, z) seen from height h; false without a hit.
    bool Probe(float h, float& ground);
    void Rejoin();
};
