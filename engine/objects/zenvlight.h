// ZENVIRONMENT: the light that sets a room group's ambient and fog lighting; its prim is an
// environment light record with two colours and a multiplier. It carries its ambient, fog,
// character-light and character-shadow switches and two colour pairs for an "on" and an "off"
// look, and finds its character-light and character-shadow environments among its group's
// geoms. ZEnvSampler: a marker that keeps a group's sampling settings and takes the group's
// box as its bound.
#pragma once

#include "engine/foundation/rtpenum.h"
#include "engine/objects/zlight.h"
#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZENVIRONMENT : public ZLIGHT {
public:
    ZENVIRONMENT(const char* name, ZBaseGeom* record) : ZLIGHT(name, record) { m_lLightFlags |= kEnvAmbient | kEnvFog; }
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void CalcCenSize() override;
    bool DisableParentBoundAdjust() override { return false; }

    enum : uint32_t { kEnvAmbient = 0x1000, kEnvFog = 0x2000, kEnvCharacterLight = 0x4000, kEnvCharacterShadow = 0x8000 };

    // Multiplier and colours of the record, written back whatever their old values.
    void SetMultiplier(float multiplier) override;
    void SetDiffuseColor(unsigned colour) override;
    virtual void SetDiffuseColor(unsigned first, unsigned second);
    // Shows the "on" or the "off" colour pair.
    virtual void ToggleColor(bool on);

    bool GetAmbientEnable() const { return (m_lLightFlags & kEnvAmbient) != 0; }
    void SetAmbientEnable(bool on) { SetFlag(kEnvAmbient, on); }
    bool GetFogEnable() const { return (m_lLightFlags & kEnvFog) != 0; }
    void SetFogEnable(bool on) { SetFlag(kEnvFog, on); }
    bool _GetCharacterLight() const { return (m_lLightFlags & kEnvCharacterLight) != 0; }
    void _SetCharacterLight(bool on) { SetFlag(kEnvCharacterLight, on); }
    bool _GetCharacterShadow() const { return (m_lLightFlags & kEnvCharacterShadow) != 0; }
    void _SetCharacterShadow(bool on) { SetFlag(kEnvCharacterShadow, on); }

    ZENVIRONMENT* m_pCharacterLight = this;
    ZENVIRONMENT* m_pCharacterShadow = this;
    uint32_t m_OnColor1 = 0;
    uint32_t m_OnColor2 = 0;
    uint32_t m_OffColor1 = 0;
    uint32_t m_OffColor2 = 0;

    static const RTP::ZPropertyInfo Info;

private:
    void SetFlag(uint32_t bit, bool on)
    {
        if (on)
            m_lLightFlags |= bit;
        else
            m_lLightFlags &= ~bit;
    }
    // Writes colour words 4 and 8 (the rest of the record read first).
    void WriteColours(unsigned first, unsigned second);
};

// Whether a scene path names one of the four missions whose character-shadow environments
// take prim word 7 from their environment: its last part, without extension, is "M00_MAIN",
// "M01_MAIN", "M04_MAIN" or "M05_MAIN" in any case.
bool EnvMissionFixUpScene(const char* sceneName);

enum UPDATE_FREQUENCY : int32_t { UF_ONCE = 0, UF_SLOW = 1, UF_FAST = 2 };

class ZEnvSampler : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void CopyData(const ZGEOM* source) override;

    uint32_t m_lSamplerId = 0;
    float m_fSampleValue1 = 0.0f;
    float m_fSampleValue2 = 0.0f;
    float m_fSampleValue3 = 0.0f;
    uint32_t m_SampleColor = 0;
    UPDATE_FREQUENCY m_eUpdateFrequency = UF_ONCE;
    bool m_bSamplerFlag = false;

    static const RTP::ZPropertyInfo Info;
};
