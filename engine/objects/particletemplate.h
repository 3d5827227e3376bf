// ZParticleTemplate: one kind of short-lived sprite particle (smoke, dust, sparks, drops): life
// time, size and spin over life, eight colour keys, drag, constant acceleration, drift and
// turbulence, and optionally a template spawned where a particle dies. Particles themselves
// live in the scene's ZParticleController.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/objects/zfilename.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zstdobj.h"

#include <cstddef>
#include <cstdint>

class ZParticleTemplate : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x2000E5;
    static constexpr int kColorKeys = 8;
    // Templates the name lookup knows; later ones are not found by name (one log line).
    static constexpr int kMaxTemplates = 1024;

    ZParticleTemplate(const char* name, ZBaseGeom* record);
    ~ZParticleTemplate() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassInit2() override;
    // Every property but the life-time variation and the three particle flags; the texts are
    // shared; run-time members are not copied.
    void CopyData(const ZGEOM* source) override;
    // Templates are not duplicated: nothing is made.
    ZGEOM* DuplicateInit(ZGROUP*, const float*, const float*, const char*, bool) override { return nullptr; }

    // The controller's ref (0 without one) and this template's index in it (0: none).
    void GetController(uint64_t* ref, uint32_t* index);
    // The first template whose name equals the given one; 0 when none.
    static uint64_t FindTemplate(const char* name);

    // Reads the colour keys from text "%f,%f,%f,%f" lines, at most eight keys, within `size`
    // bytes (the text need not end in a zero). Returns the number of keys read.
    int ParseColorKeys(const char* text, size_t size);

    float m_vAcceleration[3] = {0.0f, 0.0f, 0.0f};
    float m_fDrag = 0.0f;
    float m_fLifeTime = 0.0f;
    float m_fLifeTimeVariation = 0.0f;
    float m_fSize = 0.0f;
    float m_fSizeVariation = 0.0f;
    float m_fSizeSpeed = 0.0f;
    float m_fSizeAcceleration = 0.0f;
    float m_fSpinSpeed = 0.0f;
    float m_fSpinAcceleration = 0.0f;
    float m_fSpinJerk = 0.0f;
    bool m_bRandomAngle = false;
    bool m_bAngleFromVelocity = false;
    bool m_bSpriteFlag = false;
    float m_fAngle = 0.0f;
    float m_fMotionStretch = 0.0f;
    float m_vDrift[3] = {0.0f, 0.0f, 0.0f};
    float m_fTurbulence = 0.0f;
    float m_fFraction1 = 0.0f;
    float m_fFraction2 = 0.0f;
    int32_t m_iSpriteMode = 0;
    bool m_bParticleFlag2 = false;
    bool m_bParticleFlag4 = false;
    bool m_bReserved = false;
    ZGEOMREF m_rDeathTemplate = 0;
    uint32_t m_lPrim = 0;
    ZFILENAME m_ColorFile;
    ZRTString m_szDeathTemplateName;
    float m_fDeathSpawnChance = 0.0f;
    float m_aColorKeys[kColorKeys][4] = {};

    // W = acceleration / drag, set at class init.
    float m_vTerminalVelocity[3] = {0.0f, 0.0f, 0.0f};
    // 1-based slot in the controller; 0 = not registered.
    uint32_t m_lControllerIndex = 0;

    static const RTP::ZPropertyInfo Info;

private:
    void Register();
    void ReadColorFile();
};
