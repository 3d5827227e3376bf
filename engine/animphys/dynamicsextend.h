// ZDynamicsExtend: connects one constraint system to the scene objects that use it. It owns the
// system, a mapper from particles to bones, and per body the sleep state and the fixed-step
// driver (1/60 s steps from a capped time backlog; eleven quiet steps put a body to sleep).
// ZBoneExtend (boneextend.h) is its only kind. Body indices at or beyond the system's body count
// name no body: operations given one do nothing and report 0 or false.
#pragma once

#include "engine/animphys/constraintbody.h"

#include <cstdint>

class ZGEOM;
class ZFastBoxColi;
struct ZBone;

// One mapper entry: a particle (body-relative) drawn by a bone.
struct SBoneMapper {
    SBoneMapper() = default;
    SBoneMapper(const SBoneMapper& other);
    SBoneMapper& operator=(const SBoneMapper& other);
    virtual ~SBoneMapper();

    uint16_t m_nBone = 0;      // 0 = no bone
    uint16_t m_nParticle = 0;
    uint16_t m_nParent = 0;    // mapper entry number; 0 = none
    uint16_t m_nChildren = 0;
    uint16_t* m_pChildren = nullptr;  // owned: mapper entry numbers
};

class ZDynamicsExtend {
public:
    static constexpr float kStep = 0.016666668f;
    static constexpr float kBacklogCap = 0.084999986f;
    static constexpr uint16_t kQuietSteps = 11;

    struct SBodyState {
        uint8_t m_bAwake;
        uint8_t m_bBoneUpdate;
        float m_fBacklog;
        uint16_t m_nQuiet;
    };

    ZDynamicsExtend() = default;
    virtual ~ZDynamicsExtend();
    ZDynamicsExtend(const ZDynamicsExtend&) = delete;
    ZDynamicsExtend& operator=(const ZDynamicsExtend&) = delete;

    virtual bool Create(const Fysix::PP_& pp, const SBoneMapper* mapper, uint16_t count);
    // Places the body at the geom's world bounds centre and settles it.
    virtual void Init(uint16_t body, ZGEOM* geom);
    // Advances the body by dt seconds in fixed steps; the awake byte before the move. A null
    // geom keeps the body's reference position and sends no messages.
    virtual uint8_t Move(uint16_t body, ZGEOM* geom, float dt);
    // Writes the particles into the bones (bone update on); bones and their count come from the
    // caller that holds the object's bone array.
    virtual void Update(uint16_t body, ZGEOM* geom, ZBone* bones = nullptr, int boneCount = 0);
    virtual bool CreateMapper(const SBoneMapper* mapper, uint16_t count) = 0;
    virtual void DestroyMapper() = 0;
    virtual const ZFastBoxColi* GetCollisionFaces(uint16_t body, ZGEOM* geom) = 0;
    virtual void Collision(uint16_t body, ZGEOM* geom) = 0;
    virtual void Fracture(uint16_t body, ZGEOM* geom) = 0;

    void Save(uint16_t body, Fysix::SLoadSave& state, uint8_t& awake) const;
    void Load(uint16_t body, const Fysix::SLoadSave& state, uint8_t awake);
    void WakeUp(uint16_t body);
    void Sleep(uint16_t body);
    void Stabilize(uint16_t body, int count);

    bool ValidBody(uint16_t body) const { return m_pBodyStates && body < m_System.m_nBodies; }
    Fysix::ZConstraintBody* Body(uint16_t body) { return ValidBody(body) ? m_System.Body(body) : nullptr; }
    SBodyState* State(uint16_t body) { return ValidBody(body) ? &m_pBodyStates[body] : nullptr; }

    SBoneMapper* m_pMapper = nullptr;
    SBodyState* m_pBodyStates = nullptr;
    uint16_t m_nMapper = 0;
    Fysix::ZConstraintSystem m_System;
    float m_fRestEnergy = 0.0f;
};
