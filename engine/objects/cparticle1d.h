// One-dimensional building blocks of a car's suspension: a particle that has only a height
// (CParticle1D, integrated with a Verlet step above a floor) and a spring-damper joining two of
// them (CSpring1D).
#pragma once

class ISerializerStream;

class CParticle1D {
public:
    virtual ~CParticle1D() = default;
    virtual void LoadSave(ISerializerStream& stream);

    void InitPos(float p);
    void InitGroundPos(float g) { m_fMinPos = g; }
    float GetGroundPos() const { return m_fMinPos; }
    // The floor follows g unless g is -1e38; the speed is not used.
    void SetGroundAndHorSpeed(float g, float speed);
    void VerletG(float dt);
    bool AtMinPos() const { return m_fPos <= m_fMinPos + 0.1f; }
    void SetMass(float m);
    float GetMass() const;
    void SetParamsHeavyCar(float) {}

    float m_fPos = 0.0f;
    float m_fPrePos = 0.0f;
    float m_fForce = 0.0f;
    float m_fMinPos = -1e38f;
    float m_fInvMass = 1.0f;
};

class CSpring1D {
public:
    virtual ~CSpring1D() = default;
    virtual void LoadSave(ISerializerStream& stream);

    void SetParticles(CParticle1D* a, CParticle1D* b);
    void Reset();
    float GetLen() const;
    void SetParams(float k, float d, float rest);
    void SetRestLen(float rest) { m_fRestLen = rest == 0.0f ? 0.1f : rest; }
    void SetParamsHeavyCar(float rest) { SetParams(25000.0f, 2000.0f, rest); }
    // Adds the spring's force to both particles; a dt of 0 leaves the length speed as it was.
    void ApplyForce(float dt);

    float m_fCurLen = 0.0f;
    float m_fPreLen = 0.0f;
    float m_fCurSpd = 0.0f;
    float m_fK = 25000.0f;
    float m_fD = 2000.0f;
    float m_fRestLen = 80.0f;
    CParticle1D* m_pFirst = nullptr;
    CParticle1D* m_pSecond = nullptr;
};
