// ZParticleController: the one owner of every live particle of a scene. It keeps them in a
// fixed pool of 64 groups of 64, registers up to 196 templates, creates particles on request,
// moves them (drift only: the rest is closed form), retires them with their death spawns once
// per frame and hands each group to the draw buffer as one sprite array of sprite type 7.
#pragma once

#include "engine/foundation/timetype.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZParticleTemplate;

// A particle as the sprite array of sprite type 7 carries it.
struct SParticleRecord {
    float m_vBase[3];    // B: start position minus V
    float m_vDamped[3];  // V = (W - v0) / k
    float m_fBirth;      // seconds
    float m_fDeath;      // seconds
    float m_fStartAngle;
    float m_fBirthSize;
    uint8_t m_Flags;
    uint8_t m_Random;    // 0-179
};

// The sprite header of one particle group (sprite type 7).
struct SParticleSpriteArray {
    uint32_t m_lCount;
    uint32_t m_lDrawWord;  // written by the draw buffer
    SParticleRecord* m_pRecords;
    float m_fLifeTime;
    float m_fStartSize;
    float m_fSizeSpeed;
    float m_fSizeAcceleration;
    float m_fSpinSpeed;
    float m_fSpinAcceleration;
    float m_fSpinJerk;
    float m_fDrag;
    float m_fMotionStretch;
    uint8_t m_bSpriteFlag;
    int32_t m_iSpriteMode;
    float m_vTerminalVelocity[3];
    const float* m_pColorKeys;
};

struct SParticleGroup {
    static constexpr uint32_t kParticles = 64;
    uint32_t m_lNext;     // 1-based next group of the same template; 0 = last
    uint32_t m_lCount;
    float m_fNextCheck;   // seconds; 0 forces a death check
    SParticleRecord m_aParticles[kParticles];
    SParticleSpriteArray m_Header;
};

class ZParticleController : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x2000E4;
    static constexpr uint32_t kGroups = 64;
    static constexpr uint32_t kTemplates = 196;
    static constexpr uint32_t kActivateMagic = 0x12345678;

    struct STemplateSlot {
        uint64_t m_rTemplate;
        uint32_t m_lFirstGroup;  // 1-based; 0 = none
    };
    // The data of an "Activate" command.
    struct SActivate {
        uint32_t m_lMagic;
        uint32_t m_lIndex;
        float m_vPosition[3];
    };

    ZParticleController(const char* name, ZBaseGeom* record);
    ~ZParticleController() override;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    // Only the base geom data.
    void CopyData(const ZGEOM* source) override;
    int ClassCommand(unsigned short msg, void* data) override;
    bool WantDrawBufferControl() override { return true; }
    void DrawUpdate() override;
    using ZSTDOBJ::DrawBufferViewUpdate;
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;

    // The 1-based slot holding the ref, else the first empty one now holding it; 0 when full.
    virtual uint32_t RegisterParticleTemplate(uint64_t ref);
    virtual void CreateParticle(uint32_t index, const float* position, const float* velocity, TIMETYPE birth);

    // The scene's controller (the one the engine database names); null when none.
    static ZParticleController* Get();

    ZParticleTemplate* TemplateAt(uint32_t index) const;
    SParticleGroup* Group(uint32_t number) { return number ? &m_pGroups[number - 1] : nullptr; }
    uint32_t FreeGroups() const { return *m_pFreeCount; }

    STemplateSlot m_aTemplates[kTemplates] = {};
    // The pool: 64 groups, then the free stack of group numbers (0-based) and its count.
    SParticleGroup* m_pGroups = nullptr;
    uint32_t* m_pFreeStack = nullptr;
    uint32_t* m_pFreeCount = nullptr;
    unsigned short m_msgActivate = 0;

private:
    void Retire(uint32_t slot, float now);
};
