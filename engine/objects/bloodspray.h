// ZBoneParticle: the base of effects kept per body and bone, drawn through the render core's
// per-bone hooks; ZBloodSpray: the blood-spray effect on it. Nothing in the system makes a
// spray group active, so a spray loads, publishes itself as "rBloodSpray" and draws nothing.
#pragma once

#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZBoneParticle : public ZSTDOBJ {
public:
    static constexpr uint32_t kNoGroup = 0xFFFFFFFFu;
    static constexpr int kPendingSprays = 4;

    struct SGroup {
        uint64_t m_rGeom;
        uint32_t m_lBone;
        uint32_t m_lPending;
        float m_aPending[kPendingSprays][3];
        // The sprite header: live particles and their elements.
        uint32_t m_lCount;
        void* m_pElements;
    };

    using ZSTDOBJ::ZSTDOBJ;

    bool WantDrawBufferControl() override { return true; }
    void ClassInit() override {}
    // The group of (geom, bone) among the active ones; kNoGroup when none.
    virtual uint32_t FindParticles(uint64_t geom, uint32_t bone) const;
    using ZSTDOBJ::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* drawBuffer, void* geom, int bone) override;
    void CorrectOwnerDrawMatrix(float* matrix, float* position, ZGEOM* geom, int bone) override;
    virtual void RenderParticleGroup(SGroup& group, ZGEOM* geom, void* camera, void* view, float* matrix,
                                     float* position) = 0;

    uint32_t m_lNumGroups = 0;
    SGroup* m_pGroups = nullptr;
};

class ZBloodSpray : public ZBoneParticle {
public:
    static constexpr unsigned kClass = 0x2000ED;
    static constexpr int kGroups = 4;

    using ZBoneParticle::ZBoneParticle;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Publishes the spray under "rBloodSpray" and sets up its groups empty; none is active.
    void ClassInit() override;
    // The spray simulation is not needed: no group is ever made active.
    void RenderParticleGroup(SGroup&, ZGEOM*, void*, void*, float*, float*) override {}

    SGroup m_aGroups[kGroups] = {};
    float m_fStepRemainder = 0.0f;  // of the 30-Hz step
    float m_aScale[kGroups] = {};

    static const RTP::ZPropertyInfo Info;
};
