// ZParamParticle: a point moving on a closed-form path under gravity with optional exponential
// drag, so that its position and velocity at any time come from a formula:
//   drag d >= 0.001:  x(t) = C1 + C2 e^(-d t) + G t,  v(t) = G - C2 d e^(-d t)  (G = gravity / d)
//   otherwise:        x(t) = C1 + C2 t + G t^2,      v(t) = C2 + 2 G t      (G = gravity / 2)
// with t the time since the start; the path starts at the given position and velocity.
#pragma once

class ISerializerStream;

class ZParamParticle {
public:
    // A negative drag is taken as 0.
    void Init(const float* position, const float* velocity, const float* gravity, float drag, float startTime);
    void GetPos(float* out, float time) const;
    void GetVel(float* out, float time) const;
    void GetPosVel(float* position, float* velocity, float time) const;
    // The five fields by name, in declaration order.
    void LoadSave(ISerializerStream& stream);

    float m_vScaledGrav[3] = {};
    float m_fDrag = 0.0f;
    float m_vC1[3] = {};
    float m_vC2[3] = {};
    float m_fTime0 = 0.0f;
};
